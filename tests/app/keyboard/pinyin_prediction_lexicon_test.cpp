// Next-word predictions: the table's line rules, the one shared load off the
// event loop and its failure path, and which character of a text counts.
#include "app/keyboard/pinyin_prediction_lexicon.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QCoreApplication>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>

#include "app/keyboard/prediction_table.h"
#include "tests/support/recording_log_sink.h"
#include "tests/support/test_environment.h"

namespace orvane::app {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using Words = std::vector<std::string>;

// A reader that counts its calls and can hold the load until released.
class CountingReader {
public:
    // An empty optional plays the part of an asset that cannot be read.
    explicit CountingReader(std::optional<std::string> bytes) : bytes_(std::move(bytes)) {}

    // The returned function captures this object, so the reader must outlive each load that calls
    // it.
    PinyinPredictionLexicon::AssetReader reader() {
        return [this](std::string_view path) -> std::optional<std::string> {
            ++reads_;
            lastPath_ = std::string(path);
            // A promise hands out its future once, so a held reader supports a single read; a
            // second one would throw. The count and path are recorded before the wait and do not
            // depend on the release.
            if (held_) release_.get_future().wait();
            return bytes_;
        };
    }
    void hold() { held_ = true; }
    // The promise stores the release, so it also works when the worker has not reached its wait
    // yet. It may be called once.
    void release() { release_.set_value(); }
    int reads() const { return reads_.load(); }
    std::string lastPath() const { return lastPath_; }

private:
    std::optional<std::string> bytes_;
    // Atomic because the worker increments it while the test thread may read it.
    std::atomic<int> reads_ = 0;
    std::string lastPath_;  // written on the worker before the load completes
    // A plain flag, so hold() has to be called before the load starts on the worker.
    bool held_ = false;
    std::promise<void> release_;
};

// Task and flag are taken by value and live in the coroutine frame, so a task that finishes after
// its test gave up still writes to a live flag.
QCoro::Task<> markDone(QCoro::Task<> task, std::shared_ptr<bool> done) {
    co_await std::move(task);
    *done = true;
}

// Turns the event loop until every flag is set; the load runs on a worker thread.
void pumpUntilDone(const std::vector<std::shared_ptr<bool>>& flags) {
    const auto giveUpAt = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    const auto allDone = [&] { return std::all_of(flags.begin(), flags.end(), [](const auto& f) { return *f; }); };
    while (!allDone() && std::chrono::steady_clock::now() < giveUpAt) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    // A failed ASSERT returns from this helper only; after a timeout the calling test continues
    // with its own checks.
    ASSERT_TRUE(allDone()) << "prewarm did not complete";
}

// The task returned by markDone is dropped: a QCoro task starts at once and keeps running without
// its handle, so the shared flag is the only way to see it finish.
std::shared_ptr<bool> start(QCoro::Task<> task) {
    auto done = std::make_shared<bool>(false);
    markDone(std::move(task), done);
    return done;
}

// Runs an asset through the whole path, from reader to load to candidates. The reader is declared
// before the lexicon and is therefore destroyed after it.
Words loadedCandidates(std::optional<std::string> asset, std::string_view text) {
    CountingReader reader(std::move(asset));
    PinyinPredictionLexicon lexicon(reader.reader());
    pumpUntilDone({start(lexicon.prewarm())});
    return lexicon.candidates(text);
}

TEST(PredictionTableTest, LineRules) {
    const std::string asset =
        "\xEF\xBB\xBF的\t确\n"  // a byte-order mark before the first key
        "只有一个字段\n"
        "\t空键\n"
        "空\t \n"
        " \t \n"
        "的\t是\r\n"
        "的\t确\n"               // repeated: kept once
        "的\t人\t额外\t字段\n"   // extra fields ignored
        "  的  \t  们  \n"
        "\n"
        "是\t吗";                // no final newline
    // Five pairs survive: 的 with 确, 是, 人 and 们, and 是 with 吗. If the byte-order mark stayed on the
    // first key, that line would form a third key and 是 would come first for 的.
    const PredictionTable table = PredictionTable::parse(asset);
    EXPECT_THAT(table.wordsOf("的", 100), ElementsAre("确", "是", "人", "们"));
    EXPECT_THAT(table.wordsOf("是", 100), ElementsAre("吗"));
    EXPECT_THAT(table.wordsOf("空", 100), IsEmpty());
    EXPECT_THAT(table.wordsOf("只有一个字段", 100), IsEmpty());
    EXPECT_EQ(table.keyCount(), 2u);
    EXPECT_EQ(table.wordCount(), 5u);
}

TEST(PredictionTableTest, KeepsTwelveDistinctWordsPerKeyInFileOrder) {
    std::string asset = "我\t词1\n我\t词1\n";
    // 我 gets 20 distinct words and 你 gets 19, on alternating lines, so the words of a key need not
    // be adjacent. The repeated 词1 must not use up a place, or the last word kept for 我 would be
    // 词11.
    for (int i = 2; i <= 20; ++i) asset += "我\t词" + std::to_string(i) + "\n" + "你\t词" + std::to_string(i) + "\n";
    const PredictionTable table = PredictionTable::parse(asset);
    const auto kept = table.wordsOf("我", 100);
    ASSERT_EQ(kept.size(), 12u);
    EXPECT_EQ(kept.front(), "词1");
    EXPECT_EQ(kept.back(), "词12");
    EXPECT_EQ(table.wordsOf("你", 100).size(), 12u);
    // The table keeps twelve words, but the lexicon offers only the first eight of them.
    EXPECT_THAT(loadedCandidates(asset, "我"), ElementsAre("词1", "词2", "词3", "词4", "词5", "词6", "词7", "词8"));
}

TEST(PinyinPredictionLexiconTest, CandidatesFollowTheLastChineseCharacter) {
    const std::string asset =
        "好\t吗\n好\t的\n你\t好\n你\t们\n"
        "\xF0\xA0\x80\x80\t甲\n"  // U+20000, extension B
        "\xF0\xAA\x9C\x80\t乙\n"  // U+2A700, extension C
        "\xF0\xAB\xA0\xA0\t丙\n"  // U+2B820, extension E
        "\xF0\xAC\xBA\xB0\t丁\n"  // U+2CEB0, past the ranges
        "\xEF\xA4\x80\t戊\n"      // U+F900, compatibility ideograph
        "\xE3\x90\x80\t己\n"      // U+3400, extension A
        "a\t庚\n";
    CountingReader reader(asset);
    PinyinPredictionLexicon lexicon(reader.reader());
    pumpUntilDone({start(lexicon.prewarm())});
    struct Case {
        std::string text;
        Words expected;
    };
    // The lookup goes back from the end of the text to the nearest character that counts as
    // Chinese, so "你 abc  de " is answered for 你. The key "a" has a word in the asset, yet the
    // text "a" yields nothing because Latin letters are passed over.
    const std::vector<Case> cases = {
        {"你好", {"吗", "的"}},
        {"你 abc  de ", {"好", "们"}},
        {"我说\xF0\xA0\x80\x80", {"甲"}},
        {"\xF0\xAA\x9C\x80", {"乙"}},
        {"\xF0\xAB\xA0\xA0", {"丙"}},
        {"\xF0\xA0\x80\x80xyz", {"甲"}},
        {"你\xF0\xAC\xBA\xB0", {"好", "们"}},  // U+2CEB0 is no Chinese character here
        {"\xF0\xAC\xBA\xB0", {}},
        {"\xEF\xA4\x80!", {"戊"}},
        {"\xE3\x90\x80", {"己"}},
        {"你\xE5\xA5", {"好", "们"}},  // a truncated 好 is no character
        {"你\xFF", {"好", "们"}},
        {"a", {}},
        {"hello, world", {}},
        {"", {}},
        {"他", {}},  // Chinese but without an entry
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(lexicon.candidates(c.text), c.expected);
    }
}

TEST(PinyinPredictionLexiconTest, UnusableAssetsLeaveAnEmptyTableAndOneLogLine) {
    struct Case {
        std::string name;
        std::optional<std::string> asset;
        std::string logged;  // empty: nothing logged
    };
    // In the invalid case the line for 你 is well formed, but one bad line rejects the entire
    // asset. An empty asset is valid input and logs nothing.
    const std::vector<Case> cases = {
        {"missing", std::nullopt, "could not be read"},
        {"invalid UTF-8", std::string("你\t好\n\xFF\xFE\t坏\n"), "is not valid UTF-8"},
        {"empty", std::string(), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The capture is opened before the lexicon exists, so it covers both prewarm calls.
        const orvane::testing::LogCapture log;
        CountingReader reader(c.asset);
        PinyinPredictionLexicon lexicon(reader.reader());
        pumpUntilDone({start(lexicon.prewarm())});
        EXPECT_THAT(lexicon.candidates("你"), IsEmpty());
        // No retry: a later prewarm completes at once without reading again.
        pumpUntilDone({start(lexicon.prewarm())});
        EXPECT_EQ(reader.reads(), 1);
        const auto lines = log.lines();
        if (c.logged.empty()) {
            EXPECT_THAT(lines, IsEmpty());
        } else {
            // This must stop the case when the count is wrong, because the next checks index the
            // first line.
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_THAT(lines[0].message, HasSubstr(c.logged));
            EXPECT_THAT(lines[0].message, HasSubstr(std::string(PinyinPredictionLexicon::kAssetPath)));
        }
    }
}

TEST(PinyinPredictionLexiconTest, OneSharedLoadAndNothingUntilItCompletes) {
    CountingReader reader(std::string("你\t好\n"));
    // Holding comes before the first prewarm, so the worker is sure to block and both tasks have
    // to wait for the same load.
    reader.hold();
    PinyinPredictionLexicon lexicon(reader.reader());
    const auto first = start(lexicon.prewarm());
    const auto second = start(lexicon.prewarm());
    // Turning the loop gives a task that was completed too early the chance to resume. Without
    // these turns the flags could be false merely because no event had been processed.
    for (int turn = 0; turn < 20; ++turn) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    EXPECT_FALSE(*first);
    EXPECT_FALSE(*second);
    EXPECT_THAT(lexicon.candidates("你"), IsEmpty());
    reader.release();
    pumpUntilDone({first, second});
    EXPECT_EQ(reader.reads(), 1);
    // The path is read only after the load has completed, since the worker writes it without a
    // lock.
    EXPECT_EQ(reader.lastPath(), PinyinPredictionLexicon::kAssetPath);
    EXPECT_THAT(lexicon.candidates("你"), ElementsAre("好"));
}

TEST(PinyinPredictionLexiconTest, DestroyingTheLexiconDuringALoadIsSafe) {
    CountingReader reader(std::string("你\t好\n"));
    reader.hold();
    auto lexicon = std::make_unique<PinyinPredictionLexicon>(reader.reader());
    const auto waiting = start(lexicon->prewarm());
    // The load is still held here and is released only afterwards, so a destructor that waited for
    // the worker would hang. The waiting task must still finish although its lexicon is gone.
    lexicon.reset();
    reader.release();
    pumpUntilDone({waiting});
}

TEST(PinyinPredictionLexiconTest, BundleReaderReadsBelowTheResourceFolder) {
    const std::filesystem::path folder = orvane::testing::testHome() / "bundle-reader" / "Contents" / "Resources";
    const std::filesystem::path asset = folder / std::string(PinyinPredictionLexicon::kAssetPath);
    std::filesystem::create_directories(asset.parent_path());
    // The temporary stream closes at the end of this statement, so the bytes are on disk before
    // the reader opens the file.
    std::ofstream(asset, std::ios::binary) << "你\t好\n";
    const auto read = bundleAssetReader(folder.string());
    EXPECT_EQ(read(PinyinPredictionLexicon::kAssetPath), std::optional<std::string>("你\t好\n"));
    EXPECT_EQ(read("missing.tsv"), std::nullopt);
    EXPECT_EQ(read("ohos"), std::nullopt);  // a folder is no asset
}

}  // namespace
}  // namespace orvane::app
