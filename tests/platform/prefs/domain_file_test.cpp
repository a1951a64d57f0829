// The domain file format: every type comes back as itself, and damaged files are refused whole.
#include "platform/prefs/domain_file.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "platform/prefs/file_preference_store.h"
#include "tests/support/test_environment.h"

namespace orvane::prefs {
namespace {

// Checks the preference file format from both sides: what is written must come back with the same
// type and value, and text that breaks the format must yield a problem and no values. The
// round-trip table passes through two stores on one folder, so the second knows only what the
// first put on disk. fileWithValue() and deeplyNested() feed handmade JSON straight to the
// decoder, while valueAtDepth() builds values in memory to compare the limits of encodingProblem()
// and decodeDomainFile().
struct RoundTripCase {
    const char* name;
    Value value;
};

// The inner list puts 1, 1.0 and "1" side by side, so a type lost inside a container shows up as
// well.
Dictionary nestedDictionary() {
    return Dictionary{{"count", 3},
                      {"inner", Dictionary{{"flag", false}, {"list", Array{1, 1.0, "1", Data{{1}}}}}},
                      {"empty", Dictionary{}}};
}

// The names double as preference keys and must stay unique, or a later case would overwrite an
// earlier one. Several cases differ only in type, such as "1", 1 and 1.0. The literal
// 9007199254740993.0 is 2^53 + 1, which no double can hold, so the value stored is
// 9007199254740992.
const RoundTripCase roundTripCases[] = {
    {"text", Value("hello")},
    {"text false", Value("false")},
    {"text one", Value("1")},
    {"empty text", Value("")},
    {"chinese text", Value("拼音输入法")},
    {"text with quotes and newline", Value("a\"b\\c\nd")},
    {"true", Value(true)},
    {"false", Value(false)},
    {"integer zero", Value(0)},
    {"integer one", Value(1)},
    {"int64 max", Value(std::numeric_limits<std::int64_t>::max())},
    {"int64 min", Value(std::numeric_limits<std::int64_t>::min())},
    {"double one", Value(1.0)},
    {"double tenth", Value(0.1)},
    {"double negative zero", Value(-0.0)},
    {"double max", Value(std::numeric_limits<double>::max())},
    {"double denormal", Value(std::numeric_limits<double>::denorm_min())},
    {"double 2^53+", Value(9007199254740993.0)},
    {"double infinity", Value(std::numeric_limits<double>::infinity())},
    {"double minus infinity", Value(-std::numeric_limits<double>::infinity())},
    {"empty array", Value(Array{})},
    {"mixed array", Value(Array{1, 1.0, "1", true, Array{}, Dictionary{}})},
    {"nested dictionary", Value(nestedDictionary())},
    {"data", Value(Data{{0, 1, 2, 0xff, 0, 'a'}})},
    {"empty data", Value(Data{})},
};

TEST(DomainFileTest, EveryTypeSurvivesTheFileAndAnotherStore) {
    const auto root = orvane::testing::newTestFolder("round-trip-");
    FilePreferenceStore writer(root);
    for (const auto& testCase : roundTripCases) {
        ASSERT_TRUE(writer.setValue("com.example.types", testCase.name, testCase.value)) << testCase.name;
    }
    // Has to come before the reader is used: a change that setValue has accepted may not be in the
    // file yet.
    ASSERT_TRUE(writer.synchronize("com.example.types"));
    FilePreferenceStore reader(root);  // reads only the file
    for (const auto& testCase : roundTripCases) {
        const std::optional<Value> read = reader.value("com.example.types", testCase.name);
        ASSERT_TRUE(read.has_value()) << testCase.name;
        // Compared on its own so that a failure tells a changed type from a changed value.
        EXPECT_EQ(read->type(), testCase.value.type()) << testCase.name;
        EXPECT_TRUE(identical(*read, testCase.value)) << testCase.name;  // -0.0 is not 0.0
    }
}

TEST(DomainFileTest, NanSurvivesAsADouble) {
    const std::string text = encodeDomainFile({{"nan", std::numeric_limits<double>::quiet_NaN()}});
    const DecodedDomainFile decoded = decodeDomainFile(text);
    ASSERT_TRUE(decoded.values) << decoded.problem;
    const std::optional<double> read = decoded.values->at("nan").real();
    ASSERT_TRUE(read.has_value());
    // NaN is unequal even to itself, so a comparison with == could not confirm it.
    EXPECT_TRUE(std::isnan(*read));
}

TEST(DomainFileTest, TypesThatLookAlikeStayDistinct) {
    EXPECT_NE(Value(1), Value(1.0));
    EXPECT_NE(Value("false"), Value(false));
    // "AAE=" is the Base64 text of the bytes 0 and 1, so only the type separates these two.
    EXPECT_NE(Value("AAE="), Value(Data{{0, 1}}));
    // Accessors do not convert: asking for another type gives a null pointer or nullopt, even
    // where the text reads "true".
    EXPECT_EQ(Value(1).text(), nullptr);
    EXPECT_EQ(Value(1.0).integer(), std::nullopt);
    EXPECT_EQ(Value("true").boolean(), std::nullopt);
}

// Inserts `tagged` as raw JSON under the key "k", with no escaping, so a case can supply a
// malformed value inside an otherwise valid file.
std::string fileWithValue(const std::string& tagged) {
    return R"({"format": "orvane-preferences", "version": 1, "values": {"k": )" + tagged + "}}";
}

// Wraps {"int": 1} in `depth` tagged lists; depth 2 gives {"array": [{"array": [{"int": 1}]}]}.
// The integer therefore sits at level depth + 1.
std::string deeplyNested(int depth) {
    std::string text;
    for (int i = 0; i < depth; ++i) text += R"({"array": [)";
    text += R"({"int": 1})";
    for (int i = 0; i < depth; ++i) text += "]}";
    return text;
}

// Owns its text because several cases are built from temporaries returned by fileWithValue().
struct DamagedCase {
    const char* name;
    std::string text;
};

TEST(DomainFileTest, DamagedFilesAreRefusedWhole) {
    // Each case breaks one rule. 9223372036854775808 is one more than the largest int64, and
    // "AB==" leaves nonzero bits after its single byte. In the last case the good "a" must not be
    // salvaged beside the bad "b".
    const DamagedCase cases[] = {
        {"empty", ""},
        {"truncated", R"({"format": "orvane-preferences", "version": 1, "values": {"k": {"int")"},
        {"not an object", "[]"},
        {"other format", R"({"format": "other", "version": 1, "values": {}})"},
        {"newer version", R"({"format": "orvane-preferences", "version": 2, "values": {}})"},
        {"values not an object", R"({"format": "orvane-preferences", "version": 1, "values": []})"},
        {"untagged value", fileWithValue("1")},
        {"two tags", fileWithValue(R"({"int": 1, "bool": true})")},
        {"unknown tag", fileWithValue(R"({"float": 1.5})")},
        {"string tag holding a number", fileWithValue(R"({"string": 1})")},
        {"int above 64 bits", fileWithValue(R"({"int": 9223372036854775808})")},
        {"int with a fraction", fileWithValue(R"({"int": 1.5})")},
        {"double as odd text", fileWithValue(R"({"double": "one"})")},
        {"bad base64", fileWithValue(R"({"data": "AB$="})")},
        {"non-canonical base64", fileWithValue(R"({"data": "AB=="})")},
        {"nested too deeply", fileWithValue(deeplyNested(300))},
        {"nested 30000 deep", fileWithValue(deeplyNested(30000))},
        {"one bad value among good ones",
         R"({"format": "orvane-preferences", "version": 1, "values": {"a": {"int": 1}, "b": {"nope": 1}}})"},
    };
    for (const auto& testCase : cases) {
        const DecodedDomainFile decoded = decodeDomainFile(testCase.text);
        EXPECT_FALSE(decoded.values.has_value()) << testCase.name;
        EXPECT_FALSE(decoded.problem.empty()) << testCase.name;
    }
    // The counterpart to the refusals: 200 lists put the integer at level 201, within the limit,
    // so the deeper cases fail for their depth and not for the way the text is built.
    EXPECT_TRUE(decodeDomainFile(fileWithValue(deeplyNested(200))).values.has_value());
}

// Three kinds because a depth check can treat them differently: an empty container at the last
// level has no children, so a check made only when descending into children would miss it.
enum class Innermost { integer, emptyList, emptyDictionary };

// A value `depth` levels deep: lists (or dictionaries) inside one another down
// to `innermost` at level `depth`.
Value valueAtDepth(int depth, Innermost innermost) {
    Value value = innermost == Innermost::integer     ? Value(1)
                  : innermost == Innermost::emptyList ? Value(Array{})
                                                      : Value(Dictionary{});
    // The innermost value already fills level `depth`, so depth - 1 wrappers follow. Depth 3 with
    // an integer gives [[1]], and depth 1 skips the loop.
    for (int level = depth - 1; level >= 1; --level) {
        value = innermost == Innermost::emptyDictionary ? Value(Dictionary{{"d", std::move(value)}})
                                                        : Value(Array{std::move(value)});
    }
    return value;
}

// The writer's and the reader's limits are one: the deepest value the writer
// takes reads back, and one level more is refused on either side.
TEST(DomainFileTest, WriterAndReaderShareTheDepthLimit) {
    struct Case {
        const char* name;
        int depth;
        Innermost innermost;
    };
    const Case cases[] = {
        {"integer at the limit", kMaximumValueDepth, Innermost::integer},
        {"empty list at the limit", kMaximumValueDepth, Innermost::emptyList},
        {"empty dictionary at the limit", kMaximumValueDepth, Innermost::emptyDictionary},
        {"integer one level deeper", kMaximumValueDepth + 1, Innermost::integer},
        {"empty list one level deeper", kMaximumValueDepth + 1, Innermost::emptyList},
        {"empty dictionary one level deeper", kMaximumValueDepth + 1, Innermost::emptyDictionary},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Value value = valueAtDepth(c.depth, c.innermost);
        const std::optional<std::string> writeProblem = encodingProblem("k", value);
        // Encodes even the value that encodingProblem() objects to, because the decoder needs the
        // overly deep text to refuse it on its own.
        const DecodedDomainFile decoded = decodeDomainFile(encodeDomainFile({{"k", value}}));
        if (c.depth <= kMaximumValueDepth) {
            EXPECT_EQ(writeProblem, std::nullopt);
            ASSERT_TRUE(decoded.values) << decoded.problem;
            EXPECT_EQ(decoded.values->at("k"), value);
        } else {
            // The message spells out the number, so a change to kMaximumValueDepth needs a change
            // here too.
            EXPECT_EQ(writeProblem, "the value is nested deeper than 256 levels");
            EXPECT_FALSE(decoded.values);
            EXPECT_FALSE(decoded.problem.empty());
        }
    }
}

TEST(DomainFileTest, TextsThatAreNotUtf8AreRefusedBeforeTheyReachTheFile) {
    FilePreferenceStore store(orvane::testing::newTestFolder("utf8-"));
    const std::string broken = "caf\xc3";  // a cut two-byte sequence
    EXPECT_FALSE(store.setValue("com.example.utf8", "k", broken));
    // The broken text is a dictionary key inside a list, so the check has to reach nested keys as
    // well as string values.
    EXPECT_FALSE(store.setValue("com.example.utf8", "k", Array{Dictionary{{broken, 1}}}));
    EXPECT_FALSE(store.setValue("com.example.utf8", broken, 1));
    // These three bytes would encode U+D800; they have the shape of a UTF-8 sequence, but UTF-8
    // does not allow surrogates.
    EXPECT_FALSE(store.setValue("com.example.utf8", "k", "\xed\xa0\x80"));  // a surrogate
    // None of the refused writes may linger in the store's own view either.
    EXPECT_TRUE(store.values("com.example.utf8").empty());
    // The same bytes are storable as data, and the domain stays writable.
    EXPECT_TRUE(store.setValue("com.example.utf8", "k", Data{{'c', 'a', 'f', 0xc3}}));
}

}  // namespace
}  // namespace orvane::prefs
