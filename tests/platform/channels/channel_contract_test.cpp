// The typed channel contracts: every argument, answer and event survives its
// own encoding with every field set (so a key written under one name and read
// under another fails here), and readings that do not match the contract say
// which key and why.
#include "platform/channels/host_channel_catalogue.h"
#include "platform/channels/input_method_channel.h"
#include "platform/channels/launch_intent_channel.h"
#include "platform/channels/macos_clipboard_channel.h"
#include "platform/channels/macos_shortcuts_channel.h"
#include "platform/channels/shortcut_map.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace orvane::channels {
namespace {

using ::testing::ElementsAre;
namespace im = input_method;
namespace sc = macos_shortcuts;
namespace li = launch_intent;
namespace cb = macos_clipboard;

// Checks that the channel types write and read the same keys, and that faulty input is reported
// without stopping the reading. One round-trip helper serves a table of samples, and a single test
// runs them all. The tests after it hand the decoders maps built by hand. Decoding gives both a
// value and a list of problems, so some tests compare the problems and others the values that
// stand in. The last test walks the catalogue, which leads from a channel and method name to the
// matching reader.
template <class T>
::testing::AssertionResult survivesItsEncoding(const T& sample) {
    const Value encoded = ContractCodec<T>::encode(sample);
    const Decoded<T> read = ContractCodec<T>::decode(encoded);
    // Problems are looked at before the value, since a field that could not be read holds a
    // fallback and the reason says more than a bare mismatch.
    if (!read.ok()) {
        return ::testing::AssertionFailure() << describeProblems(read.problems) << " in " << debugText(encoded);
    }
    if (!(read.value == sample)) {
        return ::testing::AssertionFailure() << "read back differently from " << debugText(encoded);
    }
    return ::testing::AssertionSuccess();
}

// The host's layout carries no "preset": the library alone sends it.
ShortcutMap fullShortcut(bool withPreset = false) {
    // The trigger is "mouse" because the decoder falls back to "keyboard", so a lost triggerType
    // shows up in the comparison.
    return {.id = "custom_7",
            .preset = withPreset ? std::optional<std::string>("control_option_space") : std::nullopt,
            .label = "⌘ K",
            .triggerType = "mouse",
            .keyCode = 40,
            .mouseButton = 3,
            .modifiers = 0x100};
}

// Every field away from its default, so that a field the decoder misses reads
// back differently.
const std::vector<std::pair<const char*, std::function<::testing::AssertionResult()>>> kSamples = {
    {"DeviceInfo", [] { return survivesItsEncoding(im::DeviceInfo{"王的 Mac", "Mac14,2", "14.5", "Apple", "store"}); }},
    {"InputMethodStatus",
     [] {
         // The flags are true because an unread one, such as "installed", falls back to false.
         // InputPreferences above goes the other way: its options fall back to true, so its sample
         // holds false.
         return survivesItsEncoding(im::InputMethodStatus{true, true, true, true, true, true, true, "/Library/x.app",
                                                          "装好了", "bundle"});
     }},
    {"InputPreferences", [] { return survivesItsEncoding(im::InputPreferences{false, false, false, false, false}); }},
    {"SchemeArguments", [] { return survivesItsEncoding(im::SchemeArguments{"double_pinyin_flypy"}); }},
    {"InputPreferenceArguments",
     [] { return survivesItsEncoding(im::InputPreferenceArguments{"chinesePunctuation", false}); }},
    {"InputPreferenceResult",
     [] { return survivesItsEncoding(im::InputPreferenceResult{true, {false, true, false, true, false}}); }},
    {"ClipboardContent",
     [] { return survivesItsEncoding(im::ClipboardContent{"image", "alt", ByteBuffer{1, 2, 255}, "image/jpeg"}); }},
    {"ClipboardWriteResult",
     [] {
         // 1 << 40 is 1099511627776, which does not fit in 32 bits, so narrowing the count on its
         // way would be noticed.
         return survivesItsEncoding(im::ClipboardWriteResult{true, std::int64_t{1} << 40, "clipboard_write_failed"});
     }},
    {"SystemPhrases",
     [] { return survivesItsEncoding(im::SystemPhrases{true, {{"我的邮箱", "yx"}, {"地址", "dz"}}, "两条"}); }},
    {"AddSystemPhraseArguments", [] { return survivesItsEncoding(im::AddSystemPhraseArguments{"我的邮箱", "yx"}); }},
    {"ShortcutMap", [] { return survivesItsEncoding(fullShortcut()); }},
    {"ShortcutList", [] { return survivesItsEncoding(sc::ShortcutList{{fullShortcut(true), fullShortcut(true)}}); }},
    {"ShortcutStatus",
     [] {
         // The nested shortcut is built without a preset, because the host's layout would drop it
         // and the comparison would fail.
         return survivesItsEncoding(sc::ShortcutStatus{true, 2, 3, {{fullShortcut(), false, 5}}, true, true, true});
     }},
    {"OverlayArguments",
     [] {
         // The values are positional and must follow the order of the fields. 0.5 has an exact
         // binary form, so it can be compared for equality.
         return survivesItsEncoding(sc::OverlayArguments{true, "done", "完成", "已复制", "你好", true, 12, 0.5, "复制",
                                                         "copy", "内建麦克风", "standup.wav", "已复制到剪贴板"});
     }},
    {"InsertTextArguments", [] { return survivesItsEncoding(sc::InsertTextArguments{"你好"}); }},
    {"InsertTextResult", [] { return survivesItsEncoding(sc::InsertTextResult{true, true, "原因", false}); }},
    {"TranslateArguments", [] { return survivesItsEncoding(sc::TranslateArguments{"你好", "en"}); }},
    {"CaptureAnswer", [] { return survivesItsEncoding(sc::CaptureAnswer{true, "录好了", fullShortcut()}); }},
    {"ShortcutPress", [] { return survivesItsEncoding(sc::ShortcutPress{"other", "custom_7", "⌘ K", true}); }},
    {"ActionArguments", [] { return survivesItsEncoding(sc::ActionArguments{"finishRecording"}); }},
    {"UrlArguments", [] { return survivesItsEncoding(li::UrlArguments{"https://downloads.invalid/x.zip"}); }},
    {"ConfigureArguments",
     [] {
         // The fourth field is itself a Value, so the sample spells out the integer width.
         return survivesItsEncoding(
             cb::ConfigureArguments{false, "http://127.0.0.1:8", "token", Value(std::int64_t{42}), "device-1"});
     }},
    {"CopyItemArguments", [] { return survivesItsEncoding(cb::CopyItemArguments{17}); }},
};

TEST(ChannelContract, EveryStructReadsBackWhatItWrote) {
    // Each check returns an AssertionResult, so a failure prints the problems and the encoded
    // value, and the loop goes on to the next type.
    for (const auto& [name, check] : kSamples) EXPECT_TRUE(check()) << name;
}

// The decoders return different types, so each case wraps its call in a function that hands back
// just the list of problems.
struct ProblemCase {
    const char* name;
    std::function<std::vector<ContractProblem>()> read;
    std::vector<ContractProblem> expected;
};

TEST(ChannelContract, ProblemsNameTheKeyAndWhatIsWrongWithIt) {
    // An empty key stands for the value as a whole, as when a string arrives where a map is due.
    // The lists are compared in order, so a decoder must report its problems in the sequence given
    // here.
    const std::vector<ProblemCase> cases = {
        {"missing", [] { return sc::InsertTextArguments::decode(ValueMap{}).problems; }, {{"text", "is missing"}}},
        {"mistyped", [] { return sc::InsertTextArguments::decode(ValueMap{{"text", 5}}).problems; },
         {{"text", "is int32, not string"}}},
        {"no map", [] { return sc::ShortcutPress::decode(Value("x")).problems; }, {{"", "is string, not map"}}},
        {"null where a text is due, none where null may stand",
         [] { return sc::OverlayArguments::decode(sc::OverlayArguments{}.encode()).problems; },
         {{"state", "is null"}, {"title", "is null"}, {"subtitle", "is null"}}},
        {"nested", [] {
             // The key is a path made of the list's name and a position counted from zero. Element
             // 0 has text for a number, which gives shortcuts[0].keyCode, and element 1 is a bare
             // 3, which gives shortcuts[1]. One bad element does not stop the reading of the next.
             return sc::ShortcutList::decode(ValueMap{{"shortcuts", ValueList{ValueMap{{"keyCode", "49"}}, Value(3)}}})
                 .problems;
         },
         {{"shortcuts[0].keyCode", "is string, not integer"}, {"shortcuts[1]", "is int32, not map"}}},
        {"a count of another kind",
         [] { return sc::ShortcutStatus::decode(ValueMap{{"registered", true}, {"registeredCount", "1"}}).problems; },
         {{"registeredCount", "is string, not integer"},
          {"total", "is missing"},
          {"shortcuts", "is missing"},
          {"nonExclusive", "is missing"},
          {"globalMonitorReady", "is missing"},
          {"requiresAccessibility", "is missing"}}},
    };
    for (const ProblemCase& c : cases) EXPECT_EQ(c.read(), c.expected) << c.name;
    // Keys are quoted, problems are joined with "; ", and an empty key is written as "the value".
    EXPECT_EQ(describeProblems({{"text", "is missing"}, {"", "is string, not map"}}),
              "\"text\" is missing; the value is string, not map");
}

// The readers' defaults stand in for what did not match; the library and the
// host rely on them.
TEST(ChannelContract, WhatDoesNotMatchTakesTheDocumentedDefaults) {
    // The false for chinesePunctuation is kept. The 0 is an integer, not a boolean, so
    // shiftTogglesLanguage takes its default of true and a problem is noted. The three absent
    // options are true as well.
    const auto preferences =
        im::InputPreferences::decode(ValueMap{{"chinesePunctuation", false}, {"shiftTogglesLanguage", 0}});
    EXPECT_EQ(preferences.value, (im::InputPreferences{true, false, true, true, true}));
    EXPECT_TRUE(preferences.hasProblemAt("shiftTogglesLanguage"));

    // The text "true" is not the boolean, so "installed" falls back to false while "enabled" is
    // still read.
    const auto status = im::InputMethodStatus::decode(ValueMap{{"installed", "true"}, {"enabled", true}});
    EXPECT_FALSE(status.value.installed) << "only the boolean true counts";
    EXPECT_TRUE(status.value.enabled);

    // A host that sends the options beside "saved" is read whole.
    const auto saved = im::InputPreferenceResult::decode(ValueMap{{"saved", true}, {"chinesePunctuation", false}});
    EXPECT_TRUE(saved.value.saved);
    EXPECT_FALSE(saved.value.preferences.chinesePunctuation);

    // A plain list of integers is accepted as bytes. 256 is too large for one byte, and it leaves
    // the whole field absent, neither wrapped to 0 nor cut out of the list.
    const auto content = im::ClipboardContent::decode(ValueMap{{"type", "image"}, {"bytes", ValueList{1, 2}}});
    EXPECT_EQ(content.value.bytes, (ByteBuffer{1, 2}));
    EXPECT_FALSE(im::ClipboardContent::decode(ValueMap{{"type", "image"}, {"bytes", ValueList{256}}}).value.bytes);

    // A fraction is cut off, so 7.9 gives 7, and text may carry one leading plus sign. A second
    // sign, trailing letters or a boolean give 0.
    const std::vector<std::pair<Value, std::int64_t>> ids = {{Value(7), 7},    {Value(7.9), 7}, {Value("+12"), 12},
                                                             {Value("++1"), 0}, {Value("1x"), 0}, {Value(true), 0}};
    for (const auto& [id, expected] : ids) {
        EXPECT_EQ(cb::CopyItemArguments::decode(ValueMap{{"id", id}}).value.id, expected) << debugText(id);
    }

    // A refusal carries a message and no shortcut, and an absent shortcut must not be read as an
    // empty one.
    const auto capture = sc::CaptureAnswer::decode(ValueMap{{"accepted", false}, {"message", "已取消"}});
    EXPECT_TRUE(capture.value.refused());
    EXPECT_FALSE(capture.value.shortcut);
    EXPECT_FALSE(sc::CaptureAnswer::decode(ValueMap{{"accepted", "false"}, {"keyCode", 40}}).value.refused())
        << "only the boolean false refuses";
}

TEST(ShortcutMapCodec, WritesEachLayoutInItsOrderAndNumberKinds) {
    const ShortcutMap shortcut = fullShortcut(true);
    const ValueMap registration = shortcut.encodeMap(ShortcutMap::Layout::registration);
    // This layout includes the preset and has the label last. Its small numbers are plain ints,
    // unlike those of the host's layout below.
    EXPECT_EQ(registration, (ValueMap{{"id", "custom_7"},
                                      {"preset", "control_option_space"},
                                      {"triggerType", "mouse"},
                                      {"keyCode", 40},
                                      {"mouseButton", 3},
                                      {"modifiers", 0x100},
                                      {"label", "⌘ K"}}));
    // Here the numbers are 64-bit even when they are as small as 3, and the label comes second.
    EXPECT_EQ(shortcut.encodeMap(ShortcutMap::Layout::host), (ValueMap{{"id", "custom_7"},
                                                                       {"label", "⌘ K"},
                                                                       {"triggerType", "mouse"},
                                                                       {"keyCode", std::int64_t{40}},
                                                                       {"mouseButton", std::int64_t{3}},
                                                                       {"modifiers", std::int64_t{0x100}}}))
        << "the host sends no preset";
    ShortcutMap large = shortcut;
    large.keyCode = std::int64_t{1} << 40;
    // A number too large for 32 bits is written as a 64-bit one, not cut down: 1 << 40 must come
    // out whole.
    EXPECT_EQ(large.encodeMap(ShortcutMap::Layout::registration).get("keyCode"), Value(std::int64_t{1} << 40));
}

TEST(ShortcutMapCodec, KeepsAbsentNumbersAbsentAndFlagsEveryOtherKind) {
    struct Case {
        // A null here means that the key is left out of the map altogether.
        Value keyCode;
        std::optional<std::int64_t> read;
        // Kept apart from the value read, because the two can go together: 7.9 is read as 7 and
        // still counts as a problem. -1 is an ordinary number, not a sign of absence.
        bool problem;
    };
    for (const Case& c : {Case{Value(), std::nullopt, false}, Case{Value(-1), -1, false},
                          Case{Value(std::int64_t{1} << 40), std::int64_t{1} << 40, false}, Case{Value(7.9), 7, true},
                          Case{Value("49"), std::nullopt, true}, Case{Value(true), std::nullopt, true}}) {
        // The capital letter is deliberate input for the last check in this loop, which runs for
        // every key code.
        ValueMap map{{"triggerType", "Mouse"}};
        if (!c.keyCode.isNull()) map.set("keyCode", c.keyCode);
        const Decoded<ShortcutMap> read = ShortcutMap::decode(map);
        EXPECT_EQ(read.value.keyCode, c.read) << debugText(c.keyCode);
        // Just the number fields count here: the unknown trigger "Mouse" is in every map, yet the
        // cases with a good or absent key code expect no problem.
        EXPECT_EQ(ShortcutMap::hasNumberProblem(read), c.problem) << debugText(c.keyCode);
        // The comparison is case-sensitive, and whatever is not "mouse" falls back to "keyboard".
        EXPECT_EQ(read.value.triggerType, "keyboard") << "only \"mouse\" itself is the mouse";
    }
}

TEST(HostChannelCatalogue, ListsEveryMethodOnceAndFindsItByChannelAndName) {
    // Pairs, not names alone, because a method is identified by its channel and its name together.
    std::set<std::pair<std::string_view, std::string_view>> seen;
    for (const MethodContract& contract : HostChannelCatalogue::all()) {
        EXPECT_TRUE(seen.insert({contract.channel, contract.name}).second) << contract.name << " listed twice";
        // An event has no answer to read, so its answer reader is null, and a method that is not
        // an event must have one.
        EXPECT_EQ(contract.readAnswer == nullptr, contract.event) << contract.name;
        // Addresses are compared, so find must return the entry held in the catalogue itself, not
        // a copy of it.
        EXPECT_EQ(HostChannelCatalogue::find(contract.channel, contract.name), &contract);
    }
    // Adding a method to the catalogue or taking one out means changing this number.
    EXPECT_EQ(seen.size(), 45u);
    EXPECT_EQ(HostChannelCatalogue::find(kInputMethodChannel, "insertTextToFocusedApp"), nullptr)
        << "a method of another channel";
    const MethodContract* pressed = HostChannelCatalogue::find(kMacosShortcutsChannel, sc::ShortcutPressed::kName);
    ASSERT_NE(pressed, nullptr);
    // This event travels from the host to the library.
    EXPECT_TRUE(pressed->fromHost);
    // The action is given, so just the other three keys are reported, in this order.
    EXPECT_THAT(pressed->readArguments(ValueMap{{"action", "voice_cleanup"}}).problems,
                ElementsAre(ContractProblem{"shortcutId", "is missing"}, ContractProblem{"label", "is missing"},
                            ContractProblem{"targetIsExternal", "is missing"}));
    // A key the reader does not know is dropped from what it writes again.
    const ValueMap withStranger{{"url", "https://x.invalid"}, {"urlToo", "https://y.invalid"}};
    // The reading keeps what it would write again, and matches compares that with a given map. The
    // extra "urlToo" is therefore no problem for the decoder, yet the comparison with the original
    // map fails.
    const ContractReading read =
        HostChannelCatalogue::find(kLaunchIntentChannel, li::OpenUrl::kName)->readArguments(withStranger);
    EXPECT_TRUE(read.problems.empty());
    EXPECT_FALSE(read.matches(withStranger));
    // Without the extra key the rewritten map equals this one, which shows that the known key
    // itself was kept.
    EXPECT_TRUE(read.matches(ValueMap{{"url", "https://x.invalid"}}));
}

}  // namespace
}  // namespace orvane::channels
