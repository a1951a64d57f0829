/*
 * Checks macOS voice shortcut records as they come in from a host capture or stored JSON, become a
 * normalised list, and go out as storage text or registration arguments. A normalised list begins
 * with the primary record, which carries the preset's id, and repeats neither an id nor a trigger.
 * Reading stored text ends in that same normalisation, so the round-trip cases depend on the list
 * cases holding. The tests share one fixed clock, because generated ids are built from the time,
 * and two small builders for keyboard and mouse records.
 */
#include "app/macos_voice_shortcut_config.h"

#include "app/controller/host/host_calls.h"

#include <gtest/gtest.h>

#include <array>
#include <set>

namespace orvane::app {
namespace {

using base::Instant;
using base::Json;
using Config = MacosVoiceShortcutConfig;

// The clock is passed in rather than read, so a generated id can be written down in advance. It is
// "custom_" followed by this count of microseconds, and kNowId must be changed together with it.
const Instant kConfigNow = Instant::fromMicrosecondsSinceEpoch(1'767'225'600'000'000);
const std::string kNowId = "custom_1767225600000000";

// Leaves triggerType and mouseButton at their defaults, which the registration test shows to be
// "keyboard" and -1. The record is marked custom, so an expected value built here also states that
// the code under test set that flag.
Config keyboard(std::string id, std::int64_t keyCode, std::int64_t modifiers, std::string label = "K") {
    Config config;
    config.id = std::move(id);
    config.label = std::move(label);
    config.keyCode = keyCode;
    config.modifiers = modifiers;
    config.custom = true;
    return config;
}

// Buttons are counted from zero but labelled from one, so button 3 gets a label ending in 4.
// keyCode stays at its default of -1.
Config mouse(std::string id, std::int64_t button, std::int64_t modifiers = 0) {
    Config config;
    config.id = std::move(id);
    config.label = "鼠标键 " + std::to_string(button + 1);
    config.triggerType = "mouse";
    config.mouseButton = button;
    config.modifiers = modifiers;
    config.custom = true;
    return config;
}

// A host map as the shortcut channel carries it.
channels::Decoded<channels::ShortcutMap> nativeMap(const Json& json) {
    return channels::ShortcutMap::decode(controller::valueFromJson(json));
}

// Comparing text instead of maps makes the tests notice a change in key order and a key that is
// present when it should be left out.
std::string registrationText(const Config& config) {
    return base::compactJsonText(
        controller::jsonFromValue(config.toRegistrationMap().encode(channels::ShortcutMap::Layout::registration)));
}

// Keeps list order and repeats, so one comparison shows which records survived, where they stand
// and whether an id occurs twice.
std::vector<std::string> idsOf(const std::vector<Config>& list) {
    std::vector<std::string> ids;
    for (const Config& config : list) ids.push_back(config.id);
    return ids;
}

TEST(MacosVoiceShortcut, PresetIsControlOptionSpace) {
    const Config preset = Config::fromPreset();
    EXPECT_EQ(preset.id, "control_option_space");
    EXPECT_EQ(preset.label, "⌃⌥ Space");
    EXPECT_EQ(preset.triggerType, "keyboard");
    EXPECT_EQ(preset.keyCode, 49);
    EXPECT_EQ(preset.mouseButton, -1);
    // The mask is a sum of modifier bits: 4096 for Control and 2048 for Option give 6144. The same
    // two values appear alone in the bare-modifier cases further down.
    EXPECT_EQ(preset.modifiers, 6144);
    EXPECT_FALSE(preset.custom);
    EXPECT_FALSE(preset.functionModifierIsPhysical);
}

TEST(MacosVoiceShortcut, NormalizeListChoosesPrimaryAndDropsDuplicates) {
    // The result is never empty here: with no records at all the preset itself becomes the
    // primary.
    EXPECT_EQ(Config::normalizeList({}, kConfigNow), std::vector{Config::fromPreset()});

    // The primary in the middle moves to the front; the others keep their order.
    const std::vector<Config> moved = Config::normalizeList(
        {keyboard("custom_1", 0, 256), keyboard("control_option_space", 2, 256), mouse("custom_2", 3)}, kConfigNow);
    EXPECT_EQ(idsOf(moved), (std::vector<std::string>{"control_option_space", "custom_1", "custom_2"}));
    // Only the id ties this record to the preset. Its own key code 2 is kept and not reset to the
    // preset's 49.
    EXPECT_EQ(moved[0].keyCode, 2);
    EXPECT_TRUE(moved[0].custom) << "a primary with other keys is custom";

    // Without the primary id, the first record becomes the primary and does not repeat.
    const std::vector<Config> promoted =
        Config::normalizeList({keyboard("custom_1", 0, 256, "⌘ A"), keyboard("custom_2", 1, 256)}, kConfigNow);
    // custom_1 takes over the fixed primary id and its old id disappears from the list, while
    // custom_2 stays as it was.
    EXPECT_EQ(idsOf(promoted), (std::vector<std::string>{"control_option_space", "custom_2"}));
    EXPECT_EQ(promoted[0].label, "⌘ A");

    // The preset's keys give the preset itself.
    Config presetKeys = keyboard("custom_9", 49, 6144, "whatever");
    // Set so the comparison also shows that the flag goes: when key code and modifiers are 49 and
    // 6144, the record's id, label and flag all give way to the preset's.
    presetKeys.functionModifierIsPhysical = true;
    EXPECT_EQ(Config::normalizeList({presetKeys}, kConfigNow), std::vector{Config::fromPreset()});

    // A second primary id is dropped even with other keys; a repeat of the
    // primary's or an earlier record's keys is dropped whatever its label.
    const std::vector<Config> deduplicated = Config::normalizeList(
        {Config::fromPreset(), keyboard("control_option_space", 5, 0), keyboard("custom_1", 49, 6144, "other"),
         mouse("custom_2", 4), mouse("custom_3", 4), mouse("custom_4", 4, 256)},
        kConfigNow);
    // custom_1 has the preset's 49 and 6144 and goes. custom_3 repeats button 4 without modifiers
    // and goes too, while custom_4 stays because its mask of 256 makes it a different trigger.
    EXPECT_EQ(idsOf(deduplicated), (std::vector<std::string>{"control_option_space", "custom_2", "custom_4"}));

    // Lists are normalised again whenever they are read back, so a second pass that changed
    // anything would alter stored shortcuts on each load.
    EXPECT_EQ(Config::normalizeList(deduplicated, kConfigNow), deduplicated) << "normalising is idempotent";
}

TEST(MacosVoiceShortcut, GeneratedIdsAreUniqueWithinTheList) {
    // Three records without ids made in one pass, and an existing record that
    // already holds the id "now" would give.
    const std::vector<Config> list = Config::normalizeList(
        {Config::fromPreset(), keyboard("", 1, 256), keyboard(kNowId, 2, 256), keyboard("", 3, 256),
         keyboard("", 4, 256)},
        kConfigNow);
    const std::vector<std::string> ids = idsOf(list);
    // The first record without an id cannot take kNowId, although its holder comes later in the
    // list, so ids already in use have to be known before new ones are given. The suffix then
    // counts up: 1, 2 and 3 past the clock value, with the existing holder left alone.
    EXPECT_EQ(ids, (std::vector<std::string>{"control_option_space", "custom_1767225600000001", kNowId,
                                             "custom_1767225600000002", "custom_1767225600000003"}));

    // Records that an older build stored under one id are told apart.
    const std::vector<Config> repaired =
        Config::normalizeList({Config::fromPreset(), keyboard("custom_5", 1, 256), keyboard("custom_5", 2, 256)}, kConfigNow);
    // The first holder keeps custom_5 and the second is renamed. Both survive because their key
    // codes, 1 and 2, differ; with equal keys the second would have been dropped.
    EXPECT_EQ(idsOf(repaired), (std::vector<std::string>{"control_option_space", "custom_5", kNowId}));

    // A free id is the plain clock value, and a taken one is raised by one microsecond until it is
    // free.
    EXPECT_EQ(Config::newCustomId({Config::fromPreset()}, kConfigNow), kNowId);
    EXPECT_EQ(Config::newCustomId({Config::fromPreset(), keyboard(kNowId, 1, 0)}, kConfigNow), "custom_1767225600000001");
}

TEST(MacosVoiceShortcut, StorageJsonBytes) {
    // The exact text matters, including key order. functionModifierIsPhysical is left out while it
    // is false, as here, and written only when true, as in the next record.
    EXPECT_EQ(Config::fromPreset().toStorageJson(),
              R"({"id":"control_option_space","label":"⌃⌥ Space","triggerType":"keyboard","keyCode":49,)"
              R"("mouseButton":-1,"modifiers":6144,"custom":false})");
    // 0x1000000 is the Fn bit, which appears in the stored text as decimal 16777216.
    Config fn = keyboard("custom_7", 123, 0x1000000, "Fn + ←");
    fn.functionModifierIsPhysical = true;
    EXPECT_EQ(Config::listToStorageJson({Config::fromPreset(), fn}),
              R"([{"id":"control_option_space","label":"⌃⌥ Space","triggerType":"keyboard","keyCode":49,)"
              R"("mouseButton":-1,"modifiers":6144,"custom":false},)"
              R"({"id":"custom_7","label":"Fn + ←","triggerType":"keyboard","keyCode":123,)"
              R"("mouseButton":-1,"modifiers":16777216,"custom":true,"functionModifierIsPhysical":true}])");
    // An empty list is written as it is and gains no preset. When read back, such a text counts as
    // having no records, and reading goes on to the single stored record.
    EXPECT_EQ(Config::listToStorageJson({}), "[]");
}

TEST(MacosVoiceShortcut, StoredListRoundTrips) {
    Config fn = keyboard("custom_7", 126, 0x1000000 | 256, "Fn + ⌘ + ↑");
    // Without this flag, reading would treat the Fn bit on an arrow key as added by the system and
    // strip it, and the list would not come back equal.
    fn.functionModifierIsPhysical = true;
    // The Control record already has the side-specific label that reading gives to key code 59, so
    // reading has nothing left to rewrite.
    const std::vector<Config> list = Config::normalizeList(
        {Config::fromPreset(), fn, mouse("custom_8", 3, 2048), keyboard("custom_9", 59, 4096, "左 Ctrl")}, kConfigNow);
    const std::string text = Config::listToStorageJson(list);
    const std::vector<Config> reread = Config::listFromStorageJson(text, std::nullopt, kConfigNow);
    EXPECT_EQ(reread, list);
    // Writing the reread list again must give the same bytes, so loading and saving without an
    // edit does not change the stored text.
    EXPECT_EQ(Config::listToStorageJson(reread), text);
}

TEST(MacosVoiceShortcut, ReadingStoredRecords) {
    struct Case {
        const char* name;
        const char* element;
        std::optional<Config> expected;  // the record after the preset; none when dropped
    };
    auto expectedKeyboard = [](std::string id, std::int64_t keyCode, std::int64_t modifiers, std::string label) {
        return std::optional(keyboard(std::move(id), keyCode, modifiers, std::move(label)));
    };
    // Each element breaks or bends one rule. For the arrow, 16777472 is 16777216 for Fn plus 256
    // for Command, so removing Fn leaves 256 and a label without "Fn + ". If the label is only
    // "Fn", nothing remains to show and the record is dropped. A missing mask reads as 0, and a
    // stored "custom":false does not stop the record from being custom.
    const std::array cases = {
        Case{"keeps its id", R"({"id":" custom_3 ","label":"⌘ A","keyCode":0,"modifiers":256,"custom":false})",
             expectedKeyboard("custom_3", 0, 256, "⌘ A")},
        Case{"placeholder id renewed", R"({"id":"custom","label":"⌘ A","keyCode":0,"modifiers":256})",
             expectedKeyboard(kNowId, 0, 256, "⌘ A")},
        Case{"missing id renewed", R"({"label":"⌘ A","keyCode":0,"modifiers":256})",
             expectedKeyboard(kNowId, 0, 256, "⌘ A")},
        Case{"bare modifier gets its side", R"({"id":"c1","label":"Control","keyCode":59,"modifiers":4096})",
             expectedKeyboard("c1", 59, 4096, "左 Ctrl")},
        Case{"Control inside a label", R"({"id":"c1","label":" Control + A ","keyCode":0,"modifiers":4096})",
             expectedKeyboard("c1", 0, 4096, "Ctrl + A")},
        Case{"arrow loses an added Fn", R"({"id":"c1","label":"Fn + ⌘ + ↑","keyCode":126,"modifiers":16777472})",
             expectedKeyboard("c1", 126, 256, "⌘ + ↑")},
        Case{"arrow with only Fn in its label", R"({"id":"c1","label":"Fn","keyCode":126,"modifiers":16777216})",
             std::nullopt},
        Case{"mouse button 1", R"({"id":"c1","label":"鼠标右键","triggerType":"mouse","mouseButton":1})",
             std::nullopt},
        Case{"negative key code", R"({"id":"c1","label":"x","keyCode":-1})", std::nullopt},
        Case{"keyboard without key code", R"({"id":"c1","label":"A","modifiers":256})", std::nullopt},
        Case{"negative mask", R"({"id":"c1","label":"A","keyCode":0,"modifiers":-1})", std::nullopt},
        Case{"empty label", R"({"id":"c1","label":"  ","keyCode":0,"modifiers":256})", std::nullopt},
        Case{"unknown trigger reads as keyboard", R"({"id":"c1","label":"A","triggerType":"pedal","keyCode":0})",
             expectedKeyboard("c1", 0, 0, "A")},
    };
    for (const Case& c : cases) {
        // The preset goes first so that the element under test is not promoted to primary.
        // Promotion would replace its id and hide the id rules.
        const std::string list = std::string("[") + Config::fromPreset().toStorageJson() + "," + c.element + "]";
        const std::vector<Config> read = Config::listFromStorageJson(list, std::nullopt, kConfigNow);
        if (c.expected) {
            // Asserted, not just expected, because the next line indexes the second record.
            ASSERT_EQ(read.size(), 2u) << c.name;
            EXPECT_EQ(read[1], *c.expected) << c.name;
        } else {
            // A record that fails validation is dropped by itself; the preset before it is still
            // read.
            EXPECT_EQ(read, std::vector{Config::fromPreset()}) << c.name;
        }
    }

    // The same arrow record with a physical Fn keeps both bit and label.
    const std::vector<Config> physical = Config::listFromStorageJson(
        R"([{"id":"c1","label":"Fn + ↑","keyCode":126,"modifiers":16777216,"functionModifierIsPhysical":true}])",
        std::nullopt, kConfigNow);
    // As the only record in the list this one becomes the primary, so just the label and modifiers
    // are compared and not the id c1.
    EXPECT_EQ(physical[0].label, "Fn + ↑");
    EXPECT_EQ(physical[0].modifiers, 16777216);
}

TEST(MacosVoiceShortcut, ReadingFallsBackFromListToSingleToPreset) {
    const std::string single = R"({"id":"custom_4","label":"⌘ B","keyCode":11,"modifiers":256})";
    // The single record is normalised like a list of one: custom_4 becomes the primary id, while
    // keys and label are kept.
    Config singlePrimary = keyboard("control_option_space", 11, 256, "⌘ B");
    struct Case {
        const char* name;
        std::optional<std::string> list;
        std::optional<std::string> single;
        std::vector<Config> expected;
    };
    // Two kinds of bad list are told apart. A value of the wrong type, such as key code "11", 0.0
    // or a numeric id, rejects the whole list even when other records are good. Elements that are
    // merely invalid are skipped, and the single record is used only if none is left.
    const std::array cases = {
        Case{"nothing stored", std::nullopt, std::nullopt, {Config::fromPreset()}},
        Case{"blank texts", "  ", " \n", {Config::fromPreset()}},
        Case{"list not JSON", "[{", single, {singlePrimary}},
        Case{"list not an array", R"({"id":"x"})", single, {singlePrimary}},
        Case{"text key code spoils the whole list",
             R"([{"id":"a","label":"A","keyCode":0},{"id":"b","label":"B","keyCode":"11"}])", single,
             {singlePrimary}},
        Case{"numeric id spoils the whole list", R"([{"id":5,"label":"A","keyCode":0}])", single, {singlePrimary}},
        Case{"real key code spoils the whole list", R"([{"id":"a","label":"A","keyCode":0.0}])", single,
             {singlePrimary}},
        Case{"list without valid entries", R"([1, "x", {"label":""}])", single, {singlePrimary}},
        Case{"single unreadable too", "[]", "{oops", {Config::fromPreset()}},
        Case{"single of preset keys", std::nullopt, Config::fromPreset().toStorageJson(), {Config::fromPreset()}},
    };
    for (const Case& c : cases) {
        // Takes the text by reference so that the returned view points into the case itself. With
        // a by-value parameter it would refer to a string that is gone before the call.
        const auto view = [](const std::optional<std::string>& text) {
            return text ? std::optional<std::string_view>(*text) : std::nullopt;
        };
        EXPECT_EQ(Config::listFromStorageJson(view(c.list), view(c.single), kConfigNow), c.expected) << c.name;
    }
}

TEST(MacosVoiceShortcut, FromNativeMapValidation) {
    const Config captured = Config::fromNativeMap(
        nativeMap(Json::parse(R"({"accepted":true,"id":"custom","label":" Option ","triggerType":"keyboard",)"
                              R"("keyCode":61,"mouseButton":-1,"modifiers":2048})")),
        "custom_42");
    // The id in the map is ignored in favour of the one passed in. The label is trimmed, and key
    // code 61 turns plain Option into the right-hand one.
    EXPECT_EQ(captured, keyboard("custom_42", 61, 2048, "右 Option"));

    const Config fn = Config::fromNativeMap(
        nativeMap(Json::parse(R"({"label":"Fn + ↑","keyCode":126,"modifiers":16777216})")), "custom_1");
    // The map carries no such flag; it is set from the Fn bit in the mask. Once stored, it is what
    // keeps the Fn of this arrow shortcut on later reads.
    EXPECT_TRUE(fn.functionModifierIsPhysical);
    EXPECT_EQ(fn.label, "Fn + ↑") << "no arrow repair for a fresh capture";

    const Config button = Config::fromNativeMap(
        nativeMap(Json::parse(R"({"label":"鼠标键 4","triggerType":"mouse","keyCode":0,"mouseButton":3,"modifiers":0})")),
        "custom_2");
    EXPECT_EQ(button.triggerType, "mouse");
    EXPECT_EQ(button.mouseButton, 3);
    EXPECT_EQ(button.keyCode, 0) << "the host's key code of a mouse shortcut is kept";
    EXPECT_EQ(Config::fromNativeMap(nativeMap(Json::parse(R"({"label":"鼠标中键","triggerType":"mouse","mouseButton":2})")),
                                    "custom_3")
                  .keyCode,
              -1);

    // Each map breaks one rule. A wrongly typed mouseButton is refused even for a keyboard
    // shortcut, and the last entry is not a map at all. Decoding happens inside the expectation,
    // so a decoding failure must surface as the same FormatError.
    for (const char* map : {
             R"({"label":"A","modifiers":256})",                              // keyboard without a key code
             R"({"label":"A","keyCode":null,"modifiers":256})",                // nor with a null one
             R"({"label":"A","keyCode":-1})",
             R"({"label":"","keyCode":0})",
             R"({"keyCode":0})",
             R"({"label":"A","keyCode":0,"modifiers":-256})",
             R"({"label":"A","keyCode":"0"})",
             R"({"label":"A","keyCode":0.0})",
             R"({"label":"A","keyCode":0,"mouseButton":"x"})",
             R"({"label":"右键","triggerType":"mouse","mouseButton":1})",
             R"({"label":"键","triggerType":"mouse"})",
             "null",
         }) {
        EXPECT_THROW(Config::fromNativeMap(nativeMap(Json::parse(map)), "custom_1"), Config::FormatError) << map;
    }
    // EXPECT_THROW cannot look at the message, so the exception is caught by hand, and FAIL covers
    // the case where nothing is thrown.
    try {
        Config::fromNativeMap(nativeMap(Json::object()), "custom_1");
        FAIL() << "no format error";
    } catch (const Config::FormatError& error) {
        EXPECT_STREQ(error.what(), "Invalid macOS shortcut capture result");
    }
}

TEST(MacosVoiceShortcut, RegistrationArguments) {
    // The "preset" key is sent only for the preset's own keys. The custom flag is not part of the
    // registration arguments.
    EXPECT_EQ(registrationText(Config::fromPreset()),
              R"({"id":"control_option_space","preset":"control_option_space","triggerType":"keyboard",)"
              R"("keyCode":49,"mouseButton":-1,"modifiers":6144,"label":"⌃⌥ Space"})");

    // Having the primary id is not enough: with key code 2 the "preset" key must be missing, or
    // the arguments would name a shortcut other than the one chosen.
    Config changedPrimary = keyboard("control_option_space", 2, 256, "⌘ D");
    EXPECT_EQ(registrationText(changedPrimary),
              R"({"id":"control_option_space","triggerType":"keyboard","keyCode":2,"mouseButton":-1,)"
              R"("modifiers":256,"label":"⌘ D"})");

    // The unused key code is still sent, as -1, so both trigger types have the same set of fields.
    EXPECT_EQ(registrationText(mouse("custom_8", 3, 2048)),
              R"({"id":"custom_8","triggerType":"mouse","keyCode":-1,"mouseButton":3,"modifiers":2048,)"
              R"("label":"鼠标键 4"})");
}

}  // namespace
}  // namespace orvane::app
