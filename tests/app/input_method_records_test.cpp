/*
 * Checks the small records that describe the macOS input method, its typing options, the pinyin
 * schemes and the audio input devices. The first two arrive as loosely typed maps from the host,
 * so the tests build JSON, convert it to a channel value and run the channel's own decoding on it.
 * Bad input is replaced by a default rather than reported, but the default differs: a setup flag
 * becomes false and a typing option becomes true.
 */
#include "app/audio_input_device_option.h"
#include "app/controller/host/host_calls.h"
#include "app/macos_input_method_setup_state.h"
#include "app/macos_input_preferences.h"
#include "app/pinyin_scheme.h"

#include <gtest/gtest.h>

namespace orvane::app {
namespace {

using base::Json;

// The host's maps as the channel carries them, read by the channel's contract.
MacosInputMethodSetupState setupStateFrom(const Json& map) {
    return MacosInputMethodSetupState::fromStatus(
        channels::input_method::InputMethodStatus::decode(controller::valueFromJson(map)).value);
}
MacosInputPreferences preferencesFrom(const Json& map) {
    return MacosInputPreferences::decode(controller::valueFromJson(map)).value;
}

TEST(MacosInputMethodSetupState, FlagsAreExactlyTrue) {
    // A null and a list are both not maps, and both read as the default state, so a host that
    // answers with neither a map nor an error looks like one with nothing installed.
    EXPECT_EQ(setupStateFrom(Json()), MacosInputMethodSetupState());
    EXPECT_EQ(setupStateFrom(Json::parse("[true]")), MacosInputMethodSetupState());
    // Nothing is converted to a boolean: the string "true" and the number 1 both count as false.
    const MacosInputMethodSetupState textual =
        setupStateFrom(Json::parse(R"({"installed": "true", "available": 1, "enabled": true})"));
    EXPECT_FALSE(textual.installed);
    EXPECT_FALSE(textual.available);
    EXPECT_TRUE(textual.enabled);
}

TEST(MacosInputMethodSetupState, ReadyIgnoresSelection) {
    // Starts from a map that is ready in every respect and overwrites a single key, so a changed
    // result can only come from that key.
    const auto allTrueBut = [](const char* key, bool value) {
        Json map = Json::parse(R"({"installed":true,"available":true,"enabled":true,"menuEnabled":true,)"
                               R"("menuPrimed":true,"statusItemVisible":true,"selected":true,"path":"/x"})");
        map[key] = value;
        return setupStateFrom(map);
    };
    EXPECT_TRUE(allTrueBut("selected", false).isReady());
    // Each flag is enough to block readiness when it is false, so a new required flag belongs both
    // in the map above and in this list.
    for (const char* key : {"installed", "available", "enabled", "menuEnabled", "menuPrimed", "statusItemVisible"}) {
        EXPECT_FALSE(allTrueBut(key, false).isReady()) << key;
    }
    // Selection does not matter for readiness but does count as a change of status. The path is
    // the reverse: replacing it with a value that is not even a string leaves the status the same.
    EXPECT_FALSE(allTrueBut("selected", false).hasSameStatus(allTrueBut("selected", true)));
    EXPECT_TRUE(allTrueBut("path", false).hasSameStatus(allTrueBut("selected", true)));
}

TEST(MacosInputPreferences, MissingOrMistypedOptionsAreTrue) {
    // The 0 is not a boolean, so it is ignored and the option stays true rather than being read as
    // false. Only a real false switches an option off.
    const MacosInputPreferences read =
        preferencesFrom(Json::parse(R"({"chinesePunctuation": false, "shiftTogglesLanguage": 0})"));
    EXPECT_FALSE(read.chinesePunctuation);
    EXPECT_TRUE(read.shiftTogglesLanguage);
    EXPECT_TRUE(read.numberSelectsCandidates);
    EXPECT_TRUE(read.bracketControlsCandidates);
    EXPECT_TRUE(read.enterCommitsRawPinyin);
    EXPECT_EQ(preferencesFrom(Json()), MacosInputPreferences());

    // The writer puts out each option, including those still at their default, so the host does
    // not have to know the defaults.
    MacosInputPreferences preferences;
    preferences.enterCommitsRawPinyin = false;
    EXPECT_EQ(base::compactJsonText(controller::jsonFromValue(preferences.encode())),
              R"({"shiftTogglesLanguage":true,"chinesePunctuation":true,"numberSelectsCandidates":true,)"
              R"("bracketControlsCandidates":true,"enterCommitsRawPinyin":false})");
    EXPECT_EQ(preferencesFrom(controller::jsonFromValue(preferences.encode())), preferences);
}

TEST(PinyinScheme, UnknownIdsCountAsFullPinyin) {
    EXPECT_EQ(pinyinSchemeFor("double_pinyin_flypy").label, "小鹤双拼");
    EXPECT_EQ(pinyinSchemeFor("double_pinyin_microsoft").label, "微软双拼");
    // Ids are matched with their case, and one that is not found gives the full pinyin scheme
    // rather than an empty result, so callers can use the answer directly.
    EXPECT_EQ(pinyinSchemeFor("Double_Pinyin_Flypy").id, "full_pinyin");
    EXPECT_EQ(pinyinSchemeFor("").label, "全拼");
}

TEST(AudioInputDeviceOption, BlankIdIsAutomatic) {
    // The id alone decides, and it is trimmed first: three spaces mean automatic although the
    // option has a name of its own.
    EXPECT_TRUE((AudioInputDeviceOption{"   ", "x"}).isAutomatic());
    EXPECT_FALSE((AudioInputDeviceOption{"BuiltInMic", "内建麦克风"}).isAutomatic());
    EXPECT_TRUE(AudioInputDeviceOption::automatic().isAutomatic());
    EXPECT_EQ(AudioInputDeviceOption::automatic().name, "自动检测");
}

}  // namespace
}  // namespace orvane::app
