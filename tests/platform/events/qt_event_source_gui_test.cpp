// The host's own key and mouse events through the Linux event source: the
// taps and local monitors judge each once, before any widget, and may drop it.
#include "platform/events/qt_event_source.h"
#include "platform/events/qt_key_codes.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace orvane::events {
namespace {

// flagsChanged is needed beside the two key types because pressing or releasing a modifier key
// alone arrives as that type.
constexpr EventMask kKeys = eventMaskOf(EventType::keyDown) | eventMaskOf(EventType::keyUp) |
                            eventMaskOf(EventType::flagsChanged);

// A nonzero scan code identifies the key by position: 108 and 64 give 61 and 58 for the right and
// left Alt, although Qt names both Key_Alt. With scan code 0 the Qt key has to be enough.
TEST(QtKeyCodes, PositionsTellLeftFromRightAndQtKeysAreTheFallback) {
    struct Case {
        const char* name;
        QEvent::Type type;
        int key;
        Qt::KeyboardModifiers modifiers;
        quint32 scanCode;
        EventType expectedType;
        std::uint16_t code;
        std::uint64_t flags;
    };
    // Qt's modifiers describe the state before the event, while the expected flags describe the
    // state after it. Pressing Alt with no modifier gives 0x80000, and releasing it with
    // AltModifier gives 0. Control and Alt held together are 0x40000 + 0x80000 = 0xC0000.
    const Case cases[] = {
        {"right Alt pressed", QEvent::KeyPress, Qt::Key_Alt, Qt::NoModifier, 108, EventType::flagsChanged, 61, 0x80000},
        {"left Alt released", QEvent::KeyRelease, Qt::Key_Alt, Qt::AltModifier, 64, EventType::flagsChanged, 58, 0},
        {"right Ctrl", QEvent::KeyPress, Qt::Key_Control, Qt::NoModifier, 105, EventType::flagsChanged, 62, 0x40000},
        {"Super is Command", QEvent::KeyPress, Qt::Key_Super_L, Qt::NoModifier, 133, EventType::flagsChanged, 55, 0x100000},
        {"space by position", QEvent::KeyPress, Qt::Key_Space, Qt::ControlModifier | Qt::AltModifier, 65,
         EventType::keyDown, 49, 0xC0000},
        {"a letter without a position", QEvent::KeyPress, Qt::Key_W, Qt::MetaModifier, 0, EventType::keyDown, 13, 0x100000},
        {"an arrow carries the function flag", QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier, 0, EventType::keyDown, 123,
         0x800000},
        {"F5 by position", QEvent::KeyRelease, Qt::Key_F5, Qt::NoModifier, 71, EventType::keyUp, 96, 0x800000},
        {"F1 by key", QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier, 0, EventType::keyDown, 122, 0x800000},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const QKeyEvent event(row.type, row.key, row.modifiers, row.scanCode, 0, 0);
        const auto record = shortcutEventFromQt(event);
        ASSERT_TRUE(record);
        EXPECT_EQ(record->type, row.expectedType);
        EXPECT_EQ(record->keyCode, row.code);
        EXPECT_EQ(record->modifierFlags.raw(), row.flags);
    }
    // A key without a known code gives no record at all, so callers must test the result before
    // they use it.
    EXPECT_FALSE(shortcutEventFromQt(QKeyEvent(QEvent::KeyPress, Qt::Key_MediaPlay, Qt::NoModifier)));
}

TEST(QtEventSource, ATapSeesTheHostsKeysFirstAndMayDropThem) {
    QLineEdit field;
    field.show();
    field.activateWindow();
    field.setFocus();
    // Lets the pending show and focus events run, so that the field has the focus before the first
    // key is sent.
    QApplication::processEvents();
    QtEventSource source([] { return true; });
    // Declared before the tap, whose handler refers to it, so it is destroyed after the tap.
    std::vector<EventRecord> seen;
    // The handler can be called without an event, so the pointer is tested before each use.
    // Recording comes before the verdict, which is why the dropped A still counts among the four
    // events seen.
    auto tap = source.createTap(kKeys, [&seen](std::uint32_t, const EventRecord* event) {
        if (event != nullptr) seen.push_back(*event);
        return event != nullptr && event->keyCode == 0 ? Delivery::drop : Delivery::passOn;  // drop the A key
    });
    ASSERT_TRUE(tap);
    // Sent to the window and not to the widget, so that the tap can judge the key before the field
    // receives it.
    QTest::keyClick(field.windowHandle(), Qt::Key_A);
    QTest::keyClick(field.windowHandle(), Qt::Key_B);
    EXPECT_EQ(field.text(), QStringLiteral("b"));
    // Each event judged once: a-down, a-up, b-down, b-up.
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0].type, EventType::keyDown);
    EXPECT_EQ(seen[1].type, EventType::keyUp);
    EXPECT_EQ(seen[2].keyCode, 11);
    // Releasing the handle ends the tap, so the next A reaches the field and "b" becomes "ba".
    tap.reset();
    QTest::keyClick(field.windowHandle(), Qt::Key_A);
    EXPECT_EQ(field.text(), QStringLiteral("ba"));
    EXPECT_FALSE(QtEventSource([] { return false; }).createTap(kKeys, nullptr));
}

}  // namespace
}  // namespace orvane::events
