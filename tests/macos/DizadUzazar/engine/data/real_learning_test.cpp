// Learning on the built lexicon: a rarer word the user keeps choosing moves up.
#include <algorithm>

#include <gtest/gtest.h>

#include "tests/macos/DizadUzazar/engine/data/built_engine_suite.h"

namespace orvane::engine {
namespace {

const base::Instant kMorning = base::Instant::parseIso8601("2026-03-01T08:00:00Z").value();

TEST(RealLearning, ARarerCandidateChosenTwiceComesFirst) {
    testing::BuiltEngine built("real-learning");
    MacOSPinyinDecoder& engine = built.engine();
    ASSERT_TRUE(engine.prepare()) << engine.failureReason().value_or("");

    for (const char* input : {"shiyan", "jishu", "yuyan"}) {
        const auto first = engine.decode(input, "", 9, {}, {}, neverCancelled);
        ASSERT_GE(first.candidates.size(), 3u) << input;
        // The third whole-input candidate: rarer than the first two.
        const auto rare = std::find_if(first.candidates.begin() + 2, first.candidates.end(), [&](const auto& c) {
            return c.consumed == static_cast<int>(std::string(input).size());
        });
        ASSERT_NE(rare, first.candidates.end()) << input;
        const MacOSPinyinCandidate chosen = *rare;
        for (int i = 0; i < 2; ++i) engine.recordSelection(chosen.text, input, &chosen, SelectionAction::choose, kMorning);
        EXPECT_EQ(engine.decode(input, "", 9, {}, {}, neverCancelled).candidates.front().text, chosen.text) << input;
    }
}

}  // namespace
}  // namespace orvane::engine
