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

}  // namespace
}  // namespace orvane::engine
