// An engine on the resources the builders made, and a test base that
// prepares one for a whole suite.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "macos/DizadUzazar/engine/macos_pinyin_decoder.h"
#include "tests/macos/DizadUzazar/engine/support/fixture_lexicon.h"
#include "tests/support/test_environment.h"

namespace orvane::engine::testing {

// The built lexicon and context models, with a HOME of its own under the
// test home so that learning and indexes stay apart per suite.
class BuiltEngine {
public:
    explicit BuiltEngine(std::string_view homeName, MacOSPinyinDecoder::Options options = {})
        : environment_({{"ORVANE_PINYIN_RESOURCE_DIR", ORVANE_BUILT_RESOURCES_DIR},
                        {"HOME", (orvane::testing::testHome() / homeName).string()}}),
          engine_(environment_, log_, std::move(options)) {}

    MacOSPinyinDecoder& engine() { return engine_; }
    // For a second engine on the same resources and HOME.
    const FixedEnvironment& environment() const { return environment_; }

private:
    FixedEnvironment environment_;
    RecordingLog log_;
    MacOSPinyinDecoder engine_;
};

// Preparing reads the whole lexicon, so a suite prepares its engine once:
// SetUpTestSuite calls startEngine, TearDownTestSuite stopEngine.
class BuiltEngineSuite : public ::testing::Test {
protected:
    static constexpr int kPage = 9;

    static void startEngine(std::string_view homeName, MacOSPinyinDecoder::Options options = {}) {
        built_ = std::make_unique<BuiltEngine>(homeName, std::move(options));
        engine_ = &built_->engine();
        prepared_ = engine_->prepare();
    }
    static void stopEngine() {
        engine_ = nullptr;
        built_.reset();
    }

    static MacOSPinyinSnapshot decode(const std::string& input, int limit = kPage) {
        return engine_->decode(input, "", limit, {}, {}, neverCancelled);
    }

    // The candidates with their kinds, for failure messages.
    static std::string describe(const MacOSPinyinSnapshot& snapshot) {
        std::string text = snapshot.input + " ->";
        for (const auto& c : snapshot.candidates) {
            text += " " + c.text + "(" + std::to_string(static_cast<int>(c.kind)) + ")";
        }
        return text;
    }

    static inline std::unique_ptr<BuiltEngine> built_;
    static inline MacOSPinyinDecoder* engine_ = nullptr;  // built_'s
    static inline bool prepared_ = false;
};

}  // namespace orvane::engine::testing
