// Corpus and lexicon input, source balance, the written files and determinism.
#include <gtest/gtest.h>

#include <lzma.h>
#include <sqlite3.h>

#include <fstream>
#include <map>

#include "base/atomic_file.h"
#include "macos/DizadUzazar/engine/model/context_model_keys.h"
#include "macos/DizadUzazar/engine/model/context_model_loader.h"
#include "tests/support/test_environment.h"
#include "tools/context_models/context_model_builder.h"
#include "tools/context_models/context_model_writer.h"
#include "tools/corpus/corpus_source.h"
#include "tools/corpus/source_weights.h"

namespace orvane::tools {
namespace {

using engine::bigramKey;

// Makes one complete xz stream in memory, so the tests need no binary fixtures.
std::string compressXz(std::string_view text) {
    // Sized to liblzma's worst case, since the compressed length is not known beforehand; the
    // resize below cuts off the unused zero bytes, which would otherwise follow the stream.
    std::string out(lzma_stream_buffer_bound(text.size()), '\0');
    std::size_t written = 0;
    const lzma_ret result = lzma_easy_buffer_encode(
        6, LZMA_CHECK_CRC64, nullptr, reinterpret_cast<const std::uint8_t*>(text.data()), text.size(),
        reinterpret_cast<std::uint8_t*>(out.data()), &written, out.size());
    EXPECT_EQ(result, LZMA_OK);
    out.resize(written);
    return out;
}

// Creates missing parent folders and replaces an earlier file. The stream is a temporary, so the
// contents are flushed and the file closed before the function returns.
void writeFile(const std::filesystem::path& path, std::string_view contents) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << contents;
}

// A file that cannot be read gives the 9-byte text "(missing)", which is too short for the size
// check in the determinism test. Two missing files therefore cannot pass there as equal.
std::string readFile(const std::filesystem::path& path) { return base::readWholeFile(path).value_or("(missing)"); }

// Allows comparison with a literal whatever the record order. A repeated key would keep its first
// count only, so order and duplicates need tests of their own.
std::map<std::uint64_t, std::uint32_t> asMap(const CountRecords& records) { return {records.begin(), records.end()}; }

// Counts are scaled by reference size over counted size. Passing the input's own weighted
// character count makes that factor 1 and leaves the counts raw.
NormalisationOptions rawCounts(double characters) {
    NormalisationOptions options;
    options.referenceCharacters = characters;
    return options;
}

TEST(Xz, DecodesConcatenatedStreamsAndRejectsDamage) {
    const std::string first = "你好，世界\n";
    const std::string second = "我们\n";
    // Two streams back to back are a valid xz file, so decoding must go on after the end of the
    // first.
    EXPECT_EQ(decompressXz(compressXz(first) + compressXz(second)), first + second);

    std::string damaged = compressXz(first);
    // XOR with a non-zero value is certain to change the byte, so the input really is damaged.
    damaged[damaged.size() / 2] ^= 0x55;
    EXPECT_THROW(decompressXz(damaged), std::runtime_error);
    const std::string whole = compressXz(first);
    // Cuts into the stream footer: all the text is still present in compressed form, yet an
    // unfinished stream must be refused.
    EXPECT_THROW(decompressXz(whole.substr(0, whole.size() - 4)), std::runtime_error);
    EXPECT_THROW(decompressXz("plain text"), std::runtime_error);
}

TEST(CorpusCounting, ReadsPlainAndXzSourcesInNameOrder) {
    const auto folder = testing::testHome() / "corpus";
    writeFile(folder / "b_chat.txt.xz", compressXz("你好\n你好！\n"));
    writeFile(folder / "a_news.txt", "世界\n");
    // A name with a leading dot is passed over, which the count of two sources below confirms.
    writeFile(folder / ".hidden.txt", "不算\n");
    const auto sources = listCorpusSources(folder);
    ASSERT_EQ(sources.size(), 2u);
    // The names come without .txt or .txt.xz, and sorted: a_news is first although it was written
    // second.
    EXPECT_EQ(sources[0].name, "a_news");
    EXPECT_EQ(sources[1].name, "b_chat");

    const BuiltCounts built = countCorpus(folder, {}, rawCounts(6));
    // 世界 gives 2 characters and 你好 twice gives 4; the "！" and the line breaks are not counted. As
    // this equals the reference of 6, the expected bigrams are plain occurrences.
    EXPECT_EQ(built.weightedCharacters, 6);
    EXPECT_EQ(asMap(built.tables.bigram), (std::map<std::uint64_t, std::uint32_t>{
                                              {bigramKey(0, U'世'), 1}, {bigramKey(U'世', U'界'), 1},
                                              {bigramKey(0, U'你'), 2}, {bigramKey(U'你', U'好'), 2}}));
}

TEST(CorpusCounting, FailsClearlyOnAnEmptyFolderOrABrokenFile) {
    const auto folder = testing::testHome() / "empty";
    std::filesystem::create_directories(folder);
    // A folder without sources is an error, not an empty set of counts.
    EXPECT_THROW(countCorpus(folder, {}, {}), std::runtime_error);
    writeFile(folder / "broken.txt.xz", "not xz");
    try {
        countCorpus(folder, {}, {});
        ADD_FAILURE() << "a broken xz file was counted";
    } catch (const std::runtime_error& error) {
        // The message must name the file, since a corpus folder may hold many.
        EXPECT_NE(std::string(error.what()).find("broken.txt.xz"), std::string::npos) << error.what();
    }
}

TEST(SourceBalance, WeightsThenCapsAnyOneSourceShare) {
    const std::vector<SourceSize> sizes{{"news", 200}, {"reviews", 600}, {"chat", 100}, {"sms", 100}};
    // With neither weights nor a cap, every source keeps factor 1, however unequal the sizes.
    EXPECT_EQ(balanceFactors(sizes, {}), (std::vector<double>{1, 1, 1, 1}));
    // A source without a weight of its own counts as 1.
    EXPECT_EQ(balanceFactors(sizes, {{{"news", 0.5}}, std::nullopt}), (std::vector<double>{0.5, 1, 1, 1}));

    // reviews (600 of 1000) is capped at 40 %: the other 400 are then 60 % of 666.7.
    const auto factors = balanceFactors(sizes, {{}, 0.4});
    // The share is measured after balancing. Here reviews shrinks to about 266.7 of 666.7, a
    // factor of about 0.444, while news and the others stay whole.
    double total = 0;
    for (std::size_t i = 0; i < sizes.size(); ++i) total += factors[i] * sizes[i].characters;
    EXPECT_NEAR(factors[1] * 600 / total, 0.4, 1e-12);
    EXPECT_EQ(factors[0], 1);
    EXPECT_EQ(factors[2], 1);

    // Capping one source can push another over the cap: both end at the cap.
    const std::vector<SourceSize> two{{"a", 500}, {"b", 300}, {"c", 100}, {"d", 100}};
    // Capping a alone leaves 500 in the other sources and a total of about 714, of which b's 300
    // is 42 %. With both capped, c and d's 200 must be the remaining 40 % of 500, so a and b each
    // end at 150: factors 0.3 and 0.5.
    const auto both = balanceFactors(two, {{}, 0.3});
    const double sum = both[0] * 500 + both[1] * 300 + 100 + 100;
    EXPECT_NEAR(both[0] * 500 / sum, 0.3, 1e-12);
    EXPECT_NEAR(both[1] * 300 / sum, 0.3, 1e-12);

    // A cap must be above 0 and no more than 1, and a weight must not be negative; each is refused
    // instead of being clamped.
    EXPECT_THROW(balanceFactors(sizes, {{}, 0.0}), std::invalid_argument);
    EXPECT_THROW(balanceFactors(sizes, {{}, 1.5}), std::invalid_argument);
    EXPECT_THROW(balanceFactors(sizes, {{{"news", -1}}, std::nullopt}), std::invalid_argument);
}

TEST(SourceBalance, ReadsNameEqualsFactorAndRejectsTheRest) {
    SourceBalance balance;
    balance.addWeight("subtitles_dgk=8.5");
    // Zero is a valid weight, unlike the negative one refused below.
    balance.addWeight("news=0");
    EXPECT_EQ(balance.weights, (std::map<std::string, double>{{"news", 0}, {"subtitles_dgk", 8.5}}));
    // "2x" starts with a valid number, so the whole text has to be consumed. "nan" does parse as a
    // number, but it is false in every comparison and so needs a check that does not merely ask
    // whether it is below zero.
    for (const char* bad : {"news", "=2", "news=", "news=2x", "news=-1", "news=nan"}) {
        EXPECT_THROW(balance.addWeight(bad), std::invalid_argument) << bad;
    }
}

TEST(LexiconCounting, EachWordCountsItsWeightInPseudoOccurrences) {
    const auto path = testing::testHome() / "lexicon.db";
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    // The rows after 你 cover the edges: weights of 0 and -2 add nothing, the K of K歌 is dropped so
    // that 歌 starts its own run, and a NULL word is skipped despite its weight of 9.
    const char* setup =
        "CREATE TABLE entries(pinyin TEXT, syllable_lengths TEXT, word TEXT, weight INTEGER);"
        "INSERT INTO entries VALUES ('nihao', '2,3', '你好', 3), ('ni', '2', '你', 1),"
        " ('nimen', '2,3', '你们', 0), ('huai', '4', '坏', -2), ('ka', '2', 'K歌', 2), ('x', '1', NULL, 9);";
    ASSERT_EQ(sqlite3_exec(db, setup, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);

    // 你好 x3 (6 characters), 你 x1, 歌 x2: 9 weighted characters.
    const BuiltCounts built = countLexicon(path, rawCounts(9));
    EXPECT_EQ(built.weightedCharacters, 9);
    // 你 starts a run 3 times in 你好 and once alone, hence 4.
    EXPECT_EQ(asMap(built.tables.bigram), (std::map<std::uint64_t, std::uint32_t>{
                                              {bigramKey(0, U'你'), 4}, {bigramKey(U'你', U'好'), 3},
                                              {bigramKey(0, U'歌'), 2}}));

    EXPECT_THROW(countLexicon(testing::testHome() / "missing.db", {}), std::runtime_error);
}

TEST(ContextModelFiles, WrittenFilesLoadAndHaveExactSizes) {
    CountTables tables;
    tables.bigram = {{bigramKey(0, U'你'), 5}, {bigramKey(U'你', U'好'), 0xFFFFFFFFu}};
    // Already in file order: fourgram keys are sorted as signed numbers, so the one with the top
    // bit set is negative and comes before 1.
    tables.fourgram = {{0x8000000000000000ull, 1}, {1, 2}};
    const auto folder = testing::testHome() / "Resources";
    writeContextModels(folder, tables, {"corpus", rawCounts(1e8)});

    // A 10-byte header, then 12 bytes per record: 8 for the key and 4 for the count. An empty
    // table is still written, as the header alone.
    EXPECT_EQ(std::filesystem::file_size(folder / "t9_context_bigram.t9ctx"), 10u + 12 * 2);
    EXPECT_EQ(std::filesystem::file_size(folder / "t9_context_trigram.t9ctx"), 10u);
    EXPECT_EQ(std::filesystem::file_size(folder / "t9_context_fourgram.t9ctx"), 10u + 12 * 2);
    // Fixes the layout byte by byte: the 6-byte tag, the record count in 4 bytes, the key and the
    // count, all with the high byte first. The explicit length of 22 is needed because the literal
    // contains zero bytes, where a plain C string would end.
    EXPECT_EQ(serialiseCountTable("T9BG01", {{0x0102030405060708ull, 0x0A0B0C0Du}}),
              std::string("T9BG01\0\0\0\1\1\2\3\4\5\6\7\x08\x0A\x0B\x0C\x0D", 22));

    const engine::ContextModelTables loaded = engine::loadContextModels(folder);
    // The largest 32-bit count must come back as a positive number, not as -1.
    EXPECT_EQ(loaded.bigram.count(bigramKey(U'你', U'好'), engine::KeyOrder::unsignedKeys), 4294967295.0);
    // The lookup must use the order the table was sorted in, so fourgrams are asked for with
    // signed keys and bigrams with unsigned ones.
    EXPECT_EQ(loaded.fourgram.count(0x8000000000000000ull, engine::KeyOrder::signedKeys), 1);
    EXPECT_EQ(loaded.fourgram.count(1, engine::KeyOrder::signedKeys), 2);
}

TEST(ContextModelFiles, SameCorpusGivesTheSameBytes) {
    const auto corpus = testing::testHome() / "corpus";
    std::string text;
    for (int i = 0; i < 2000; ++i) text += "今天天气很好，我们一起去公园散步吧。第" + std::to_string(i) + "次\n";
    writeFile(corpus / "chat.txt.xz", compressXz(text));
    writeFile(corpus / "news.txt", "新闻联播现在开始\n");
    // Both kinds of balancing take part: news is halved to 4 characters, and chat, with 18 Han
    // characters in each of 2000 lines, is far over the 90 % cap. Any instability in the factors
    // would thus reach the bytes.
    const SourceBalance balance{{{"news", 0.5}}, 0.9};
    for (const char* run : {"first", "second"}) {
        writeContextModels(testing::testHome() / run, countCorpus(corpus, balance, {}).tables, {"corpus", rawCounts(1e8)});
    }
    for (const char* model : {"bigram", "trigram", "fourgram"}) {
        for (const char* extension : {".t9ctx", ".version"}) {
            const std::string name = std::string("t9_context_") + model + extension;
            const std::string first = readFile(testing::testHome() / "first" / name);
            // More than the bare 10-byte header, so two empty tables or two missing files cannot
            // pass as identical.
            EXPECT_GT(first.size(), 10u) << name;
            EXPECT_EQ(first, readFile(testing::testHome() / "second" / name)) << name;
        }
    }
}

}  // namespace
}  // namespace orvane::tools
