// Modifier masks, the Linux mapping and the fake's coupling to events.
#include <gtest/gtest.h>

#include "platform/events/fake_system_input_state.h"
#include "platform/events/linux_system_input_state.h"
#include "platform/events/qt_modifiers.h"

namespace orvane::events {
namespace {

TEST(ModifierFlags, MasksAreTheFrameworksValues) {
    // Each mask is a single bit, twice the one before, so combined modifiers simply add up: shift
    // with option is 0xA0000.
    EXPECT_EQ(ModifierFlags(Modifier::capsLock).raw(), 0x10000u);
    EXPECT_EQ(ModifierFlags(Modifier::shift).raw(), 0x20000u);
    EXPECT_EQ(ModifierFlags(Modifier::control).raw(), 0x40000u);
    EXPECT_EQ(ModifierFlags(Modifier::option).raw(), 0x80000u);
    EXPECT_EQ(ModifierFlags(Modifier::command).raw(), 0x100000u);
    // Device-dependent bits (left/right side, numeric pad) are dropped by the limit.
    const auto event = ModifierFlags::fromRaw(0x20102 | 0x200000);
    // The raw value is 0x220102 and only 0x20000 survives the limit. The contains checks below
    // work on the unlimited value, where the extra bits must not disturb the answer.
    EXPECT_EQ(event.limitedToKnown(), ModifierFlags(Modifier::shift));
    EXPECT_TRUE(event.contains(Modifier::shift));
    EXPECT_FALSE(event.contains(Modifier::option));
}

struct QtCase {
    Qt::KeyboardModifiers qt;
    ModifierFlags expected;
};

TEST(ModifierFlags, QtModifiersMapControlAltSuperShift) {
    // The last row adds the keypad modifier, which has no counterpart among the expected flags and
    // must vanish, leaving 0x20000 | 0x80000 = 0xA0000.
    const QtCase cases[] = {
        {Qt::NoModifier, {}},
        {Qt::ControlModifier, Modifier::control},
        {Qt::AltModifier, Modifier::option},
        {Qt::MetaModifier, Modifier::command},
        {Qt::ShiftModifier, Modifier::shift},
        {Qt::ShiftModifier | Qt::AltModifier | Qt::KeypadModifier, Modifier::shift | Modifier::option},
    };
    // Raw numbers are compared so that a failure prints the masks themselves, next to the Qt value
    // that led to them.
    for (const auto& c : cases) EXPECT_EQ(modifierFlagsFromQt(c.qt).raw(), c.expected.raw()) << c.qt.toInt();
}

TEST(LinuxSystemInputState, SecureEventInputIsAlwaysOff) {
    EXPECT_FALSE(LinuxSystemInputState().isSecureEventInputEnabled());
}

TEST(FakeSystemInputState, FollowsEventsUntilDecoupled) {
    FakeSystemInputState state;
    state.followEvent(Modifier::shift);
    EXPECT_EQ(state.hardwareModifiers(), ModifierFlags(Modifier::shift));
    // From here on events no longer move the hardware state: the empty event leaves shift in
    // place, and the later shift event leaves command in place. setHardwareModifiers still works,
    // which lets a test make the hardware disagree with the event being handled.
    state.decouple();
    state.followEvent({});
    EXPECT_EQ(state.hardwareModifiers(), ModifierFlags(Modifier::shift));
    state.setHardwareModifiers(Modifier::command);
    state.followEvent(Modifier::shift);
    EXPECT_EQ(state.hardwareModifiers(), ModifierFlags(Modifier::command));
    state.setSecureEventInput(SecureEventInput::on);
    EXPECT_TRUE(state.isSecureEventInputEnabled());
}

}  // namespace
}  // namespace orvane::events
