// The contribution outbox: who may contribute, which phrases, and the rules
// the file keeps after every write.
#include "macos/DizadUzazar/engine/exchange/contribution_outbox.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "base/atomic_file.h"
#include "base/json_reader.h"
#include "base/virtual_clock.h"
#include "tests/macos/DizadUzazar/engine/support/fixture_lexicon.h"
#include "tests/support/fuzz_fixtures.h"
#include "tests/support/test_environment.h"

namespace orvane::engine {
namespace {

using base::Json;
using Outcome = ContributionOutbox::Outcome;

// The syllables a reading may use in these tests. "jin" is absent on purpose, so that {"bei",
// "jin"} is refused. Entries already stored are not held to the set: those with the reading "ci"
// survive a write.
const std::set<std::string> kSyllables{"bei", "jing", "zhong", "guo", "ni", "hao", "ren"};
// In Unix milliseconds this is 1772352000000, the number the consent cases below sit on or just
// above.
const base::Instant kNow = base::Instant::parseIso8601("2026-03-01T08:00:00Z").value();
const std::vector<std::string> kBeijing{"bei", "jing"};

// Builds an entry in the stored form, so the reading is already joined with apostrophes
// ("bei'jing"), whereas record() takes the syllables separately.
Json entry(const std::string& term, const std::string& reading, const std::string& day, int uses = 1,
           const std::string& source = "constructed_phrase") {
    return Json{{"term", term}, {"reading", reading}, {"day", day}, {"uses", uses},
                {"corrections", 0}, {"source", source}, {"selection_count", 2}};
}

class ContributionOutboxTest : public ::testing::Test {
protected:
    // Static because it initializes the folder member, before the fixture is complete. Each test
    // gets a folder under its own name, emptied first, so nothing from an earlier run can count as
    // an existing outbox.
    static std::filesystem::path freshFolder() {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        auto folder = orvane::testing::testHome() / "exchange" / (std::string(test->test_suite_name()) + test->name());
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        return folder;
    }

    // Runs after the members are initialized, so the folder already exists. The default is a
    // consenting user 7 whose consent dates from time 0, before any contribution made here.
    ContributionOutboxTest() {
        configure(R"({"user_id":7,"enabled":true,"configured_ms":0})");
    }

    // Tests call this again with the same writer and expect a new outcome, so record() has to
    // consult the file on each call.
    void configure(const std::string& json) { testing::writeText(folder / "lexicon.config.json", json); }
    // The 7 is the user_id from the configuration; a test that records under another id would need
    // another path.
    std::filesystem::path outboxPath() const { return folder / "lexicon.outbox.7.json"; }
    Json outbox() const { return Json::parse(base::readWholeFile(outboxPath()).value()); }
    void writeOutbox(const Json& entries) { testing::writeText(outboxPath(), entries.dump()); }

    Outcome record(const std::string& phrase = "北京", const std::vector<std::string>& reading = kBeijing,
                   base::Instant at = kNow, int selections = 2) {
        return outboxWriter.record(phrase, reading, selections, at, kSyllables);
    }

    // Declaration order matters: members are initialized from top to bottom, and outboxWriter is
    // given both the folder and the clock.
    std::filesystem::path folder = freshFolder();
    base::VirtualClock clock{kNow};
    ContributionOutbox outboxWriter{folder, ContributionPolicy::record, clock};
};

TEST_F(ContributionOutboxTest, FirstContributionWritesACompactOwnerOnlyFileAtomically) {
    ASSERT_EQ(record(), Outcome::appended);
    // Compares the exact text, so key order and the absence of whitespace are checked too, which
    // parsing would hide.
    EXPECT_EQ(base::readWholeFile(outboxPath()).value(),
              R"([{"term":"北京","reading":"bei'jing","day":"2026-03-01","uses":1,"corrections":0,)"
              R"("source":"constructed_phrase","selection_count":2}])");
    struct stat status {};
    ASSERT_EQ(::stat(outboxPath().c_str(), &status), 0);
    // The mask removes the file type bits that st_mode also carries, leaving only the permissions.
    EXPECT_EQ(status.st_mode & 0777, 0600u);

    // The new file replaces the old one by rename: a link to the old file
    // still shows the old text, so a reader never sees a half-written outbox.
    std::filesystem::create_hard_link(outboxPath(), folder / "old-link");
    ASSERT_EQ(record("中国", {"zhong", "guo"}), Outcome::appended);
    EXPECT_EQ(Json::parse(base::readWholeFile(folder / "old-link").value()).size(), 1u);
    EXPECT_EQ(outbox().size(), 2u);
    std::vector<std::string> names;
    for (const auto& file : std::filesystem::directory_iterator(folder)) names.push_back(file.path().filename());
    // Directory iteration has no specified order. The full list also shows that no temporary file
    // stays behind after the rename.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"lexicon.config.json", "lexicon.outbox.7.json", "old-link"}));
}

TEST_F(ContributionOutboxTest, UsesCountPerDayUpToTwenty) {
    for (int i = 0; i < 3; ++i) record("北京", kBeijing, kNow, 2 + i);
    ASSERT_EQ(outbox().size(), 1u);
    EXPECT_EQ(outbox()[0]["uses"], 3);
    EXPECT_EQ(outbox()[0]["selection_count"], 2);  // the first value stays
    // 3 + 18 would be 21, so the last of these calls already meets the limit.
    for (int i = 0; i < 18; ++i) record();
    EXPECT_EQ(outbox()[0]["uses"], 20);
    // At the limit the outcome is still usesRaised, although the stored number no longer changes.
    EXPECT_EQ(record(), Outcome::usesRaised);
    EXPECT_EQ(outbox()[0]["uses"], 20);

    // Another day is another entry.
    EXPECT_EQ(record("北京", kBeijing, kNow + std::chrono::hours(24)), Outcome::appended);
    EXPECT_EQ(outbox().size(), 2u);
    // The clock still stands at kNow, so the day must come from the time passed to record().
    EXPECT_EQ(outbox()[1]["day"], "2026-03-02");
}

// The results match bringing the stored value into 0 to 20 first, then adding the new use, again
// up to 20: 19 gives 20 and -5 gives 0 + 1 = 1. Adding first would overflow on the largest signed
// value. Fractions and strings count as 0.
TEST_F(ContributionOutboxTest, AStoredCountOfAnySizeComesBackIntoRange) {
    const struct {
        const char* stored;
        int expected;
    } cases[] = {
        {"1", 2},
        {"19", 20},
        {"20", 20},
        {"9223372036854775807", 20},
        {"18446744073709551615", 20},
        {"-9223372036854775808", 1},
        {"-5", 1},
        {"1.5", 1},
        {"\"3\"", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        // Written as raw text so that each number reaches the parser exactly as spelled. The entry
        // also lacks corrections and selection_count, and is still matched.
        testing::writeText(outboxPath(), R"([{"term":"北京","reading":"bei'jing","day":"2026-03-01",)"
                                         R"("source":"constructed_phrase","uses":)" + std::string(c.stored) + "}]");
        EXPECT_EQ(record(), Outcome::usesRaised);
        EXPECT_EQ(outbox()[0]["uses"], c.expected);
    }
    // Each fixture must hold today's 北京 entry with a count that ends at 20, since the outcome has
    // to be usesRaised, not appended.
    for (const auto& file : orvane::testing::fuzzFixtures("contribution_outbox")) {
        SCOPED_TRACE(file.filename().string());
        testing::writeText(outboxPath(), orvane::testing::readFuzzFixture(file));
        EXPECT_EQ(record(), Outcome::usesRaised);
        EXPECT_EQ(outbox()[0]["uses"], 20);
    }
}

TEST_F(ContributionOutboxTest, AFullDayTakesNoNewPhraseButStillCountsUses) {
    Json entries = Json::array();
    for (int i = 0; i < 200; ++i) entries.push_back(entry("词" + std::to_string(i), "ci", "2026-03-01"));
    // With this entry the day holds 201, already past its limit, so raising its count shows that
    // an existing phrase is matched before the limit can refuse it.
    entries.push_back(entry("北京", "bei'jing", "2026-03-01"));
    writeOutbox(entries);
    EXPECT_EQ(record("中国", {"zhong", "guo"}), Outcome::dayFull);
    EXPECT_EQ(outbox().size(), 201u);
    EXPECT_EQ(record(), Outcome::usesRaised);
    EXPECT_EQ(outbox()[200]["uses"], 2);
}

TEST_F(ContributionOutboxTest, TheOldestEntriesGoPastTwoThousand) {
    Json entries = Json::array();
    // Both days lie within the 29 kept, and the new entry falls on a third day, so neither age nor
    // the daily limit interferes. Of 2001 entries only 词0, the first, has to go.
    for (int i = 0; i < 2000; ++i) entries.push_back(entry("词" + std::to_string(i), "ci", i < 100 ? "2026-02-20" : "2026-02-21"));
    writeOutbox(entries);
    ASSERT_EQ(record(), Outcome::appended);
    const Json written = outbox();
    ASSERT_EQ(written.size(), 2000u);
    EXPECT_EQ(written[0]["term"], "词1");
    EXPECT_EQ(written[1999]["term"], "北京");
}

TEST_F(ContributionOutboxTest, EntriesPastTwentyNineDaysOrFromOtherSourcesAreDropped) {
    // Now is 2026-03-01T08:00Z; 29 days earlier is 2026-01-31.
    writeOutbox(Json::array({entry("旧词", "jiu'ci", "2026-01-30"), entry("边界", "bian'jie", "2026-01-31"),
                             entry("别处", "bie'chu", "2026-02-20", 1, "typed"), Json{{"term", "无日"}},
                             entry("留下", "liu'xia", "2026-02-28")}));
    ASSERT_EQ(record(), Outcome::appended);
    std::vector<std::string> terms;
    // The range expression is the returned Json itself, so it lives as long as the loop. The
    // survivors keep their order and the new entry comes last.
    for (const auto& e : outbox()) terms.push_back(e["term"]);
    EXPECT_EQ(terms, (std::vector<std::string>{"边界", "留下", "北京"}));
}

TEST_F(ContributionOutboxTest, PhrasesThatAreNotRecorded) {
    std::string seventeen;
    // Seventeen syllables go with the seventeen characters, so the length alone is what refuses
    // this phrase.
    for (int i = 0; i < 17; ++i) seventeen += "你";
    const struct {
        std::string phrase;
        std::vector<std::string> reading;
    } cases[] = {
        {"北", {"bei"}},
        {seventeen, std::vector<std::string>(17, "ni")},
        {"北a", {"bei", "jing"}},
        {"北1", {"bei", "jing"}},
        {"北京", {"bei"}},
        {"北京", {"bei", "jin"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(record(c.phrase, c.reading), Outcome::invalidPhrase) << c.phrase;
    }
    EXPECT_FALSE(std::filesystem::exists(outboxPath()));
}

// The id becomes part of the outbox's file name, so only a positive integer is accepted: not a
// string, not 7.0, and not a value beyond the signed 64-bit range. The last case puts consent one
// millisecond after the contribution.
TEST_F(ContributionOutboxTest, OnlyAConsentingContributorWithAnIntegerIdRecords) {
    const struct {
        std::string config;
        Outcome outcome;
    } cases[] = {
        {R"({"user_id":7,"enabled":false})", Outcome::notContributing},
        {R"({"user_id":7})", Outcome::notContributing},
        {R"({"user_id":7,"enabled":"true"})", Outcome::notContributing},
        {R"({"user_id":0,"enabled":true})", Outcome::notContributing},
        {R"({"user_id":-3,"enabled":true})", Outcome::notContributing},
        {R"({"user_id":"7","enabled":true})", Outcome::notContributing},
        {R"({"user_id":"../../x","enabled":true})", Outcome::notContributing},
        {R"({"user_id":7.0,"enabled":true})", Outcome::notContributing},
        {R"({"user_id":18446744073709551615,"enabled":true})", Outcome::notContributing},
        {R"([7])", Outcome::notContributing},
        {R"({"user_id":7,"enabled":true,"configured_ms":1772352000001})", Outcome::beforeConsent},
    };
    for (const auto& c : cases) {
        configure(c.config);
        EXPECT_EQ(record(), c.outcome) << c.config;
    }
    std::filesystem::remove(folder / "lexicon.config.json");
    EXPECT_EQ(record(), Outcome::notContributing);
    // The default-constructed iterator is the end, so a distance of 0 means an empty folder: none
    // of the refused calls above left a file.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 0);

    configure(R"({"user_id":7,"enabled":true,"configured_ms":1772352000000.0})");  // exactly recordedAt
    EXPECT_EQ(record(), Outcome::appended);
}

TEST_F(ContributionOutboxTest, AnOutboxThatCannotBeReadIsLeftAloneAndTheContributionDropped) {
    // A folder in the outbox's place: opening works, reading fails (EISDIR).
    std::filesystem::create_directories(outboxPath() / "pending");
    EXPECT_EQ(record(), Outcome::outboxUnreadable);
    EXPECT_TRUE(std::filesystem::exists(outboxPath() / "pending"));

    // A link that cannot be followed fails the open with ELOOP: starting over
    // from "[]" would replace it.
    std::filesystem::remove_all(outboxPath());
    // The target is the link's own name, relative to the same folder, so the link points to
    // itself.
    std::filesystem::create_symlink(outboxPath().filename(), outboxPath());
    EXPECT_EQ(record(), Outcome::outboxUnreadable);
    // is_symlink looks at the link itself, while exists() would try to follow it and fail.
    EXPECT_TRUE(std::filesystem::is_symlink(outboxPath()));
}

TEST_F(ContributionOutboxTest, AMalformedOutboxStartsOverAndAMissingOneFromEmpty) {
    // Text that is not JSON, JSON that is not an array, and an array with a number among its
    // entries. Unlike an unreadable file, these are replaced.
    for (const char* broken : {"not json", R"({"term":"x"})", R"([{"term":"x"}, 3])"}) {
        testing::writeText(outboxPath(), broken);
        EXPECT_EQ(record(), Outcome::appended) << broken;
        EXPECT_EQ(outbox().size(), 1u) << broken;
    }
}

TEST_F(ContributionOutboxTest, SuppressedOrWithoutAFolderNothingIsWritten) {
    // The folder still holds the consenting configuration, so the policy alone stops this one.
    // Below, the policy allows recording and the missing folder stops it.
    const ContributionOutbox guarded{folder, ContributionPolicy::suppressed, clock};
    EXPECT_EQ(guarded.record("北京", kBeijing, 2, kNow, kSyllables), Outcome::suppressed);
    const ContributionOutbox homeless{std::nullopt, ContributionPolicy::record, clock};
    EXPECT_EQ(homeless.record("北京", kBeijing, 2, kNow, kSyllables), Outcome::suppressed);
    EXPECT_FALSE(std::filesystem::exists(outboxPath()));
}

// An offset can move the day: 23:59:59+08:00 is 15:59:59 UTC on the same date, but 00:30+08:00 is
// 16:30 UTC on the day before, here across a month's end.
TEST(UtcDayText, FormatsTheUtcCalendarDay) {
    EXPECT_EQ(utcDay(base::Instant::parseIso8601("2026-03-01T23:59:59+08:00").value()), "2026-03-01");
    EXPECT_EQ(utcDay(base::Instant::parseIso8601("2026-03-01T00:30:00+08:00").value()), "2026-02-28");
    EXPECT_EQ(utcDay(base::Instant::parseIso8601("2024-02-29T12:00:00Z").value()), "2024-02-29");
}

}  // namespace
}  // namespace orvane::engine
