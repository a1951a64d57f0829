// The whole road from resources to ranked candidates in three figures: the lexicon's
// weights, the context models and decode on the development set's first 1,000 sentences.
// A resource build that lost its corpus or a scoring change that costs accuracy shows
// here. The engine is deterministic, so the figures only move when the code or the
// resources do; a change that trades some top-1 on purpose lowers the floors with it.
#include <gtest/gtest.h>

#include <fstream>

#include "bench/accuracy/accuracy_run.h"
#include "bench/accuracy/eval_set.h"
#include "bench/accuracy/typed_item_set.h"
#include "tools/pinyin_decode/engine_session.h"

namespace orvane::tools {
namespace {

TEST(DevelopmentSetAccuracy, FirstThousandSentencesStayAboveTheirFloors) {
    if (!ORVANE_RESOURCES_COUNTED_FROM_CORPUS) GTEST_SKIP() << "the resources were built without a corpus";
    std::ifstream file(ORVANE_DEVELOPMENT_SET, std::ios::binary);
    if (!file) GTEST_SKIP() << "no development set at " << ORVANE_DEVELOPMENT_SET;
    const auto sample = selectSample(readEvalSet(file).sentences, 1000);
    ASSERT_EQ(sample.size(), 1000u);

    // Exactly typed letters, as the open engines' figures were measured.
    EngineSession session(ORVANE_BUILT_RESOURCES_DIR, EngineSession::TolerantStages::off);
    ASSERT_EQ(session.prepare(), std::nullopt);
    const AccuracyFigures f = runAccuracy(sample, session.decodeFunction(), {}).tally.figures();

    // Measured when written: 0.731, 0.845 and 0.946; the best open engine's figures on
    // the set are 0.714, 0.828 and 0.943.
    EXPECT_GE(AccuracyFigures::rate(f.top1, f.segments), 0.72);
    EXPECT_GE(AccuracyFigures::rate(f.top5, f.segments), 0.835);
    EXPECT_GE(AccuracyFigures::rate(f.charactersRight, f.characters), 0.944);
}

// Abbreviated and mistyped segments, decoded as the input method decodes them (with the
// tolerant stages). Measured when written: abbreviations 0.233 and 0.349, one slip 0.324
// and 0.348; with the corpus's phrases in the lexicon 0.247 and 0.376, 0.326 and 0.349;
// the best open engines get 0.387 / 0.427 and 0.033 / 0.041.
TEST(DevelopmentSetAccuracy, TypedItemSetsStayAboveTheirFloors) {
    if (!ORVANE_RESOURCES_COUNTED_FROM_CORPUS) GTEST_SKIP() << "the resources were built without a corpus";
    struct Floor {
        const char* path;
        double top1;
        double top5;
    };
    EngineSession session(ORVANE_BUILT_RESOURCES_DIR, EngineSession::TolerantStages::on);
    ASSERT_EQ(session.prepare(), std::nullopt);
    for (const Floor& floor : {Floor{ORVANE_ABBREVIATION_SET, 0.24, 0.37}, Floor{ORVANE_TYPO_SET, 0.32, 0.345}}) {
        std::ifstream file(floor.path, std::ios::binary);
        if (!file) GTEST_SKIP() << "no item set at " << floor.path;
        const auto reading = readTypedItemSet(file);
        ASSERT_EQ(reading.problems, std::vector<std::string>{}) << floor.path;
        ASSERT_EQ(reading.items.size(), 1500u) << floor.path;
        const AccuracyFigures f =
            runItemAccuracy(reading.items, session.decodeFunction(), ItemTyping::asTyped, 90).tally.figures();
        EXPECT_GE(AccuracyFigures::rate(f.top1, f.segments), floor.top1) << floor.path;
        EXPECT_GE(AccuracyFigures::rate(f.top5, f.segments), floor.top5) << floor.path;
    }
}

// Read news: long sentences of written Chinese, with numbers spelt in characters, decoded
// as the input method decodes them. The first 500 in the set's sample order keep the run
// short; the whole set measured 0.405 top-1 before the corpus's numbers were spelt in
// characters and 0.427 after, 0.440 with context models that lean less on character
// pairs and the news counted twice in the lexicon, 0.4465 with the language model's word
// pairs as phrase rows (the best open engine: 0.460). These
// 500 measured 0.382 and 0.486 before, then 0.410 and 0.510.
TEST(DevelopmentSetAccuracy, ReadNewsStaysAboveItsFloor) {
    if (!ORVANE_RESOURCES_COUNTED_FROM_CORPUS) GTEST_SKIP() << "the resources were built without a corpus";
    std::ifstream file(ORVANE_READ_NEWS_SET, std::ios::binary);
    if (!file) GTEST_SKIP() << "no read-news set at " << ORVANE_READ_NEWS_SET;
    const auto sample = selectSample(readEvalSet(file).sentences, 500);
    ASSERT_EQ(sample.size(), 500u);

    EngineSession session(ORVANE_BUILT_RESOURCES_DIR, EngineSession::TolerantStages::on);
    ASSERT_EQ(session.prepare(), std::nullopt);
    const AccuracyFigures f = runAccuracy(sample, session.decodeFunction(), {}).tally.figures();
    // Measured when written: 0.418 and 0.514.
    EXPECT_GE(AccuracyFigures::rate(f.top1, f.segments), 0.41);
    EXPECT_GE(AccuracyFigures::rate(f.top5, f.segments), 0.51);
}

}  // namespace
}  // namespace orvane::tools
