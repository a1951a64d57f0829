/*
 * Checks how user settings are read from JSON, normalised, copied and written back, and which
 * service origin a build ends up using. The translation target has two reading rules, one for
 * input and one for stored values, which differ on "English"; the settings tests then show that
 * fromJson applies the stored rule and toJson the input rule. The expected base URL is taken from
 * AppConfig, so these tests hold whatever origin is built in. Each test builds its own values, so
 * their order does not matter.
 */
#include "app/app_config.h"
#include "app/app_settings.h"
#include "app/translate_target.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string_view>

namespace orvane::app {
namespace {

using base::Json;

// Input is trimmed and matched without regard to case, and "_" counts as "-" in "zh_CN". Blank
// input gives "auto". A value that is no known alias is trimmed but otherwise kept, case and
// underscore included: " fr_FR " gives "fr_FR". "zh-TW" is not folded into "zh".
TEST(TranslateTarget, NormalisesAliases) {
    struct Case {
        const char* input;
        const char* expected;
    };
    const std::array cases = {
        Case{"", "auto"},         Case{"  ", "auto"},        Case{"AUTO", "auto"},     Case{"Automatic", "auto"},
        Case{"自动", "auto"},     Case{" ZH_CN ", "zh"},     Case{"Zh-Cn", "zh"},      Case{"cn", "zh"},
        Case{"Chinese", "zh"},    Case{"中文", "zh"},        Case{" 普通话", "zh"},    Case{"汉语", "zh"},
        Case{"EN", "en"},         Case{"english", "en"},     Case{"英语", "en"},       Case{"英文", "en"},
        Case{" fr_FR ", "fr_FR"}, Case{"ja", "ja"},          Case{"zh-TW", "zh-TW"},
    };
    for (const Case& c : cases) EXPECT_EQ(normalizeTranslateTarget(c.input), c.expected) << '"' << c.input << '"';
}

// In stored values "English" with a capital E means "auto", even with spaces around it, while
// "english" and "EN" still give "en". A stored number becomes its text, and null gives "auto".
TEST(TranslateTarget, StoredValuesAndLabels) {
    struct Case {
        const char* json;
        const char* expected;
    };
    const std::array cases = {
        Case{R"("English")", "auto"}, Case{R"(" English ")", "auto"}, Case{R"("english")", "en"},
        Case{R"("EN")", "en"},        Case{"5", "5"},                 Case{"null", "auto"},
        Case{R"("zh_cn")", "zh"},
    };
    for (const Case& c : cases) EXPECT_EQ(normalizeStoredTranslateTarget(Json::parse(c.json)), c.expected) << c.json;

    // Labels go through the aliases first, so "EN" and "普通话" find theirs. A target without a label
    // of its own, such as "fr", shows the one for "auto", although normalising keeps "fr" as a
    // value.
    EXPECT_EQ(translateTargetLabel("fr"), "自动");
    EXPECT_EQ(translateTargetLabel("EN"), "English");
    EXPECT_EQ(translateTargetLabel("普通话"), "中文");
    EXPECT_EQ(translateTargetLabel(""), "自动");
}

// Reading an empty object and default construction must agree. The single values are checked too,
// since a default changed for both at once would pass the comparison alone.
TEST(AppSettings, EmptyObjectGivesBuiltInDefaults) {
    const AppSettings settings = AppSettings::fromJson(Json::object());
    EXPECT_EQ(settings, AppSettings());
    EXPECT_EQ(settings.apiBaseUrl, AppConfig::builtInBaseUrl());
    EXPECT_EQ(settings.translateTo, "auto");
    EXPECT_TRUE(settings.autoCopy);
    EXPECT_FALSE(settings.autoPaste);
    EXPECT_TRUE(settings.cloudClipboardSync);
    EXPECT_FALSE(settings.useBuiltInDesktopKeyboard);
    EXPECT_TRUE(settings.desktopInputMethodEnabled);
    EXPECT_EQ(settings.desktopPinyinScheme, "full_pinyin");
    EXPECT_EQ(settings.desktopAppearanceMode, "system");
    EXPECT_EQ(settings.options, TextOptions());
    EXPECT_TRUE(settings.options.polish && settings.options.removeFillers && settings.options.removeRepetition &&
                settings.options.autoFormat);
}

// The same stored rule as above, now reached through the settings object. A missing key gives
// "auto", just as null does.
TEST(AppSettings, TranslateToReadsThroughStoredNormalisation) {
    struct Case {
        const char* json;
        const char* expected;
    };
    const std::array cases = {
        Case{R"({"translate_to": "English"})", "auto"},
        Case{R"({"translate_to": "english"})", "en"},
        Case{R"({"translate_to": 5})", "5"},
        Case{R"({"translate_to": null})", "auto"},
        Case{R"({})", "auto"},
    };
    for (const Case& c : cases) EXPECT_EQ(AppSettings::fromJson(Json::parse(c.json)).translateTo, c.expected) << c.json;
}

// Whichever of the two is missing takes the other's value. When both are present neither replaces
// the other.
TEST(AppSettings, MicrophoneLabelAndNameStandInForEachOther) {
    const AppSettings onlyName = AppSettings::fromJson(Json::parse(R"({"microphone_device_name": "USB Mic"})"));
    EXPECT_EQ(onlyName.microphoneDeviceLabel, "USB Mic");
    EXPECT_EQ(onlyName.microphoneDeviceName, "USB Mic");
    const AppSettings onlyLabel = AppSettings::fromJson(Json::parse(R"({"microphone_device_label": "Built-in"})"));
    EXPECT_EQ(onlyLabel.microphoneDeviceLabel, "Built-in");
    EXPECT_EQ(onlyLabel.microphoneDeviceName, "Built-in");
    const AppSettings both = AppSettings::fromJson(
        Json::parse(R"({"microphone_device_label": "L", "microphone_device_name": "N"})"));
    EXPECT_EQ(both.microphoneDeviceLabel, "L");
    EXPECT_EQ(both.microphoneDeviceName, "N");
}

// A partial object changes only the options it names; the rest keep their default of true. Null
// counts as no object and gives all the defaults.
TEST(AppSettings, OptionsObject) {
    const TextOptions options = AppSettings::fromJson(Json::parse(R"({"options": {"polish": false}})")).options;
    EXPECT_FALSE(options.polish);
    EXPECT_TRUE(options.removeFillers);
    EXPECT_TRUE(options.removeRepetition);
    EXPECT_TRUE(options.autoFormat);
    EXPECT_EQ(AppSettings::fromJson(Json::parse(R"({"options": null})")).options, TextOptions());
}

// One wrong type makes the whole read throw; no partly filled settings come back. Numbers and text
// are not taken as booleans, and "options" may be null but not a list or text. In the microphone
// case the null label is passed over and the number in the name still throws.
TEST(AppSettings, WrongTypesFailTheFactory) {
    for (const char* json : {R"({"auto_copy": "yes"})", R"({"auto_paste": 1})", R"({"language": 3})",
                             R"({"options": []})", R"({"options": "x"})", R"({"options": {"polish": "no"}})",
                             R"({"microphone_device_label": null, "microphone_device_name": 4})",
                             R"({"api_base_url": false})"}) {
        EXPECT_THROW(AppSettings::fromJson(Json::parse(json)), base::JsonTypeError) << json;
    }
}

// Only the label is given for the microphone, yet both keys are written with "麦克风", because
// reading filled in the name.
TEST(AppSettings, WritesFourteenKeysInOrderAndRereadsEqual) {
    AppSettings settings = AppSettings::fromJson(Json::parse(
        R"({"translate_to": "zh", "auto_paste": true, "microphone_device_id": "dev-1",
            "microphone_device_label": "麦克风", "options": {"auto_format": false}})"));
    const std::string base = std::string(AppConfig::builtInBaseUrl());
    EXPECT_EQ(base::compactJsonText(settings.toJson()),
              R"({"api_base_url":")" + base + R"(","language":"auto","translate_to":"zh","auto_copy":true,)"
              R"("auto_paste":true,"cloud_clipboard_sync":true,"use_built_in_desktop_keyboard":false,)"
              R"("microphone_device_label":"麦克风","desktop_input_method_enabled":true,)"
              R"("desktop_pinyin_scheme":"full_pinyin","desktop_appearance_mode":"system",)"
              R"("microphone_device_id":"dev-1","microphone_device_name":"麦克风",)"
              R"("options":{"polish":true,"remove_fillers":true,"remove_repetition":true,"auto_format":false}})");
    // Holds because "zh" is already canonical; a target that writing changes would not reread
    // equal.
    EXPECT_EQ(AppSettings::fromJson(settings.toJson()), settings);

    // A non-canonical target is written canonical.
    settings.translateTo = " English ";
    // Under the stored rule this would have become "auto". Writing applies the input rule, which
    // trims and gives "en", and "en" reads back unchanged.
    EXPECT_EQ(settings.toJson()["translate_to"], "en");
}

// The expected value is changed by hand and compared as a whole, so a field that copyWith lost or
// reset would show. Designated initialisers must follow the order in which the fields are
// declared.
TEST(AppSettings, CopyWithReplacesOnlyGivenFields) {
    const AppSettings original;
    const AppSettings changed = original.copyWith({.desktopAppearanceMode = "dark", .translateTo = "en"});
    EXPECT_EQ(changed.desktopAppearanceMode, "dark");
    EXPECT_EQ(changed.translateTo, "en");
    AppSettings expected = original;
    expected.desktopAppearanceMode = "dark";
    expected.translateTo = "en";
    EXPECT_EQ(changed, expected);
}

// Spaces around the stored address are ignored in the comparison, but a trailing slash counts as a
// difference and is replaced.
TEST(AppSettings, BaseUrlIsAlwaysTheBuiltInOne) {
    const std::string builtIn(AppConfig::builtInBaseUrl());
    struct Case {
        std::string stored;
        std::string expected;
    };
    const std::array cases = {
        Case{"https://evil.example", builtIn},
        Case{"", builtIn},
        Case{builtIn + "/", builtIn},
        Case{"  " + builtIn + " ", "  " + builtIn + " "},  // equal once trimmed: kept as stored
        Case{builtIn, builtIn},
    };
    for (const Case& c : cases) {
        AppSettings settings;
        settings.apiBaseUrl = c.stored;
        // Set away from its default so that the check below shows the other fields are carried
        // over.
        settings.language = "zh";
        const AppSettings normalised = settings.withBuiltInBaseUrl();
        EXPECT_EQ(normalised.apiBaseUrl, c.expected) << c.stored;
        EXPECT_EQ(normalised.language, "zh");
    }
}

// Only a development build takes another origin, and only one on this
// machine: the environment must never send a user's tokens elsewhere.
TEST(ServiceOrigin, TheEnvironmentMovesOnlyALoopbackBuildToAnotherLoopbackOrigin) {
    struct Case {
        const char* compiledIn;
        std::optional<std::string_view> requested;
        const char* expected;
    };
    // A request is taken as written, trailing slash included, when both it and the compiled-in
    // origin are loopback. The host is matched as a whole, so "127.0.0.1.evil.example" is refused
    // despite its beginning, and so are a user name before the host and a path such as "/v1". A
    // refused or absent request gives the compiled-in origin. The last case has a compiled-in
    // origin that is not loopback, so even a loopback request changes nothing.
    const std::array cases = {
        Case{"http://127.0.0.1:47831", std::nullopt, "http://127.0.0.1:47831"},
        Case{"http://127.0.0.1:47831", "http://127.0.0.1:50123", "http://127.0.0.1:50123"},
        Case{"http://127.0.0.1:47831", "http://localhost:8080/", "http://localhost:8080/"},
        Case{"http://127.0.0.1:47831", "http://[::1]:9000", "http://[::1]:9000"},
        Case{"http://127.0.0.1:47831", "http://api.evil.example", "http://127.0.0.1:47831"},
        Case{"http://127.0.0.1:47831", "https://api.orvane.example", "http://127.0.0.1:47831"},
        Case{"http://127.0.0.1:47831", "http://127.0.0.1.evil.example:80", "http://127.0.0.1:47831"},
        Case{"http://127.0.0.1:47831", "http://user@127.0.0.1:9000", "http://127.0.0.1:47831"},
        Case{"http://127.0.0.1:47831", "http://127.0.0.1:9000/v1", "http://127.0.0.1:47831"},
        Case{"http://127.0.0.1:47831", "not a url", "http://127.0.0.1:47831"},
        Case{"https://api.orvane.example", "http://127.0.0.1:50123", "https://api.orvane.example"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(serviceOriginFor(c.compiledIn, c.requested), c.expected)
            << c.compiledIn << " with " << c.requested.value_or("(none)");
    }
}

}  // namespace
}  // namespace orvane::app
