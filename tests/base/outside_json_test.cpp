#include "base/outside_json.h"

#include "tests/support/fuzz_fixtures.h"
#include "tests/support/thread_cpu_time.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <string>

namespace orvane::base {
namespace {

std::string nestedLists(std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

// An object of `count` keys "k0", "k1", ... holding their index.
std::string objectOfKeys(std::size_t count) {
    std::string text = "{";
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0) text += ',';
        text += "\"k" + std::to_string(i) + "\":" + std::to_string(i);
    }
    return text + "}";
}

// Past the size where keys are indexed, with repeats before and after it.
std::string manyKeysWithRepeats() {
    std::string text = R"({"k3":"early")";
    for (int i = 0; i < 40; ++i) text += ",\"k" + std::to_string(i) + "\":" + std::to_string(i);
    return text + R"(,"k39":"late","k0":"again"})";
}

// What nlohmann's own parse reads from the same text is the reference: same
// values, types, key order and repeated-key rule.
TEST(OutsideJson, ReadsWhatNlohmannReads) {
    const std::array texts = {
        std::string(R"({"b":1,"a":[true,false,null],"c":{"x":"y"}})"),
        std::string(R"({"a":1,"b":2,"a":{"n":3}})"),  // repeated key: first place, last value
        std::string("  [1, -1, 18446744073709551615, -9223372036854775808, 1.0, 1e2, 0.5]\n"),
        std::string(R"("caf\u00e9 \"q\" 中文")"),
        std::string("17"),
        std::string("[]"),
        std::string("{}"),
        manyKeysWithRepeats(),
        nestedLists(kOutsideJsonDepthLimit),
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text.substr(0, 80));
        const Json expected = Json::parse(text);
        const Json parsed = parseOutsideJson(text);
        EXPECT_EQ(parsed, expected);
        EXPECT_EQ(parsed.dump(), expected.dump());
    }
}

TEST(OutsideJson, RefusesWithReasonAndOffset) {
    struct Case {
        std::string text;
        std::size_t maximumDepth;
        std::string reason;  // part of it
        std::size_t offset;
    };
    const Case cases[] = {
        {nestedLists(kOutsideJsonDepthLimit + 1), kOutsideJsonDepthLimit, "nested deeper than 256 levels", 256},
        {R"({"a":{"b":{}}})", 2, "nested deeper than 2 levels", 10},
        {R"({"a":[1]})", 1, "nested deeper than 1 levels", 5},
        // Brackets and escaped quotes inside texts do not count.
        {R"([{"[{":"]}\"[["},[[[1]]]])", 3, "nested deeper than 3 levels", 19},
        {"", kOutsideJsonDepthLimit, "syntax error", 0},
        {"[1,]", kOutsideJsonDepthLimit, "syntax error", 4},
        {"1 2", kOutsideJsonDepthLimit, "syntax error", 3},
        {"\"\xff\"", kOutsideJsonDepthLimit, "syntax error", 2},
        {R"({"v":1e999})", kOutsideJsonDepthLimit, "number overflow", 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 80));
        try {
            (void)parseOutsideJson(c.text, {.maximumDepth = c.maximumDepth});
            ADD_FAILURE() << "accepted";
        } catch (const OutsideJsonError& error) {
            EXPECT_NE(error.reason().find(c.reason), std::string::npos) << error.reason();
            EXPECT_EQ(error.offset(), c.offset);
            EXPECT_EQ(std::string(error.what()), "JSON refused at byte " + std::to_string(c.offset) + ": " + error.reason());
        }
        EXPECT_TRUE(parseOutsideJsonOrDiscarded(c.text, {.maximumDepth = c.maximumDepth}).is_discarded());
    }
}

TEST(OutsideJson, SixtyThousandLevelsAreRefusedNotFollowed) {
    for (const std::string& text : {nestedLists(60000), std::string(60000, '[') + "1",
                                    [] {
                                        std::string objects;
                                        for (int i = 0; i < 60000; ++i) objects += "{\"a\":";
                                        return objects;
                                    }()}) {
        try {
            (void)parseOutsideJson(text);
            ADD_FAILURE() << "accepted";
        } catch (const OutsideJsonError& error) {
            EXPECT_EQ(error.reason(), "nested deeper than 256 levels");
        }
    }
}

TEST(OutsideJson, ManyKeysKeepTheirOrderInLinearTime) {
    const std::string text = objectOfKeys(160000);
    const auto start = testing::threadCpuTime();
    const Json parsed = parseOutsideJson(text);
    const auto elapsed = testing::threadCpuTime() - start;

    ASSERT_EQ(parsed.size(), 160000u);
    EXPECT_EQ(parsed.begin().key(), "k0");
    EXPECT_EQ(parsed.at("k159999"), 159999);
    EXPECT_EQ(parsed.dump(), text);
    // A sanity bound only (the measured figure is bench/base's): the quadratic
    // build took 45 s here, the linear one well under a second. Processor
    // time, which a loaded machine does not stretch as it does the wall clock.
    EXPECT_LT(elapsed, std::chrono::seconds(10));
}

TEST(OutsideJson, KeptFuzzingInputsReplay) {
    struct Expected {
        const char* file;
        const char* reason;
        std::size_t offset;
    };
    const Expected expected[] = {
        {"deep-lists.json", "nested deeper than 256 levels", 256},
        {"deep-objects.json", "nested deeper than 256 levels", 1280},
        {"deep-mixed-with-brackets-in-texts.json", "nested deeper than 256 levels", 780},
        {"number-overflow.json", "number overflow", 16},
    };
    for (const auto& file : testing::fuzzFixtures("outside_json")) {
        SCOPED_TRACE(file.filename().string());
        const std::string text = testing::readFuzzFixture(file);
        const auto known = std::find_if(std::begin(expected), std::end(expected),
                                        [&](const Expected& e) { return file.filename() == e.file; });
        try {
            // Whatever is read writes out and reads back the same.
            const Json value = parseOutsideJson(text);
            EXPECT_EQ(parseOutsideJson(compactJsonText(value)), value);
            EXPECT_EQ(known, std::end(expected)) << "accepted";
        } catch (const OutsideJsonError& error) {
            EXPECT_LE(error.offset(), text.size());
            if (known == std::end(expected)) continue;
            EXPECT_NE(error.reason().find(known->reason), std::string::npos) << error.reason();
            EXPECT_EQ(error.offset(), known->offset);
        }
    }
}

}  // namespace
}  // namespace orvane::base
