// The prefs command against the recording store: parsing, output and errors.
#include "tools/prefs/prefs_command.h"

#include <limits>
#include <sstream>

#include <gtest/gtest.h>

#include "platform/prefs/domain_file.h"
#include "platform/prefs/recording_preference_store.h"
#include "tests/support/fuzz_fixtures.h"

namespace orvane::tools {
namespace {

using prefs::Data;
using prefs::Dictionary;
using prefs::RecordingPreferenceStore;
using prefs::Value;

// Runs the prefs command inside the test process with a store that records its calls and with
// string streams for output, then compares the exit code, the printed text and the recorded calls.
// Values to be read are put in through changeFromOutside, while values to be written are checked
// in the call list. Bad arguments must end in Usage before the store is touched; a missing key or
// an unsaved change ends in Failure.
constexpr std::size_t kMaximumDepth = prefs::kMaximumValueDepth;

struct CommandRun {
    PrefsExit exit;
    std::string out;
    std::string err;
};

// The store is the caller's, so its content and recorded calls carry over from one run to the
// next; the streams are new each time.
CommandRun run(RecordingPreferenceStore& store, std::vector<std::string> arguments) {
    std::ostringstream out;
    std::ostringstream err;
    const PrefsExit exit = runPrefsCommand(arguments, store, out, err);
    return {exit, out.str(), err.str()};
}

// The type word decides what is stored, not the look of the text: "1" becomes an integer under int
// and a double under double, and "false" stays text under string.
struct SetCase {
    const char* type;
    const char* text;
    Value expected;
};

TEST(PrefsCommandTest, SetStoresTheTypeTheCommandNames) {
    // The lowest int entry has to be parsed together with its sign, since 9223372036854775808 on
    // its own does not fit a signed 64-bit integer.
    const SetCase cases[] = {
        {"string", "false", Value("false")},
        {"string", "", Value("")},
        {"bool", "false", Value(false)},
        {"int", "1", Value(1)},
        {"int", "-9223372036854775808", Value(std::numeric_limits<std::int64_t>::min())},
        {"double", "1", Value(1.0)},
        {"double", "-2.5e-3", Value(-2.5e-3)},
        {"json", "1", Value(1)},
        {"json", "1.0", Value(1.0)},
        {"json", "\"text\"", Value("text")},
        {"json", R"({"a":[1,true,{"b":"c"}]})",
         Value(Dictionary{{"a", prefs::Array{1, true, Dictionary{{"b", "c"}}}}})},
        {"data", "AAEC", Value(Data{{0, 1, 2}})},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(std::string(testCase.type) + " " + testCase.text);
        RecordingPreferenceStore store;
        const CommandRun result = run(store, {"set", "com.example", "key", testCase.type, testCase.text});
        EXPECT_EQ(result.exit, PrefsExit::Success) << result.err;
        const RecordingPreferenceStore::Call set{RecordingPreferenceStore::Operation::Set, "com.example", "key",
                                                 testCase.expected};
        // Synchronize concerns the whole domain, so this call carries neither key nor value.
        const RecordingPreferenceStore::Call saved{RecordingPreferenceStore::Operation::Synchronize, "com.example",
                                                   "", std::nullopt};
        EXPECT_EQ(store.calls(), (std::vector{set, saved})) << "the tool exits only once the change is on disk";
    }
}

TEST(PrefsCommandTest, BadInputIsRefusedWithAMessageAndNothingIsWritten) {
    // The number cases sit just past an edge: 9223372036854775808 is one above the largest signed
    // 64-bit integer, and 18446744073709551615 is the largest unsigned one, valid JSON but too big
    // to store. Null is refused at the top and inside a list alike.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"frobnicate"},
        {"get", "com.example"},
        {"set", "com.example", "key", "int"},
        {"list"},
        {"set", "com.example", "key", "float", "1"},
        {"set", "com.example", "key", "bool", "yes"},
        {"set", "com.example", "key", "int", "1.5"},
        {"set", "com.example", "key", "int", "9223372036854775808"},
        {"set", "com.example", "key", "int", ""},
        {"set", "com.example", "key", "double", "1,5"},
        {"set", "com.example", "key", "json", "{broken"},
        {"set", "com.example", "key", "json", "null"},
        {"set", "com.example", "key", "json", "[1, null]"},
        {"set", "com.example", "key", "json", "18446744073709551615"},
        {"set", "com.example", "key", "data", "not base64"},
        {"set", "../outside", "key", "int", "1"},
        {"get", "a/b", "key"},
        {"list", ""},
    };
    for (const auto& arguments : cases) {
        SCOPED_TRACE(::testing::PrintToString(arguments));
        RecordingPreferenceStore store;
        const CommandRun result = run(store, arguments);
        EXPECT_EQ(result.exit, PrefsExit::Usage);
        EXPECT_TRUE(result.err.starts_with("prefs: ")) << result.err;
        // No call at all, not even synchronize: arguments and domain names are checked before the
        // store is used.
        EXPECT_TRUE(store.calls().empty());
    }
}

// Depth 2 gives "[[]]": one innermost empty list wrapped in the others.
std::string nestedLists(std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

TEST(PrefsCommandTest, JsonDeeperThanTheStoreTakesIsRefusedWithTheReason) {
    // One text far beyond the limit and one a single level past it, so both extreme input and the
    // exact edge are covered.
    std::vector<std::string> texts = {nestedLists(30000), nestedLists(kMaximumDepth + 1)};
    for (const auto& file : orvane::testing::fuzzFixtures("prefs_set_json")) {
        if (!file.filename().string().starts_with("deep-")) continue;  // the nesting findings
        texts.push_back(orvane::testing::readFuzzFixture(file));
    }
    for (const std::string& text : texts) {
        // Only the beginning is shown, as some of these texts are tens of thousands of characters
        // long.
        SCOPED_TRACE(text.substr(0, 40));
        RecordingPreferenceStore store;
        const CommandRun result = run(store, {"set", "com.example", "key", "json", text});
        EXPECT_EQ(result.exit, PrefsExit::Usage);
        EXPECT_TRUE(result.err.starts_with("prefs: the JSON value is refused at byte ")) << result.err;
        EXPECT_NE(result.err.find(": nested deeper than 256 levels\n"), std::string::npos) << result.err;
        EXPECT_TRUE(store.calls().empty());
    }
    RecordingPreferenceStore untouched;
    // The byte counts from zero: the 256 brackets at bytes 0 to 255 are still allowed and the next
    // one, at byte 256, is refused. Parsing stops there instead of going through all 30000.
    EXPECT_TRUE(run(untouched, {"set", "com.example", "key", "json", nestedLists(30000)})
                    .err.starts_with("prefs: the JSON value is refused at byte 256: "));

    RecordingPreferenceStore store;
    // Exactly the maximum depth is accepted, which together with the text one level deeper fixes
    // the limit from both sides.
    EXPECT_EQ(run(store, {"set", "com.example", "key", "json", nestedLists(kMaximumDepth)}).exit, PrefsExit::Success);
    ASSERT_FALSE(store.calls().empty());
    EXPECT_EQ(store.calls().front().operation, RecordingPreferenceStore::Operation::Set);
}

TEST(PrefsCommandTest, GetAndListPrintJsonThatKeepsTheTypes) {
    RecordingPreferenceStore store;
    store.changeFromOutside("com.example", "count", 1);
    store.changeFromOutside("com.example", "ratio", 1.0);
    // Text that looks like a bool; it must come out in quotes to stay distinguishable from a real
    // one.
    store.changeFromOutside("com.example", "flag", "false");
    store.changeFromOutside("com.example", "blob", Data{{0xff}});

    EXPECT_EQ(run(store, {"get", "com.example", "ratio"}).out, "1.0\n");
    EXPECT_EQ(run(store, {"get", "com.example", "flag"}).out, "\"false\"\n");
    // Keys come out sorted, not in the order they were added, and the byte 0xff appears as base64
    // in an object of its own, so it cannot be mistaken for a string.
    EXPECT_EQ(run(store, {"list", "com.example"}).out,
              "{\n  \"blob\": {\n    \"data\": \"/w==\"\n  },\n  \"count\": 1,\n  \"flag\": \"false\",\n"
              "  \"ratio\": 1.0\n}\n");
    const CommandRun missing = run(store, {"get", "com.example", "nothing"});
    // A well-formed question without an answer is a Failure, not a Usage error.
    EXPECT_EQ(missing.exit, PrefsExit::Failure);
    EXPECT_EQ(missing.err, "prefs: no value for key \"nothing\" in com.example\n");
}

// The kept input whose thirty thousand keys took the tool quadratic time:
// a compact object, its keys already in the store's order, so get prints it
// back byte for byte, and list prints a domain of as many keys in that order.
TEST(PrefsCommandTest, AnObjectOfManyKeysIsSetAndPrintedWhole) {
    const std::string text = orvane::testing::readFuzzFixture(
        orvane::testing::fuzzFixtureFolder("prefs_set_json") / "many-keys.json");
    RecordingPreferenceStore store;
    ASSERT_EQ(run(store, {"set", "com.example", "key", "json", text}).exit, PrefsExit::Success);
    EXPECT_EQ(run(store, {"get", "com.example", "key"}).out, text + "\n");

    // Copied, because the value it is taken from is a temporary that ends with this statement.
    const Dictionary entries = *store.value("com.example", "key")->dictionary();
    ASSERT_EQ(entries.size(), 30000u);
    RecordingPreferenceStore listed;
    std::string expected = "{";
    for (const auto& [key, value] : entries) {
        listed.changeFromOutside("com.many", key, value);
        // A length of one means only the opening brace is there, so the first entry gets no comma.
        // The fixed 0 relies on every value in the fixture being zero.
        expected += (expected.size() == 1 ? "\n  \"" : ",\n  \"") + key + "\": 0";
    }
    expected += "\n}\n";
    EXPECT_EQ(run(listed, {"list", "com.many"}).out, expected);
}

TEST(PrefsCommandTest, AWriteThatIsNotSavedFailsWithTheReason) {
    RecordingPreferenceStore store;
    store.failWrites("com.example", "disk full");
    const CommandRun set = run(store, {"set", "com.example", "key", "int", "1"});
    EXPECT_EQ(set.exit, PrefsExit::Failure);
    EXPECT_EQ(set.err, "prefs: the change was not saved: disk full\n");
    EXPECT_EQ(run(store, {"remove", "com.example", "key"}).exit, PrefsExit::Failure);
    // The byte 0xff never occurs in valid UTF-8. This refusal is about the key and not the disk,
    // so its reason replaces "disk full" in the message.
    const CommandRun refused = run(store, {"set", "com.example", "\xff", "int", "1"});
    EXPECT_EQ(refused.exit, PrefsExit::Failure);
    EXPECT_EQ(refused.err, "prefs: the change was not saved: the key is not valid UTF-8\n");

    // A failure the disk has since got over: the tool's synchronize saves what waited.
    store.stopFailingWrites("com.example");
    EXPECT_EQ(run(store, {"remove", "com.example", "other"}).exit, PrefsExit::Success);
    EXPECT_EQ(store.persistenceFailure("com.example"), std::nullopt);
}

}  // namespace
}  // namespace orvane::tools
