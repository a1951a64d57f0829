// The derived cache: what a start reads instead of computing, and how a bad
// file is noticed and replaced.
#include "macos/DizadUzazar/engine/prepare/startup_cache.h"

#include <cstring>
#include <fstream>
#include <iterator>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "base/sha256.h"
#include "macos/DizadUzazar/engine/model/context_model_keys.h"
#include "tests/macos/DizadUzazar/engine/support/engine_test_fixture.h"

namespace orvane::engine {
namespace {

using testing::EngineTestFixture;
using ::testing::HasSubstr;

// Binary mode keeps the bytes as they are. A file that cannot be opened reads as an empty string.
std::string readBytes(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The stream is a temporary, so it is flushed and closed at the end of the statement and the next
// open sees all the bytes.
void writeBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Every candidate's text, kind, span and exact score: answers from the cache
// must be the answers computed without it, to the last bit.
std::string answers(const MacOSPinyinDecoder& engine) {
    std::string text;
    // The inputs mix full spellings, bare initials, a half-typed syllable, the ambiguous xian, a
    // run of two words and a spelling with a letter left out, so that more than plain lookups is
    // compared.
    for (const char* input : {"nihao", "zhongguo", "zg", "nh", "zhongg", "xian", "nihaozhongguo", "zhonguo"}) {
        text += std::string(input) + ":";
        for (const auto& candidate : engine.decode(input, "", 20, {}, {}, neverCancelled).candidates) {
            char score[32];
            // Seventeen significant digits tell any two different doubles apart, so equal text
            // means equal scores. The longest such number takes 24 characters and fits the buffer.
            std::snprintf(score, sizeof score, "%.17g", candidate.score);
            text += " " + candidate.text + "/" + std::to_string(static_cast<int>(candidate.kind)) + "/" +
                    std::to_string(candidate.consumed) + "/" + score;
        }
        text += "\n";
    }
    return text;
}

// The byte offset of a section's first byte, read from the section table.
std::size_t sectionOffset(const std::string& file, StartupCache::Section section) {
    // The section count is a 32-bit number at byte 12, and the table starts at byte 96 with 24
    // bytes per entry: tag at 0, offset at 8, size at 16. The third entry thus starts at byte 144
    // and its offset field at 152. Copying with memcpy avoids reading through a misaligned
    // pointer.
    std::uint32_t count = 0;
    std::memcpy(&count, file.data() + 12, sizeof count);
    for (std::size_t i = 0; i < count; ++i) {
        std::uint32_t tag = 0;
        std::uint64_t offset = 0;
        std::memcpy(&tag, file.data() + 96 + 24 * i, sizeof tag);
        std::memcpy(&offset, file.data() + 96 + 24 * i + 8, sizeof offset);
        if (tag == static_cast<std::uint32_t>(section)) return offset;
    }
    // ASSERT macros need a void function, so a missing section is recorded as a failure here and
    // the caller goes on with offset 0.
    ADD_FAILURE() << "no section " << static_cast<int>(section);
    return 0;
}

class StartupCacheTest : public EngineTestFixture {
protected:
    // The base fixture runs first because it sets the folders and the environment. The resources
    // are then written again in the same folder, so the environment still points at them.
    void SetUp() override {
        EngineTestFixture::SetUp();
        // Models with records, so the prefix indexes hold something.
        testing::FixtureModels models;
        models.bigram = {{bigramKey(0, U'你'), 40}, {bigramKey(U'你', U'好'), 30}, {bigramKey(U'中', U'国'), 25}};
        models.trigram = {{trigramKey(U'你', U'好', U'中'), 3}};
        resources = testing::FixtureResources::write(resources.folder, testing::standardRows(), {}, models);
    }
    std::string digest() const { return base::sha256HexOfFile(resources.database()).value(); }
    std::filesystem::path cacheFolder() const { return StartupCache::folder(home / "Library" / "Caches"); }
    // The file is named after the lexicon's digest, so it has to be worked out from the database
    // as it stands on disk.
    std::filesystem::path cachePath() const { return cacheFolder() / (digest() + ".derived"); }

    // The answers of an engine that computed everything itself.
    std::string freshAnswers() {
        auto engine = makeEngine();
        EXPECT_TRUE(engine->prepare()) << engine->failureReason().value_or("");
        // Preparing leaves a cache file behind. Removing the folder makes the next engine in the
        // test begin without one, while this engine answers from what it already holds.
        std::filesystem::remove_all(cacheFolder());
        return answers(*engine);
    }
};

TEST_F(StartupCacheTest, FirstStartWritesOneFileLaterStartsReadItAndAnswerTheSame) {
    auto first = makeEngine();
    ASSERT_TRUE(first->prepare()) << first->failureReason().value_or("");
    const std::string computed = answers(*first);
    ASSERT_TRUE(std::filesystem::exists(cachePath()));
    // The default-constructed iterator is the end of the listing, so this counts the folder's
    // entries.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(cacheFolder()), {}), 1);
    // The initials index keeps its folder to itself.
    EXPECT_EQ(indexFolderContents(), std::vector<std::string>{digest() + ".db"});
    EXPECT_TRUE(DerivedCacheFile::open(cachePath(), digest()).file.has_value());

    // The time is taken before the second engine prepares, so that a rewrite would show as a later
    // one.
    const auto written = std::filesystem::last_write_time(cachePath());
    auto second = makeEngine();
    ASSERT_TRUE(second->prepare());
    EXPECT_EQ(std::filesystem::last_write_time(cachePath()), written);  // read, not written again
    EXPECT_EQ(answers(*second), computed);
    // The inventory read back is the one the rows gave.
    EXPECT_EQ(second->syllableWeights(), first->syllableWeights());
    EXPECT_EQ(second->characterWeights(), first->characterWeights());
    EXPECT_EQ(second->characterReadings().toMap(), first->characterReadings().toMap());
    EXPECT_FALSE(second->characterReadings().empty());
    // Neither writing the cache nor reading it back may log a line on an ordinary start.
    EXPECT_TRUE(log.errors().empty());
    EXPECT_TRUE(log.infos().empty());
}

// Each way the file can go bad is noticed before anything is read from it;
// the start computes everything again, answers as without a cache and
// leaves a good file behind.
struct CacheDamage {
    const char* name;
    const char* logged;  // what the log line says of the file
    // A plain function pointer, so the lambdas below cannot capture; the foreign digest is passed
    // in for the one case that uses it.
    void (*damage)(std::string& file, const std::string& otherDigest);
};

class DamagedStartupCacheTest : public StartupCacheTest, public ::testing::WithParamInterface<CacheDamage> {};

TEST_P(DamagedStartupCacheTest, IsNeverReadAndIsWrittenAgain) {
    const std::string expected = freshAnswers();
    // freshAnswers removed the folder, so this short-lived engine writes the sound file that is
    // then damaged.
    ASSERT_TRUE(makeEngine()->prepare());
    std::string file = readBytes(cachePath());
    GetParam().damage(file, std::string(64, 'f'));
    writeBytes(cachePath(), file);

    auto engine = makeEngine();
    ASSERT_TRUE(engine->prepare()) << engine->failureReason().value_or("");
    EXPECT_EQ(answers(*engine), expected);
    // The damage is reported once, as information and not as an error, since the start recovers by
    // itself.
    ASSERT_EQ(log.infos().size(), 1u);
    EXPECT_THAT(log.infos().front(), HasSubstr(GetParam().logged));
    EXPECT_THAT(log.infos().front(), HasSubstr("rebuilding"));
    EXPECT_TRUE(DerivedCacheFile::open(cachePath(), digest()).file.has_value());
    EXPECT_TRUE(log.errors().empty());
}

// Zeroing the readings' presence bits keeps the layout sound: trusted, it
// would turn every reading away and the exact words would vanish.
void clearReadingPresence(std::string& file) {
    // The section opens with a 64-bit count, then that many 8-byte values, then 2^21 presence
    // bits, which take 262144 bytes. With a count of 3 the bits start 8 + 24 = 32 bytes in.
    const std::size_t at = sectionOffset(file, StartupCache::Section::lexiconReadings);
    std::uint64_t count = 0;
    std::memcpy(&count, file.data() + at, sizeof count);
    std::memset(file.data() + at + 8 + 8 * count, 0, (std::size_t{1} << 21) / 8);
}

// The checksum covers the bytes from 96 on. The version at byte 8 and the digest at bytes 16 to 79
// lie before that, so they are caught by checks of their own and logged in other words than a
// damaged body.
INSTANTIATE_TEST_SUITE_P(
    Damages, DamagedStartupCacheTest,
    ::testing::Values(
        CacheDamage{"Garbage", "another format", [](std::string& file, const std::string&) { file.assign(4096, 'Z'); }},
        CacheDamage{"Empty", "wrong size", [](std::string& file, const std::string&) { file.clear(); }},
        CacheDamage{"Truncated", "wrong size", [](std::string& file, const std::string&) { file.resize(file.size() / 2); }},
        CacheDamage{"Lengthened", "wrong size", [](std::string& file, const std::string&) { file += "more"; }},
        CacheDamage{"AByteChanged", "damaged", [](std::string& file, const std::string&) { clearReadingPresence(file); }},
        CacheDamage{"LastByteChanged", "damaged", [](std::string& file, const std::string&) { file.back() ^= 1; }},
        CacheDamage{"OfAnotherLexicon", "another lexicon",
                    [](std::string& file, const std::string& other) { file.replace(16, 64, other); }},
        CacheDamage{"OfAnotherFormatVersion", "another format",
                    [](std::string& file, const std::string&) { file[8] = static_cast<char>(file[8] + 1); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StartupCacheTest, AChangedModelIsIndexedAgainAndTheRestIsKept) {
    ASSERT_TRUE(makeEngine()->prepare());
    // Kept in memory because freshAnswers deletes the cache folder further down.
    const std::string before = readBytes(cachePath());
    testing::FixtureModels models;
    // One bigram count rises from 30 to 90, another record goes and the trigrams become empty. The
    // database is untouched, so its digest and the cache path stay the same.
    models.bigram = {{bigramKey(0, U'你'), 4}, {bigramKey(U'你', U'好'), 90}};
    testing::writeContextModels(resources.folder, models);
    const std::string expected = freshAnswers();

    auto engine = makeEngine();
    ASSERT_TRUE(engine->prepare());
    auto reopened = makeEngine();
    ASSERT_TRUE(reopened->prepare());
    EXPECT_EQ(answers(*engine), expected);
    EXPECT_EQ(answers(*reopened), expected);
    const std::string after = readBytes(cachePath());
    EXPECT_NE(after, before);
    using Section = StartupCache::Section;
    const auto cached = DerivedCacheFile::open(cachePath(), digest());
    ASSERT_TRUE(cached.file);
    // Cuts one section's bytes out of a whole file: the offset comes from sectionOffset, the size
    // from 16 bytes into the same table entry.
    const auto section = [&](const std::string& file, Section which) {
        const std::size_t at = sectionOffset(file, which);
        std::uint64_t size = 0;
        for (std::size_t i = 0;; ++i) {
            std::uint32_t tag = 0;
            std::memcpy(&tag, file.data() + 96 + 24 * i, sizeof tag);
            if (tag == static_cast<std::uint32_t>(which)) {
                std::memcpy(&size, file.data() + 96 + 24 * i + 16, sizeof size);
                break;
            }
        }
        return file.substr(at, size);
    };
    // Weights and readings derive from the lexicon rows and must match byte for byte; the bigram
    // prefixes derive from the changed model and must differ.
    EXPECT_EQ(section(after, Section::inventoryWeights), section(before, Section::inventoryWeights));
    EXPECT_EQ(section(after, Section::characterReadings), section(before, Section::characterReadings));
    EXPECT_NE(section(after, Section::bigramPrefixes), section(before, Section::bigramPrefixes));
}

TEST_F(StartupCacheTest, AnUnwritableFolderOnlyCostsTheCache) {
    const std::string expected = freshAnswers();
    // This works only after freshAnswers has removed the real folder. With a plain file at that
    // path, the cache folder cannot be created.
    testing::writeText(cacheFolder(), "a file where the folder should be");

    auto engine = makeEngine();
    // Preparing must still succeed, with the same answers; the lost cache shows only as an error
    // in the log.
    ASSERT_TRUE(engine->prepare()) << engine->failureReason().value_or("");
    EXPECT_EQ(answers(*engine), expected);
    ASSERT_FALSE(log.errors().empty());
    EXPECT_THAT(log.errors().back(), HasSubstr("derived cache"));
}

// The layout's own checks, below the engine: a file whose checksum is right
// but whose section table points outside is still refused.
TEST(DerivedCacheFileTest, SectionsRoundTripAndABrokenTableIsRefused) {
    const auto folder = orvane::testing::testHome() / "engine" / "DerivedCacheFileTest";
    std::filesystem::create_directories(folder);
    const std::string source(64, 'a');
    DerivedCacheWriter writer;
    writer.add(7, "seven");
    // The explicit length keeps the leading zero byte, where a plain literal would end at once and
    // give an empty section. The size check of 6 below relies on it.
    writer.add(3, std::string("\0three", 6));
    std::string bytes = writer.contents(source);
    writeBytes(folder / "good", bytes);
    const auto good = DerivedCacheFile::open(folder / "good", source);
    ASSERT_TRUE(good.file);
    const auto seven = good.file->section(7);
    ASSERT_TRUE(seven);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(seven->data()), seven->size()), "seven");
    EXPECT_EQ(good.file->section(3)->size(), 6u);
    // A tag that was never added gives an empty result.
    EXPECT_FALSE(good.file->section(4));
    EXPECT_EQ(DerivedCacheFile::open(folder / "good", std::string(64, 'b')).fault, DerivedCacheFault::otherSource);
    EXPECT_EQ(DerivedCacheFile::open(folder / "missing", source).fault, DerivedCacheFault::unreadable);

    const std::uint64_t outside = bytes.size();
    // This overwrites the offset field of the first table entry, at byte 104, with the file's
    // size, which is the first position past its end.
    std::memcpy(bytes.data() + 96 + 8, &outside, sizeof outside);
    const std::uint64_t checksum =
        checksum64(std::as_bytes(std::span<const char>(bytes.data() + 96, bytes.size() - 96)));
    // The table is part of what the checksum at byte 88 covers. Without storing a fresh one, the
    // file would be refused for its checksum and the table check would not be reached.
    std::memcpy(bytes.data() + 88, &checksum, sizeof checksum);
    writeBytes(folder / "broken", bytes);
    EXPECT_EQ(DerivedCacheFile::open(folder / "broken", source).fault, DerivedCacheFault::badSections);
}

// Every byte counts, whether it falls in a whole 32-byte block, a trailing
// word or the last few bytes.
TEST(DerivedCacheFileTest, ChecksumSeesAChangeInEveryByte) {
    // Lengths up to 72 take in two whole 32-byte blocks and every kind of remainder: 45 is one
    // block, one 8-byte word and 5 single bytes.
    for (std::size_t length = 1; length <= 72; ++length) {
        std::string bytes(length, '\0');
        for (std::size_t i = 0; i < length; ++i) bytes[i] = static_cast<char>(i * 7 + length);
        const std::uint64_t original = checksum64(std::as_bytes(std::span<const char>(bytes)));
        for (std::size_t i = 0; i < length; ++i) {
            std::string changed = bytes;
            // Flipping one bit always changes the byte, whatever its value.
            changed[i] = static_cast<char>(changed[i] ^ 0x10);
            EXPECT_NE(checksum64(std::as_bytes(std::span<const char>(changed))), original)
                << "length " << length << " byte " << i;
        }
    }
}

}  // namespace
}  // namespace orvane::engine
