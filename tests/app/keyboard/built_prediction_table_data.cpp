// The prediction table the build wrote: the loader keeps every line, and the
// commonest characters have predictions.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <filesystem>

#include "app/keyboard/pinyin_prediction_lexicon.h"
#include "app/keyboard/prediction_table.h"
#include "base/atomic_file.h"

namespace orvane::app {
namespace {

// Checks the built table in the resource folder twice: once parsed straight from its bytes, where
// the number of words must equal the number of newlines, and once loaded through the lexicon while
// the test turns the event loop. The coroutine sets its flag through a reference after the load,
// so flag and lexicon must outlive it. Predictions are asked for only once that flag is set.
QCoro::Task<> prewarmInto(PinyinPredictionLexicon& lexicon, bool& done) {
    co_await lexicon.prewarm();
    done = true;
}

TEST(BuiltPredictionTableData, LoaderKeepsEveryLineAndCommonCharactersPredict) {
    const std::filesystem::path resources = ORVANE_HOST_RESOURCES_DIR;
    const auto bytes = base::readWholeFile(resources / std::string(PinyinPredictionLexicon::kAssetPath));
    ASSERT_TRUE(bytes) << "the build writes the table (target prediction_lexicon)";
    const auto lines = static_cast<std::size_t>(std::count(bytes->begin(), bytes->end(), '\n'));
    const PredictionTable table = PredictionTable::parse(*bytes);
    EXPECT_GT(lines, 1000u);
    // Equality needs one kept word per line: a repeated pair, a blank line or a word beyond the
    // limit per key would leave the word count below the newline count.
    EXPECT_EQ(table.wordCount(), lines);

    PinyinPredictionLexicon lexicon(bundleAssetReader(resources.string()));
    bool done = false;
    prewarmInto(lexicon, done);
    const auto giveUpAt = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done && std::chrono::steady_clock::now() < giveUpAt) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    ASSERT_TRUE(done);
    // The last text has three characters and is looked up by its final one, 我.
    for (const char* text : {"的", "我", "你", "是", "今天我"}) {
        const auto predictions = lexicon.candidates(text);
        EXPECT_EQ(predictions.size(), PinyinPredictionLexicon::kMostPredictions) << text;
    }
}

}  // namespace
}  // namespace orvane::app
