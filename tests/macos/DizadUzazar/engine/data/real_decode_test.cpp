// Decoding on the built lexicon and context models: what users type most.
#include <algorithm>
#include <iostream>

#include <gtest/gtest.h>

#include "tests/macos/DizadUzazar/engine/data/built_engine_suite.h"

namespace orvane::engine {
namespace {

// Checks the engine's answers to common input on the built data, using one engine per suite that
// lives in the base class's static members. The parameterised class below derives from this one
// and inherits its hooks, but it is a suite of its own and so starts and stops its own engine. The
// hooks only store what prepare returned, so each test asserts prepared_ before it decodes. The
// tests then compare texts, print pages, or cancel one decode and repeat it.
class RealDecodeTest : public testing::BuiltEngineSuite {
protected:
    static void SetUpTestSuite() { startEngine("real-decode"); }
    static void TearDownTestSuite() { stopEngine(); }
};

struct Expectation {
    const char* input;
    const char* text;
    // first demands the top candidate; firstPage accepts the text anywhere among the nine
    // candidates that decode asks for by default.
    enum class Place { first, firstPage } place;
};

class RealDecodeExpectationTest : public RealDecodeTest, public ::testing::WithParamInterface<Expectation> {};

TEST_P(RealDecodeExpectationTest, FindsTheCommonAnswer) {
    ASSERT_TRUE(prepared_) << engine_->failureReason().value_or("");
    const Expectation& expected = GetParam();
    const MacOSPinyinSnapshot snapshot = decode(expected.input);
    std::cout << describe(snapshot) << "\n";
    ASSERT_FALSE(snapshot.candidates.empty());
    if (expected.place == Expectation::Place::first) {
        EXPECT_EQ(snapshot.candidates.front().text, expected.text) << describe(snapshot);
    } else {
        EXPECT_TRUE(std::any_of(snapshot.candidates.begin(), snapshot.candidates.end(),
                                [&](const auto& c) { return c.text == expected.text; }))
            << describe(snapshot);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, RealDecodeExpectationTest,
    ::testing::Values(Expectation{"nihao", "你好", Expectation::Place::first},
                      Expectation{"zhongguo", "中国", Expectation::Place::first},
                      Expectation{"woxianghuijia", "我想回家", Expectation::Place::first},
                      Expectation{"jintiantianqizhenhao", "今天天气真好", Expectation::Place::first},
                      Expectation{"zg", "中国", Expectation::Place::firstPage},
                      Expectation{"xi'an", "西安", Expectation::Place::firstPage}),
    [](const auto& info) {
        // GoogleTest takes no apostrophe in a test name, so xi'an becomes xi_an. The cast is
        // needed because std::isalpha is undefined for negative char values.
        std::string name;
        for (const char* c = info.param.input; *c; ++c) name += std::isalpha(static_cast<unsigned char>(*c)) ? *c : '_';
        return name;
    });

// Prints the first page for a wider set of inputs, for review; asserts only
// that each gives a first candidate covering every letter or a partial one.
TEST_F(RealDecodeTest, FirstPagesForReview) {
    ASSERT_TRUE(prepared_);
    for (const char* input : {"nihao", "zhongguo", "woxianghuijia", "jintiantianqizhenhao", "zg", "xi'an", "xian",
                              "beijing", "women", "wo", "shi", "nihaoma", "zhegewenti", "pengyou", "wozaijia", "bjdx",
                              "zhongg", "qingwen", "diannaoshangwang", "woaini"}) {
        const MacOSPinyinSnapshot snapshot = decode(input, 5);
        std::cout << describe(snapshot) << "\n";
        EXPECT_FALSE(snapshot.candidates.empty()) << input;
    }
}

TEST_F(RealDecodeTest, CancelledThroughTheWorkerLeavesTheEngineUsable) {
    ASSERT_TRUE(prepared_);
    int calls = 0;
    // The probe answers false 40 times and true from call 41 on, so the decode has begun its work
    // when it is told to stop.
    const auto cancelled = engine_->decode("jintiantianqizhenhao", "", 90, {}, {}, [&] { return ++calls > 40; });
    EXPECT_TRUE(cancelled.candidates.empty());
    EXPECT_EQ(decode("jintiantianqizhenhao").candidates.front().text, "今天天气真好");
}

}  // namespace
}  // namespace orvane::engine
