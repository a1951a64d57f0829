// Pasting dictated text into the application that had the focus, and giving
// the user's pasteboard back, on virtual time.
#include "macos/Runner/insertion/macos_external_text_inserter.h"

#include "base/virtual_clock.h"
#include "base/virtual_scheduler.h"
#include "platform/events/recording_synthetic_keyboard.h"
#include "platform/pasteboard/fake_pasteboard.h"
#include "platform/workspace/fake_running_applications.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace orvane::host {
namespace {

using channels::Value;
using channels::ValueMap;
using pasteboard::Item;
using pasteboard::TypedData;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Posted = events::RecordingSyntheticKeyboard::Posted;

// The process identifiers are arbitrary; they just have to differ from each other and from the
// fake's host process.
constexpr std::int32_t kEditor = 501;
constexpr std::int32_t kBrowser = 502;
const std::string kText(pasteboard::kPlainTextType);
const std::string kMarker(pasteboard::kTransientType);

Item textItem(std::string text) { return {TypedData{kText, std::move(text)}}; }
// What the inserter places: the text with the transient marker.
Item placed(std::string text) { return {TypedData{kText, std::move(text)}, TypedData{kMarker, ""}}; }

class ExternalTextInserterTest : public ::testing::Test {
protected:
    // Each test starts with the editor in front and a text area focused in it. The browser has no
    // focused element, so an insertion there reports no editable target.
    ExternalTextInserterTest() {
        applications.addApplication({kEditor, "com.example.editor", false});
        applications.addApplication({kBrowser, "com.example.browser", false});
        applications.setFrontmost(kEditor);
        focus.setFocusedElement(kEditor, {.role = std::string("AXTextArea"), .valueSettable = true});
    }

    // Virtual milliseconds since the fixture was built. The keyboard stamps its keystrokes with
    // this, so a test can read off when a paste happened.
    std::int64_t elapsedMs() const {
        return std::chrono::duration_cast<std::chrono::milliseconds>(clock.steadyNow() - start).count();
    }

    // The order of the members matters: the scheduler and the start time are built from the clock,
    // and the inserter from the services above it. As the last member the inserter is also
    // destroyed first, while those services still exist.
    base::VirtualClock clock;
    base::VirtualScheduler scheduler{clock};
    const base::SteadyTime start = clock.steadyNow();
    workspace::FakeRunningApplications applications;
    accessibility::RecordingAccessibility trust;
    accessibility::FakeFocusedElementProbe focus;
    pasteboard::FakePasteboard board;
    events::RecordingSyntheticKeyboard keyboard{[this] { return elapsedMs(); }};
    std::unique_ptr<MacosExternalTextInserter> inserter = std::make_unique<MacosExternalTextInserter>(
        MacosExternalTextInserter::Services{applications, trust, focus, board, keyboard, scheduler});

    ValueMap insert(const std::string& text) { return inserter->insert(text); }
    // Stands for the user pressing the shortcut in that application: it comes to the front, and
    // the inserter is told of it as the target.
    void pressShortcutIn(std::int32_t process) {
        applications.setFrontmost(process);
        inserter->rememberTargetApplication(applications.frontmostApplication());
    }
};

// The answer for the editor with its text area focused; an insertion where nothing editable has
// the focus still succeeds, but with the second value false.
const ValueMap kInserted{{"inserted", true}, {"focusedEditableTarget", true}};
const ValueMap kNoTarget{{"inserted", false}, {"message", "当前没有外部输入框处于焦点"}};

TEST_F(ExternalTextInserterTest, PastesIntoTheRememberedApplicationAndPutsThePasteboardBack) {
    // Two items, the first in three types, so a restore that kept just the plain text or the first
    // item would be caught.
    const std::vector<Item> users = {{TypedData{kText, "mine"}, TypedData{"public.rtf", "{rtf}"},
                                      TypedData{"public.html", "<b>mine</b>"}},
                                     {TypedData{"public.png", "\x89PNG"}}};
    board.simulateExternalCopy(users);
    pressShortcutIn(kEditor);
    applications.setHostFrontmost();  // the library's window came forward meanwhile
    EXPECT_EQ(insert("  你好，世界 "), kInserted);
    // Placed at once, spaces kept, marked as no copy of the user's.
    EXPECT_EQ(board.items(), (std::vector<Item>{placed("  你好，世界 ")}));
    EXPECT_THAT(applications.activations(), ElementsAre(kEditor));
    // The insertion has used up the remembered target; the next one needs a new press or falls
    // back to the frontmost application.
    EXPECT_EQ(inserter->targetProcessIdentifier(), std::nullopt);

    // The paste waits 280 ms after the activation. Stopping at 279 pins that delay from below, and
    // the next millisecond from above.
    scheduler.advanceBy(std::chrono::milliseconds(279));
    EXPECT_THAT(keyboard.posted(), IsEmpty());
    scheduler.advanceBy(std::chrono::milliseconds(1));
    EXPECT_THAT(keyboard.posted(), ElementsAre(Posted{kEditor, {9, events::KeyDirection::down, 0x100000}, 280},
                                               Posted{kEditor, {9, events::KeyDirection::up, 0x100000}, 280}));
    // 279 + 1 + 1519 = 1799 ms, one short of the restore at 1800, which is 1520 ms after the
    // paste. Until then the dictated text has to stay, as the target may still be reading it.
    scheduler.advanceBy(std::chrono::milliseconds(1519));
    EXPECT_EQ(board.items(), (std::vector<Item>{placed("  你好，世界 ")}));
    scheduler.advanceBy(std::chrono::milliseconds(1));
    // Exactly what was saved, with the marker beside the first item.
    std::vector<Item> restored = users;
    // The marker goes on the first item alone; the second comes back without it.
    restored.front().push_back({kMarker, ""});
    EXPECT_EQ(board.items(), restored);
}

TEST_F(ExternalTextInserterTest, RefusesWithoutTouchingAnythingWhenItCannotInsert) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::string text;
        ValueMap answer;
        bool keepsRemembered;
    };
    // The rows run in order on one fixture. The row without trust must stay last: it remembers the
    // browser, and the check after the loop relies on that.
    const std::vector<Case> cases = {
        {"blank text", [] {}, " \n\t　", {{"inserted", false}, {"message", "empty text"}}, true},
        {"host in front, nothing remembered", [this] { applications.setHostFrontmost(); }, "x", kNoTarget, true},
        {"nothing in front", [this] { applications.setFrontmost(std::nullopt); }, "x", kNoTarget, true},
        {"no trust",
         [this] {
             pressShortcutIn(kBrowser);
             trust.trusted = false;
         },
         "x",
         {{"inserted", false}, {"requiresAccessibility", true}, {"message", "需要开启辅助功能权限后才能向其他软件上屏"}},
         true},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        applications.setFrontmost(kEditor);
        trust.trusted = true;
        board.simulateExternalCopyText("mine");
        // Drops the record of the copy just made, so any call still listed after the insertion was
        // made by the inserter.
        board.forgetCalls();
        row.arrange();
        // Read after arrange(), which may itself press the shortcut and so change the target.
        const auto remembered = inserter->targetProcessIdentifier();
        EXPECT_EQ(insert(row.text), row.answer);
        EXPECT_THAT(board.calls(), IsEmpty());
        EXPECT_EQ(inserter->targetProcessIdentifier(), remembered);
        // Two seconds reach past both the paste at 280 ms and the restore at 1800 ms, so a refusal
        // that had scheduled anything would show.
        scheduler.advanceBy(std::chrono::seconds(2));
        EXPECT_THAT(keyboard.posted(), IsEmpty());
    }
    // A refusal for lack of trust tells the caller so but does not bring up the system's question.
    EXPECT_EQ(trust.promptingQuestionCount, 0);
    // The target kept through the refusal is used once trust comes.
    trust.trusted = true;
    applications.setHostFrontmost();
    EXPECT_EQ(insert("x"), (ValueMap{{"inserted", true}, {"focusedEditableTarget", false}}));
    // The list covers the whole test, so this single activation also shows that the refused rows
    // brought no application forward.
    EXPECT_THAT(applications.activations(), ElementsAre(kBrowser));
}

TEST_F(ExternalTextInserterTest, TellsWhetherTheFocusIsEditableButPastesEitherWay) {
    struct Case {
        const char* name;
        std::optional<accessibility::FakeFocusedElementProbe::Element> element;
        bool editable;
    };
    using Element = accessibility::FakeFocusedElementProbe::Element;
    // The focus counts as editable when the role is a known text field, when the role has "text"
    // in it, or when the value can be set. Either sign suffices, so a button with a settable value
    // passes. A query that fails or answers with the wrong type counts as no sign and is not an
    // error.
    const std::vector<Case> cases = {
        {"text field", Element{std::string("AXTextField"), false}, true},
        {"search field", Element{std::string("AXSearchField"), false}, true},
        {"a role with text in it", Element{std::string("AXRichtextView"), false}, true},
        {"a button with a settable value", Element{std::string("AXButton"), true}, true},
        {"a button", Element{std::string("AXButton"), false}, false},
        {"role not a string", Element{accessibility::NotAString{}, false}, false},
        {"role fails, value settable", Element{accessibility::QueryFailed{}, true}, true},
        {"settable query fails", Element{std::string("AXGroup"), std::nullopt}, false},
        {"no focused element", std::nullopt, false},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        if (row.element) {
            focus.setFocusedElement(kEditor, *row.element);
        } else {
            focus.setFocusedElementAnswer(kEditor, accessibility::QueryFailed{});
        }
        // Keystrokes pile up over the rows, so each row looks at the growth: one key down and one
        // key up, for an editable focus or not.
        const std::size_t posted = keyboard.posted().size();
        EXPECT_EQ(insert("x"), (ValueMap{{"inserted", true}, {"focusedEditableTarget", row.editable}}));
        // Lets the paste and the restore of this row finish, so that nothing pending runs into the
        // next one.
        scheduler.advanceBy(std::chrono::seconds(2));
        EXPECT_EQ(keyboard.posted().size(), posted + 2);
    }
}

TEST_F(ExternalTextInserterTest, ACopyByTheUserDuringTheWindowSurvives) {
    board.simulateExternalCopyText("before");
    (void)insert("dictated");
    scheduler.advanceBy(std::chrono::seconds(1));
    // At 1 s the paste is done and the restore is due 800 ms later. It must find that the
    // pasteboard has changed and leave it alone; the copy also stays free of the marker.
    board.simulateExternalCopyText("copied at 1 s");
    scheduler.advanceBy(std::chrono::seconds(1));
    EXPECT_EQ(board.items(), (std::vector<Item>{textItem("copied at 1 s")}));
}

TEST_F(ExternalTextInserterTest, AnEmptyPasteboardIsEmptyAgain) {
    (void)insert("dictated");
    scheduler.advanceBy(std::chrono::seconds(2));
    // Not even the marker is left, as there is no first item to put it beside.
    EXPECT_THAT(board.items(), IsEmpty());
}

TEST_F(ExternalTextInserterTest, ARememberedApplicationThatQuitGivesWayToTheFrontmostOne) {
    pressShortcutIn(kBrowser);
    applications.terminate(kBrowser);
    applications.setFrontmost(kEditor);
    EXPECT_EQ(insert("x"), kInserted);
    // Far enough for the paste at 280 ms, which is what this test looks at.
    scheduler.advanceBy(std::chrono::seconds(1));
    EXPECT_EQ(keyboard.posted().front().processIdentifier, kEditor);
}

TEST_F(ExternalTextInserterTest, APressInTheHostKeepsTheRememberedApplication) {
    pressShortcutIn(kBrowser);
    // Neither the host itself nor the absence of any application is a place to paste into, so both
    // reports leave the earlier target standing.
    pressShortcutIn(workspace::FakeRunningApplications::kHostProcess);
    inserter->rememberTargetApplication(std::nullopt);
    EXPECT_EQ(inserter->targetProcessIdentifier(), kBrowser);
}

TEST_F(ExternalTextInserterTest, TwoInsertionsAfterOnePressGoFirstToTheRememberedThenToTheFrontmost) {
    pressShortcutIn(kBrowser);
    applications.setFrontmost(kEditor);
    (void)insert("one");
    scheduler.advanceBy(std::chrono::seconds(2));
    // The first insertion activated the browser, so the editor is put in front again; the second
    // insertion has no remembered target left and takes what it finds there.
    applications.setFrontmost(kEditor);
    (void)insert("two");
    scheduler.advanceBy(std::chrono::seconds(2));
    ASSERT_EQ(keyboard.posted().size(), 4u);
    // Each insertion posts two strokes, so 0 and 2 are the key-down of the first and the second.
    EXPECT_EQ(keyboard.posted()[0].processIdentifier, kBrowser);
    EXPECT_EQ(keyboard.posted()[2].processIdentifier, kEditor);
}

// Two insertions less than the restore delay apart: the user's own contents
// come back, not the first dictated text.
TEST_F(ExternalTextInserterTest, QuickSuccessiveInsertionsStillGiveTheUsersContentsBack) {
    board.simulateExternalCopyText("mine");
    (void)insert("first");
    scheduler.advanceBy(std::chrono::milliseconds(500));
    (void)insert("second");
    EXPECT_EQ(board.items(), (std::vector<Item>{placed("second")}));
    // 500 + 1300 = 1800 ms, when the first insertion would have restored. The second was made at
    // 500 ms and restores at 2300, which the last step reaches.
    scheduler.advanceBy(std::chrono::milliseconds(1300));  // the first restore's time: it was cancelled
    EXPECT_EQ(board.items(), (std::vector<Item>{placed("second")}));
    scheduler.advanceBy(std::chrono::milliseconds(500));
    // Had the second insertion saved what it found on the pasteboard, "first" would come back
    // here. The contents saved by the first have to be carried over.
    EXPECT_EQ(board.items(), (std::vector<Item>{placed("mine")}));
}

TEST_F(ExternalTextInserterTest, AUserCopyBetweenQuickInsertionsIsWhatComesBack) {
    board.simulateExternalCopyText("mine");
    (void)insert("first");
    scheduler.advanceBy(std::chrono::milliseconds(300));
    // The copy comes 300 ms in, while the first restore is still pending. The second insertion
    // must notice that the pasteboard no longer holds the first dictated text, and save this copy
    // in place of "mine".
    board.simulateExternalCopyText("copied between");
    (void)insert("second");
    scheduler.advanceBy(std::chrono::seconds(2));
    EXPECT_EQ(board.items(), (std::vector<Item>{placed("copied between")}));
}

TEST_F(ExternalTextInserterTest, AKeystrokeThatCannotBeMadePostsNothing) {
    keyboard.setKeyUpCreationFails(true);
    // The answer is given at once, 280 ms before the keystroke is made, so a failure there cannot
    // change it.
    EXPECT_EQ(insert("x"), kInserted);
    keyboard.setSourceFails(false);
    scheduler.advanceBy(std::chrono::seconds(2));
    // Not even the key-down goes out when the key-up cannot be made; posted alone, it would leave
    // the key held in the target.
    EXPECT_THAT(keyboard.posted(), IsEmpty());
    keyboard.setKeyUpCreationFails(false);
    keyboard.setSourceFails(true);
    (void)insert("y");
    scheduler.advanceBy(std::chrono::seconds(2));
    EXPECT_THAT(keyboard.posted(), IsEmpty());
}

TEST_F(ExternalTextInserterTest, NothingScheduledRunsOnceTheInserterIsGone) {
    board.simulateExternalCopyText("mine");
    (void)insert("x");
    inserter.reset();
    scheduler.advanceBy(std::chrono::seconds(2));
    EXPECT_THAT(keyboard.posted(), IsEmpty());
    // The restore was dropped together with the paste, so the dictated text stays on the
    // pasteboard. A scheduled step that still ran would reach into a destroyed inserter.
    EXPECT_EQ(board.items(), (std::vector<Item>{placed("x")}));
}

}  // namespace
}  // namespace orvane::host
