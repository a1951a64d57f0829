// Registering voice shortcuts over the channel: reading shortcut maps, the
// default preset, and the status the library gets back.
#include "tests/macos/Runner/host_fixture.h"

#include <gmock/gmock.h>

namespace orvane::host::testing {
namespace {

using channels::Value;
using channels::ValueList;
using channels::ValueMap;
using ::testing::ElementsAre;

// Sends shortcut maps over the channel, then compares the presets the bridge holds and the status
// it reports. Entries are read one by one, unusable ones are dropped, and a list with nothing left
// is replaced by the default preset. Unregistering is the case that leaves the list empty. The
// last test leaves the maps aside and steps the scheduler, reading from the component log how the
// event watching is repaired or taken down.
class ShortcutRegistration : public HostFixture {
protected:
    void SetUp() override { startBridge(); }

    std::vector<ShortcutPreset> registerList(Value shortcutsArgument) {
        (void)answerOf<sc::RegisterVoiceShortcuts>(std::move(shortcutsArgument));
        // Reads the bridge's own list instead of the reply, so a test sees presets as stored and
        // not as written into the status map.
        return bridge->registeredShortcuts();
    }
};

// Takes Value rather than numbers so that rows can pass strings, negatives and oversized integers.
// The default mask 6144 is 0x1000 for Control plus 0x800 for Option.
ValueMap keyboardMap(Value keyCode, Value modifiers = 6144) {
    return {{"triggerType", "keyboard"}, {"keyCode", std::move(keyCode)}, {"modifiers", std::move(modifiers)}};
}

TEST_F(ShortcutRegistration, ListsWithoutAUsableEntryRegisterTheDefaultAlone) {
    // The rows fail at different depths: the argument, the list, an entry, a field. 2^32 is one
    // above the largest unsigned 32-bit number; cut to 32 bits it would become 0, which is a valid
    // key code and a valid mask, so it has to be refused before any narrowing.
    const std::vector<std::pair<std::string, Value>> cases = {
        {"no argument", Value()},
        {"no list", ValueMap{}},
        {"an empty list", ValueMap{{"shortcuts", ValueList{}}}},
        {"not a list", ValueMap{{"shortcuts", "control_option_space"}}},
        {"all invalid",
         ValueMap{{"shortcuts", ValueList{keyboardMap(-1),
                                          ValueMap{{"triggerType", "mouse"}, {"mouseButton", 1}},
                                          keyboardMap(49, -4096), Value("not a map")}}}},
        {"keyboard without key code", ValueMap{{"shortcuts", ValueList{ValueMap{{"preset", "fn"}, {"modifiers", 0}}}}}},
        {"key code above 32 bits", ValueMap{{"shortcuts", ValueList{keyboardMap(std::int64_t{1} << 32)}}}},
        {"mask above 32 bits", ValueMap{{"shortcuts", ValueList{keyboardMap(49, std::int64_t{1} << 32)}}}},
        {"key code not a number", ValueMap{{"shortcuts", ValueList{keyboardMap("49")}}}},
    };
    for (const auto& [name, argument] : cases) {
        SCOPED_TRACE(name);
        EXPECT_THAT(registerList(argument), ElementsAre(defaultShortcutPreset()));
    }
    const Value status = answerOf<sc::GetShortcutStatus>();
    // Each registration replaces the one before, so after all the rows the count is still 1.
    EXPECT_EQ(status.asMapOrEmpty().get("registeredCount"), Value(std::int64_t{1}));
}

TEST_F(ShortcutRegistration, ReadsEntriesTrimmedWithTheirDefaultsAndKeepsTheirOrder) {
    // The first entry has no triggerType and is read as a keyboard shortcut. In the second, 4.7 is
    // cut to button 4, and the missing id and label get their defaults.
    const auto registered = registerList(ValueMap{{"shortcuts", ValueList{
        ValueMap{{"id", "  right_option \n"}, {"label", " ⌥ "}, {"keyCode", 61}, {"modifiers", 0x800}},
        ValueMap{{"triggerType", "mouse"}, {"mouseButton", 4.7}, {"modifiers", std::int64_t{0x100}}},
        keyboardMap(0, 0),
        ValueMap{{"triggerType", "Mouse"}, {"keyCode", 12}, {"mouseButton", 3}},
    }}});
    ASSERT_EQ(registered.size(), 4u);
    EXPECT_EQ(registered[0], (ShortcutPreset{"right_option", "⌥", "keyboard", 61, -1, 0x800}));
    EXPECT_EQ(registered[1], (ShortcutPreset{"custom", "自定义快捷键", "mouse", 0, 4, 0x100}));
    // An explicit 0 is the A key and stays a valid keyboard shortcut.
    EXPECT_EQ(registered[2], (ShortcutPreset{"custom", "自定义快捷键", "keyboard", 0, -1, 0}));
    // "Mouse" is not "mouse": a keyboard shortcut on key 12.
    EXPECT_EQ(registered[3], (ShortcutPreset{"custom", "自定义快捷键", "keyboard", 12, 3, 0}));
}

// A bad key code discards a keyboard entry but not a mouse entry, whose button is what identifies
// it. Fractions are cut rather than refused, so 7.9 is stored as 7.
TEST_F(ShortcutRegistration, MouseKeyCodesThatCannotBeUsedAreStoredAsZero) {
    for (const Value& keyCode : {Value(), Value(-1), Value(std::int64_t{1} << 40), Value("x"), Value(7.9)}) {
        SCOPED_TRACE(channels::debugText(keyCode));
        ValueMap map{{"triggerType", "mouse"}, {"mouseButton", 5}, {"modifiers", 0}};
        // The null row stands for a map without the key, so nothing is set for it.
        if (!keyCode.isNull()) map.set("keyCode", keyCode);
        const auto registered = registerList(ValueMap{{"shortcuts", ValueList{map}}});
        ASSERT_EQ(registered.size(), 1u);
        EXPECT_EQ(registered[0].triggerType, "mouse");
        EXPECT_EQ(registered[0].keyCode, keyCode == Value(7.9) ? 7u : 0u);
    }
}

TEST_F(ShortcutRegistration, AnswersTheStatusWithErrorCodesOnlyAfterRegistration) {
    const Value registered = answerOf<sc::RegisterVoiceShortcuts>(ValueMap{{"shortcuts", ValueList{keyboardMap(49)}}});
    const ValueMap expectedShortcut{{"id", "custom"},        {"label", "自定义快捷键"}, {"triggerType", "keyboard"},
                                    {"keyCode", std::int64_t{49}}, {"mouseButton", std::int64_t{-1}},
                                    {"modifiers", std::int64_t{6144}}, {"registered", true}};
    // The two answers differ in this one entry: the reply to a registration lists an errorCode for
    // the shortcut, a later status query does not.
    ValueMap withErrorCode = expectedShortcut;
    withErrorCode.set("errorCode", 0);
    EXPECT_EQ(registered, Value(ValueMap{{"registered", true},
                                         {"registeredCount", std::int64_t{1}},
                                         {"total", std::int64_t{1}},
                                         {"shortcuts", ValueList{withErrorCode}},
                                         {"nonExclusive", false},
                                         {"globalMonitorReady", true},
                                         {"requiresAccessibility", false}}));
    EXPECT_EQ(answerOf<sc::GetShortcutStatus>().asMapOrEmpty().get("shortcuts"),
              Value(ValueList{expectedShortcut}));
}

TEST_F(ShortcutRegistration, WithoutTrustTheStatusSaysSoAndRegistrationStillWorks) {
    // Withdrawn after the bridge has started with trust, so registering has to notice the change:
    // the tap is gone afterwards, while the shortcut still counts as registered. The flags swap
    // over compared with the trusted case: globalMonitorReady turns false, nonExclusive and
    // requiresAccessibility turn true.
    accessibility.trusted = false;
    const ValueMap status = answerOf<sc::RegisterVoiceShortcuts>().asMapOrEmpty();
    EXPECT_EQ(status.get("registered"), Value(true));
    EXPECT_EQ(status.get("requiresAccessibility"), Value(true));
    EXPECT_EQ(status.get("globalMonitorReady"), Value(false));
    EXPECT_EQ(status.get("nonExclusive"), Value(true));
    EXPECT_FALSE(components.monitors->tap);
}

TEST_F(ShortcutRegistration, RegisterOneShortcutFromAFullMapANonMapOrAPresetOnlyMap) {
    // A single registration also replaces the whole list, so the count is 1 in each row. Its
    // fallback matches the list form: an argument that yields no shortcut gives the default
    // preset.
    const std::vector<std::tuple<std::string, Value, ShortcutPreset>> cases = {
        {"full map", ValueMap{{"id", "f5"}, {"label", "F5"}, {"keyCode", 96}, {"modifiers", 0}},
         ShortcutPreset{"f5", "F5", "keyboard", 96, -1, 0}},
        {"not a map", Value(ValueList{1}), defaultShortcutPreset()},
        // Without a key code a keyboard map is no shortcut: the named preset path
        // registers the default, never key code 0.
        {"preset only", ValueMap{{"preset", "fn_hold"}}, defaultShortcutPreset()},
    };
    for (const auto& [name, argument, expected] : cases) {
        SCOPED_TRACE(name);
        const ValueMap status = answerOf<sc::RegisterVoiceShortcut>(argument).asMapOrEmpty();
        EXPECT_EQ(status.get("registeredCount"), Value(std::int64_t{1}));
        EXPECT_THAT(bridge->registeredShortcuts(), ElementsAre(expected));
    }
}

TEST_F(ShortcutRegistration, UnregisterEmptiesTheListButKeepsTheWatching) {
    EXPECT_EQ(answerOf<sc::UnregisterVoiceShortcut>(), Value(true));
    const ValueMap status = answerOf<sc::GetShortcutStatus>().asMapOrEmpty();
    // "registered" follows the number of shortcuts held. Unlike registering an empty list,
    // unregistering does not put the default back.
    EXPECT_EQ(status.get("registered"), Value(false));
    EXPECT_EQ(status.get("registeredCount"), Value(std::int64_t{0}));
    EXPECT_EQ(status.get("nonExclusive"), Value(false));
    EXPECT_TRUE(components.monitors->tap);
}

TEST_F(ShortcutRegistration, RecoveryReenablesADisabledTapAndReplacesAnInvalidOne) {
    components.monitors->tapEnabled = false;
    // Drops what starting the bridge has logged, so the comparison covers a single recovery pass.
    components.log.clear();
    scheduler.advanceBy(MacosIntegrationBridge::kShortcutRecoveryInterval);
    // Installing is requested after the tap has been enabled again too, not just when one is
    // missing.
    EXPECT_THAT(components.log, ElementsAre("monitors.reenableTap", "monitors.install(trusted)"));

    components.monitors->tapValid = false;
    components.log.clear();
    scheduler.advanceBy(MacosIntegrationBridge::kShortcutRecoveryInterval);
    // An invalid tap cannot be enabled again, so it is removed first and a new one is installed in
    // its place; the reverse order would remove the new tap.
    EXPECT_THAT(components.log, ElementsAre("monitors.removeTap", "monitors.install(trusted)"));

    // Trust withdrawn: the global watching goes and nothing is installed again.
    accessibility.trusted = false;
    components.log.clear();
    scheduler.advanceBy(MacosIntegrationBridge::kShortcutRecoveryInterval);
    EXPECT_THAT(components.log, ElementsAre("monitors.removeGlobalAndTap"));
}

}  // namespace
}  // namespace orvane::host::testing
