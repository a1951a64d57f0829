// Public lexicon: the file format, the once-a-second check and the size limit.
#include "macos/DizadUzazar/engine/exchange/public_lexicon.h"

#include <gtest/gtest.h>

#include "base/virtual_clock.h"
#include "macos/DizadUzazar/engine/exchange/contribution_directory.h"
#include "macos/DizadUzazar/engine/exchange/public_lexicon_file.h"
#include "tests/macos/DizadUzazar/engine/support/fixture_lexicon.h"
#include "tests/support/test_environment.h"

namespace orvane::engine {
namespace {

using namespace std::chrono_literals;

// Parses public lexicon text, then drives PublicLexicon over a real file and a virtual clock to
// see when it checks, reads and loads. Lines hold a word, its reading and a weight, and readings
// are judged against this small syllable set. Tests in the fixture write the file with a new
// modification time, advance the clock, call refresh() and compare the words, the statistics and
// the version counter, which moves on a successful load. A last test covers how the environment
// picks the contribution folder and policy.
const std::set<std::string> kSyllables{"bei", "jing", "zhong", "guo", "ren", "ni", "hao"};

std::vector<std::string> textsOf(const std::vector<Entry>& entries) {
    std::vector<std::string> texts;
    for (const auto& entry : entries) texts.push_back(entry.text);
    return texts;
}

TEST(PublicLexiconFormat, ReadingsLineBreaksAndSkippedLines) {
    // Seven kinds of line break separate these lines: CRLF, CR, VT, FF, NEL, LS and PS. Two lines
    // are skipped without rejecting the file: 中国人 has three characters for two syllables, and "x"
    // in the reading of 你好 is not in the syllable set.
    const auto parsed = parsePublicLexicon(
        "# version=7\r\n北京\tbei jing\t10\r背景\tbei'jing\t5\v\f中国人\tzhong guo\t3\xC2\x85"
        "你好\tni hao x\t4\xE2\x80\xA8\n中国\t'zhong''guo'\t+9\xE2\x80\xA9",
        kSyllables);
    ASSERT_FALSE(parsed.rejection) << *parsed.rejection;
    // Three words remain under two keys, since 北京 and 背景 share "beijing". The key is the reading
    // without its separators.
    ASSERT_EQ(parsed.words.size(), 2u);
    const auto& beijing = parsed.words.at("beijing");
    EXPECT_EQ(textsOf(beijing), (std::vector<std::string>{"北京", "背景"}));  // file order
    EXPECT_EQ(beijing[1].syllables, (std::vector<std::string>{"bei", "jing"}));
    EXPECT_EQ(beijing[0].weight, 10);
    // A plus sign is accepted in the weight, and doubled or outer apostrophes in the reading add
    // no empty syllables.
    EXPECT_EQ(parsed.words.at("zhongguo")[0].weight, 9);
}

TEST(PublicLexiconFormat, OneBadLineRejectsTheWholeFile) {
    // These are format errors, unlike the skipped readings above: weights just outside the range
    // at 0 and 1001, a wrong number of fields, or a weight that is not plain digits.
    for (const char* bad : {"北京\tbei jing\t0", "北京\tbei jing\t1001", "北京\tbei jing\t10\textra",
                            "北京\tbei jing", "北京\tbei jing\t", "北京\tbei jing\t12a", "北京\tbei jing\t 12",
                            "北京\tbei jing\t1.5", "北京"}) {
        // The valid line comes first, so the test also shows that words already parsed are dropped
        // with the file.
        const auto parsed = parsePublicLexicon(std::string("中国\tzhong guo\t5\n") + bad + "\n", kSyllables);
        EXPECT_TRUE(parsed.rejection) << bad;
        EXPECT_TRUE(parsed.words.empty()) << bad;
    }
}

// Must be called while a test is running, because current_test_info() is null otherwise. The path
// holds the test's name without its suite, so tests sharing an area need different names. Clearing
// the folder first removes what an earlier run left behind.
std::filesystem::path freshTestFolder(const char* area) {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    auto folder = orvane::testing::testHome() / area / test->name();
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

class PublicLexiconTest : public ::testing::Test {
protected:

    // Writes the file with a modification time of its own, so reloads do not
    // depend on the file system's time granularity.
    void writeLexicon(const std::string& text, std::filesystem::file_time_type::duration age = {}) {
        testing::writeText(file(), text);
        // The stamp moves on from the previous write, not from the present time: two writes
        // without an age are stamped 1 s and 2 s after the start value.
        std::filesystem::last_write_time(file(), stamp_ += 1s + age);
    }
    std::filesystem::path file() const { return folder / PublicLexicon::fileName; }

    std::filesystem::path folder = freshTestFolder("public");
    base::VirtualClock clock;
    LearningVersion version;
    // Members are initialised in the order they are declared, so the folder, clock and version
    // used here have to stay above this line.
    PublicLexicon lexicon{folder, clock, kSyllables, version};

private:
    std::filesystem::file_time_type stamp_ = std::filesystem::file_time_type::clock::now();
};

TEST_F(PublicLexiconTest, ChecksTheFileAtMostOnceASecondOnTheSteadyClock) {
    writeLexicon("北京\tbei jing\t10\n");
    lexicon.refresh();
    EXPECT_EQ(textsOf(lexicon.words("beijing")), std::vector<std::string>{"北京"});
    EXPECT_EQ(version.current(), 1);

    writeLexicon("中国\tzhong guo\t10\n");
    // One millisecond short of the interval: the file is not even looked at, and the check count
    // stays at 1.
    clock.advanceBy(999ms);
    lexicon.refresh();
    EXPECT_EQ(lexicon.statistics().fileChecks, 1u);
    EXPECT_EQ(textsOf(lexicon.words("beijing")), std::vector<std::string>{"北京"});

    // The wall clock jumps back a day: the steady clock still moves on.
    clock.setWallTime(clock.now() - std::chrono::hours(24));
    // 999 ms + 1 ms is exactly one second since the first check, which already counts as due.
    clock.advanceBy(1ms);
    lexicon.refresh();
    EXPECT_EQ(lexicon.statistics().fileChecks, 2u);
    EXPECT_EQ(textsOf(lexicon.words("zhongguo")), std::vector<std::string>{"中国"});
    EXPECT_TRUE(lexicon.words("beijing").empty());  // replaced whole
    EXPECT_EQ(version.current(), 2);
}

TEST_F(PublicLexiconTest, AnUnchangedModificationTimeIsNotReadAgain) {
    writeLexicon("北京\tbei jing\t10\n");
    lexicon.refresh();
    const auto stamp = std::filesystem::last_write_time(file());
    testing::writeText(file(), "中国\tzhong guo\t10\n");
    // Puts the old time back on the new content. The file is checked a second time but not read,
    // so the old words remain.
    std::filesystem::last_write_time(file(), stamp);
    clock.advanceBy(1s);
    lexicon.refresh();
    EXPECT_EQ(lexicon.statistics().fileChecks, 2u);
    EXPECT_EQ(lexicon.statistics().reads, 1u);
    EXPECT_EQ(textsOf(lexicon.words("beijing")), std::vector<std::string>{"北京"});
}

TEST_F(PublicLexiconTest, TwoMebibytesAreReadOneByteMoreIsNot) {
    const std::string line = "北京\tbei jing\t10\n";
    const std::string header = "# version=1 ";
    std::string text = header + std::string(PublicLexicon::maximumFileBytes - header.size() - 1 - line.size(), 'x') + "\n" + line;
    ASSERT_EQ(text.size(), PublicLexicon::maximumFileBytes);
    writeLexicon(text);
    lexicon.refresh();
    EXPECT_EQ(lexicon.statistics().loads, 1u);
    EXPECT_EQ(textsOf(lexicon.words("beijing")), std::vector<std::string>{"北京"});

    writeLexicon("#" + text);  // valid, only one byte too long
    ASSERT_EQ(std::filesystem::file_size(file()), PublicLexicon::maximumFileBytes + 1);
    clock.advanceBy(1s);
    lexicon.refresh();
    EXPECT_EQ(lexicon.statistics().reads, 1u);  // refused by its size alone
    // A refusal by size is recorded as a rejection even though the content was not read.
    EXPECT_TRUE(lexicon.lastRejection());
    EXPECT_EQ(lexicon.statistics().loads, 1u);
    EXPECT_EQ(version.current(), 1);
}

TEST_F(PublicLexiconTest, AnInvalidFileKeepsTheOldWordsAndIsTriedAgainEachSecond) {
    writeLexicon("北京\tbei jing\t10\n");
    lexicon.refresh();
    // The first line is good, but the weight 0 in the second rejects the file, so "zhongguo" must
    // stay unknown.
    writeLexicon("中国\tzhong guo\t10\n北京\tbei jing\t0\n");
    for (int i = 0; i < 3; ++i) {
        clock.advanceBy(1s);
        lexicon.refresh();
    }
    // One read for the good file and three for the bad one: the modification time of a rejected
    // file does not stop the next attempt.
    EXPECT_EQ(lexicon.statistics().reads, 4u);
    EXPECT_EQ(version.current(), 1);
    EXPECT_EQ(textsOf(lexicon.words("beijing")), std::vector<std::string>{"北京"});
    EXPECT_TRUE(lexicon.words("zhongguo").empty());

    // Removing the file leaves the words; a file of comments only empties them.
    std::filesystem::remove(file());
    clock.advanceBy(1s);
    lexicon.refresh();
    EXPECT_FALSE(lexicon.words("beijing").empty());
    writeLexicon("# version=2\n");
    clock.advanceBy(1s);
    lexicon.refresh();
    EXPECT_TRUE(lexicon.allWords().empty());
    // The empty file counts as a load and moves the version from 1 to 2; the rejections and the
    // removal before it did not.
    EXPECT_EQ(version.current(), 2);
}

TEST_F(PublicLexiconTest, NotUtf8IsNotLoaded) {
    // The byte 0xFF cannot occur in UTF-8, and it costs the valid first line too.
    writeLexicon("北京\tbei jing\t10\n\xff\tni\t3\n");
    lexicon.refresh();
    EXPECT_EQ(lexicon.statistics().loads, 0u);
    EXPECT_TRUE(lexicon.allWords().empty());
}

TEST(ContributionDirectoryRule, EnvironmentOverridesAndTheGuard) {
    testing::FixedEnvironment environment;
    // Without HOME or an override there is no folder to name.
    EXPECT_EQ(contributionDirectory(environment), std::nullopt);
    environment.set("HOME", "/home/u");
    EXPECT_EQ(contributionDirectory(environment),
              std::filesystem::path("/home/u/Library/Application Support/VernioREVazodOzidir"));
    EXPECT_EQ(contributionPolicy(environment), ContributionPolicy::record);

    environment.set("ORVANE_PINYIN_LEARNING_SUITE", "test.learning");
    EXPECT_EQ(contributionPolicy(environment), ContributionPolicy::suppressed);
    // The learning suite is still set here, so this shows that an explicit folder turns recording
    // back on despite it.
    environment.set("ORVANE_PUBLIC_LEXICON_DIR", "/tmp/exchange");
    EXPECT_EQ(contributionPolicy(environment), ContributionPolicy::record);
    EXPECT_EQ(contributionDirectory(environment), std::filesystem::path("/tmp/exchange"));
}

}  // namespace
}  // namespace orvane::engine
