// Tolerant decoding on the built lexicon and context models: abbreviations
// mixed with full syllables, typos and doubled keys.
#include <algorithm>
#include <chrono>
#include <iostream>

#include <gtest/gtest.h>

#include "macos/DizadUzazar/engine/macos_pinyin_decoder.h"
#include "tests/macos/DizadUzazar/engine/support/fixture_lexicon.h"
#include "tests/support/test_environment.h"

namespace orvane::engine {
namespace {

using Kind = MacOSPinyinCandidate::Kind;
constexpr int kPage = 9;

class RealToleranceTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        environment_ = new testing::FixedEnvironment();
        environment_->set("ORVANE_PINYIN_RESOURCE_DIR", ORVANE_BUILT_RESOURCES_DIR);
        environment_->set("HOME", (orvane::testing::testHome() / "real-tolerance").string());
        log_ = new testing::RecordingLog();
        engine_ = new MacOSPinyinDecoder(*environment_, *log_);
        prepared_ = engine_->prepare();
    }
    static void TearDownTestSuite() {
        delete engine_;
        delete log_;
        delete environment_;
    }

    static MacOSPinyinSnapshot decode(const std::string& input, int limit = kPage) {
        return engine_->decode(input, "", limit, {}, {}, neverCancelled);
    }

    static std::string describe(const MacOSPinyinSnapshot& snapshot) {
        std::string text = snapshot.input + " ->";
        for (const auto& c : snapshot.candidates) {
            text += " " + c.text + "(" + std::to_string(static_cast<int>(c.kind)) + ")";
        }
        return text;
    }

    static inline testing::FixedEnvironment* environment_ = nullptr;
    static inline testing::RecordingLog* log_ = nullptr;
    static inline MacOSPinyinDecoder* engine_ = nullptr;
    static inline bool prepared_ = false;
};

TEST_F(RealToleranceTest, Explore) {
    ASSERT_TRUE(prepared_) << engine_->failureReason().value_or("");
    for (const char* input : {"zhangs", "beijingdx", "wmen", "zhongguor", "nihoa", "zhognguo", "nii", "yinxing",
                              "woxianghuijai", "jintiantianqizhenhoa", "womenyiqiqukanidanyingba",
                              "zhegewentiwomenxuyaohaohaoyanjiuyixai", "wozaibeijingshangdxue", "xiexienimendebnagzhu"}) {
        const auto start = std::chrono::steady_clock::now();
        const auto snapshot = decode(input);
        const auto elapsed = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        std::cout << elapsed << " ms " << describe(snapshot) << "\n";
    }
}

TEST_F(RealToleranceTest, ExploreCosts) {
    ASSERT_TRUE(prepared_);
    const std::string input = "womenyiqiqukandianyingbahaobuhoa";
    const auto time = [](const char* what, auto&& body) {
        const auto start = std::chrono::steady_clock::now();
        body();
        std::cout << what << " " << std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() << " ms\n";
    };
    time("correctedSpans x32 offsets", [&] {
        for (std::size_t y = 0; y < input.size(); ++y) engine_->correctedSpans(input.substr(y), {}, neverCancelled);
    });
    time("correctedSpans again (cached)", [&] {
        for (std::size_t y = 0; y < input.size(); ++y) engine_->correctedSpans(input.substr(y), {}, neverCancelled);
    });
    for (auto correction : {MixedCorrection::off, MixedCorrection::oneSyllable}) {
        time(correction == MixedCorrection::off ? "mixed prefix x32 plain" : "mixed prefix x32 corrected", [&] {
            for (std::size_t y = 0; y < input.size(); ++y) {
                engine_->mixedMatches(input.substr(y), {}, {8, MixedCoverage::prefix, correction}, neverCancelled);
            }
        });
    }
    using Options = RecoverySearch::Options;
    Options plain;
    time("recover plain", [&] { engine_->recover(input, {}, "", plain, neverCancelled); });
    Options longInput;
    longInput.results = Options::Results::onlyCorrections;
    longInput.spanCorrections = Options::SpanCorrections::on;
    time("recover long", [&] { engine_->recover(input, {}, "", longInput, neverCancelled); });
    longInput.mixedCorrection = MixedCorrection::oneSyllable;
    time("recover long mixed", [&] { engine_->recover(input, {}, "", longInput, neverCancelled); });
    time("decode", [&] { decode(input); });
    time("decode again", [&] { decode(input); });
    MacOSPinyinDecoder::Options neutral;
    neutral.extensions.fillNeutral();
    MacOSPinyinDecoder plainEngine(*environment_, *log_, std::move(neutral));
    ASSERT_TRUE(plainEngine.prepare());
    plainEngine.decode(input, "", 9, {}, {}, neverCancelled);
    time("decode without tolerance", [&] { plainEngine.decode(input, "", 9, {}, {}, neverCancelled); });
    time("mixed prefix x32 corrected again", [&] {
        for (std::size_t y = 0; y < input.size(); ++y) {
            engine_->mixedMatches(input.substr(y), {}, {8, MixedCoverage::prefix, MixedCorrection::oneSyllable}, neverCancelled);
        }
    });
    time("alternate", [&] { engine_->alternatePronunciations(input, {}, neverCancelled); });
    time("mixed whole", [&] { engine_->mixedMatches(input, {}, {9, MixedCoverage::wholeInput, MixedCorrection::oneSyllable}, neverCancelled); });
}

}  // namespace
}  // namespace orvane::engine
