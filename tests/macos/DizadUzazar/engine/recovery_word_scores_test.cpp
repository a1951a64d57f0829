// Recovery's word score memo keeps the last generations and drops older ones.
#include <gtest/gtest.h>

#include <string>

#include "macos/DizadUzazar/engine/recovery/recovery_word_scores.h"

namespace orvane::engine {
namespace {

using Scores = RecoveryWordScores;

// Fills the current generation to the point where the next search cuts it.
void fillGeneration(Scores& scores, const std::string& prefix) {
    const Scores::Tables tables = scores.after(Scores::Scoring::probabilityModel, "filler");
    for (std::size_t i = 0; scores.size() < Scores::kCapacity / 2; ++i) {
        scores.store(tables, Scores::WordKey(prefix + std::to_string(i)), 0.0);
    }
}

TEST(RecoveryWordScores, AScoreLivesOneCutAndIsGoneAfterTheSecond) {
    Scores scores;
    const Scores::WordKey word("ni\x1f你\x1f" "500\x1f" "1");
    scores.store(scores.after(Scores::Scoring::probabilityModel, "我"), word, -3.5);
    fillGeneration(scores, "a");

    scores.keepWithinCapacity();  // the first generation becomes the older one
    EXPECT_EQ(scores.size(), 0u);
    const Scores::Tables afterWo = scores.after(Scores::Scoring::probabilityModel, "我");
    EXPECT_EQ(scores.find(afterWo, word), -3.5);
    EXPECT_EQ(scores.size(), 1u) << "a score found in the older generation is copied forward";
    EXPECT_EQ(scores.find(scores.after(Scores::Scoring::lexical, "我"), word), std::nullopt)
        << "lexical and model scores are kept apart";

    // Two more cuts without the word being asked for drop it.
    scores.clear();
    scores.store(scores.after(Scores::Scoring::probabilityModel, "我"), word, -3.5);
    for (const char* prefix : {"b", "c"}) {
        fillGeneration(scores, prefix);
        scores.keepWithinCapacity();
    }
    EXPECT_EQ(scores.find(scores.after(Scores::Scoring::probabilityModel, "我"), word), std::nullopt);
    // Many more cuts keep working while the dropped generations are freed.
    for (const char* prefix : {"d", "e", "f", "g"}) {
        fillGeneration(scores, prefix);
        scores.keepWithinCapacity();
    }
    scores.store(scores.after(Scores::Scoring::probabilityModel, "他"), word, -1.0);
    EXPECT_EQ(scores.find(scores.after(Scores::Scoring::probabilityModel, "他"), word), -1.0);
}

}  // namespace
}  // namespace orvane::engine
