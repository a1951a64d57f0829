// The monthly usage ledger: entries, window, decoding faults, snapshots, and
// the serial updates LocalStore runs after each history load and save.
#include <gtest/gtest.h>

#include <cstdint>

#include "app/services/store/history_list.h"
#include "app/services/usage/monthly_usage_ledger.h"
#include "base/qt/shared_promise.h"
#include "base/sha256.h"
#include "platform/prefs/recording_preference_store.h"
#include "tests/app/services/store/local_store_fixture.h"

namespace orvane::app {
namespace {

using base::Json;
using Entry = MonthlyUsageLedger::Entry;

// Local noon of a day (Asia/Shanghai, UTC+8).
base::Instant localNoon(const char* date) {
    // Noon at +08:00 is 04:00 UTC on the same date, so the day and month agree in both zones.
    return base::Instant::parseIso8601(std::string(date) + "T12:00:00+08:00").value();
}

// Apart from its time the record keeps the values of dictation(): provider "cloud-asr", 5
// characters and 1000 ms.
DictationHistory recordAt(std::string id, const char* date) {
    DictationHistory record = dictation(std::move(id), 0);
    record.createdAt = localNoon(date);
    return record;
}

// These tests use the ledger by itself, without a LocalStore. Time and zone are passed into add
// and snapshot, so now_ and calendar_ alone decide which months count.
class MonthlyUsageLedgerTest : public ::testing::Test {
protected:
    // The ledger files entries under the SHA-256 of the record id, so the plain id is hashed
    // before comparing. A missing month and a missing entry both give nullopt.
    std::optional<Entry> entryOf(const MonthlyUsageLedger& ledger, const std::string& month, const std::string& id) {
        for (const auto& [name, entries] : ledger.months()) {
            if (name != month) continue;
            for (const auto& [digest, entry] : entries) {
                if (digest == base::sha256Hex(id)) return entry;
            }
        }
        return std::nullopt;
    }
    // Keeps the ledger's own order, so comparing the result checks the order of the months as well
    // as their names.
    std::vector<std::string> monthsOf(const MonthlyUsageLedger& ledger) {
        std::vector<std::string> names;
        for (const auto& month : ledger.months()) names.push_back(month.first);
        return names;
    }

    base::LocalCalendar calendar_{QTimeZone("Asia/Shanghai")};
    base::Instant now_ = localNoon("2025-03-15");
};

TEST_F(MonthlyUsageLedgerTest, ARecordWithBothFiguresGivesRateAndSavedTime) {
    DictationHistory record = recordAt("r1", "2025-03-02");
    record.audioDurationMs = 4200;
    record.sourceTextChars = 30;
    record.aiProcessed = true;
    MonthlyUsageLedger ledger;
    ledger.add({record}, now_, calendar_);
    // An entry is four numbers: whether the record counts as a recording, its milliseconds, its
    // characters, and the AI flag, which is 1 for yes and -1 for unknown.
    EXPECT_EQ(entryOf(ledger, "2025-03", "r1"), (Entry{1, 4200, 30, 1}));

    const MonthlyUsageSnapshot snapshot = ledger.snapshot(now_, calendar_);
    EXPECT_TRUE(snapshot.loaded);
    EXPECT_EQ(snapshot.recordCount, 1);
    EXPECT_EQ(snapshot.recordedChars(), 30);
    EXPECT_EQ(snapshot.recordedDurationMs(), 4200);
    // 30 characters in 4200 ms is 30 * 60000 / 4200 = 428.57 a minute, rounded to 429.
    EXPECT_EQ(snapshot.charsPerMinute(), 429);
    // Each character is taken as 1000 ms of typing: 30 * 1000 - 4200 = 25800.
    EXPECT_EQ(snapshot.estimatedSavedDurationMs(), 25800);
    EXPECT_EQ(snapshot.aiProcessedCount, 1);
    EXPECT_EQ(snapshot.aiKnownCount, 1);
}

TEST_F(MonthlyUsageLedgerTest, WhichRecordsCountAndWhichAreNeverStored) {
    // Makes a record with no characters, no duration and a provider that does not mark a
    // recording, so the AI flag is the only thing left that could earn it an entry.
    const auto uncounted = [&](std::string id, std::optional<bool> ai) {
        DictationHistory record = recordAt(std::move(id), "2025-03-03");
        record.sourceTextChars = 0;
        record.audioDurationMs.reset();
        record.provider = "cloud";
        record.aiProcessed = ai;
        return record;
    };
    DictationHistory keyboard = recordAt("keyboard", "2025-03-03");
    // This record has characters and a duration, so only its provider can keep it out. The match
    // has to ignore case and surrounding spaces.
    keyboard.provider = "  App-Voice-Input ";
    DictationHistory keyboardProfile = recordAt("profile", "2025-03-03");
    // The provider here is still "cloud-asr", so the profile name alone excludes the record.
    keyboardProfile.profileName = "键盘输入";
    DictationHistory translation = uncounted("translation", std::nullopt);
    translation.provider = "cloud-translation";
    translation.sourceTextChars = 9;
    DictationHistory asr = uncounted("asr", std::nullopt);
    asr.provider = "local-ASR";

    MonthlyUsageLedger ledger;
    ledger.add({uncounted("ai-only", true), uncounted("plain", false), keyboard, keyboardProfile, translation, asr},
               now_, calendar_);
    // A true AI flag is enough for an entry even when the record is no recording. The false flag
    // of "plain" is not.
    EXPECT_EQ(entryOf(ledger, "2025-03", "ai-only"), (Entry{0, 0, 0, 1}));
    EXPECT_EQ(entryOf(ledger, "2025-03", "plain"), std::nullopt);
    EXPECT_EQ(entryOf(ledger, "2025-03", "keyboard"), std::nullopt);
    EXPECT_EQ(entryOf(ledger, "2025-03", "profile"), std::nullopt);
    // The nine characters are kept, but the leading 0 says this is no recording.
    EXPECT_EQ(entryOf(ledger, "2025-03", "translation"), (Entry{0, 0, 9, -1}));
    // The provider makes this a recording whatever the case of its letters, even with both figures
    // missing.
    EXPECT_EQ(entryOf(ledger, "2025-03", "asr"), (Entry{1, 0, 0, -1}));

    const MonthlyUsageSnapshot snapshot = ledger.snapshot(now_, calendar_);
    // Three entries are stored, but only "asr" counts as a recording. It has no characters and no
    // duration, so the totals below are unknown (nullopt), and the translation's nine characters
    // do not fill the gap.
    EXPECT_EQ(snapshot.recordCount, 1);
    EXPECT_EQ(snapshot.aiProcessedCount, 1);
    EXPECT_TRUE(snapshot.hasMissingChars);
    EXPECT_TRUE(snapshot.hasMissingDuration);
    EXPECT_TRUE(snapshot.hasUnknownAiFlag);
    EXPECT_EQ(snapshot.recordedChars(), std::nullopt);
    EXPECT_EQ(snapshot.charsPerMinute(), std::nullopt);
}

TEST_F(MonthlyUsageLedgerTest, TheWindowIsTwelveMonthsAndOldMonthsFallOut) {
    // decode is given no time, so it cannot tell which months are old. Dropping 2024-03 is left to
    // the add below.
    MonthlyUsageLedger ledger = MonthlyUsageLedger::decode(
        R"({"version":1,"months":{"2024-03":{"x":[1,1,1,1]},"2024-04":{"y":[1,1,1,1]}}})");
    // With now in March 2025 the twelve months run from 2024-04 to 2025-03. That takes in 1 April
    // 2024 and leaves out 31 March 2024 and 1 April 2025.
    ledger.add({recordAt("april", "2024-04-01"), recordAt("march", "2024-03-31"), recordAt("future", "2025-04-01")},
               now_, calendar_);
    EXPECT_EQ(monthsOf(ledger), (std::vector<std::string>{"2024-04"}));
    EXPECT_TRUE(entryOf(ledger, "2024-04", "april"));

    // Local time decides the month: 16:30 UTC on 31 March is April in UTC+8.
    MonthlyUsageLedger local;
    DictationHistory lateMarchUtc = dictation("late", 0);
    // Eight hours on, this is 00:30 on 1 March local time, so the record belongs to 2025-03 and
    // not to 2025-02.
    lateMarchUtc.createdAt = base::Instant::parseIso8601("2025-02-28T16:30:00Z").value();
    local.add({lateMarchUtc}, now_, calendar_);
    EXPECT_EQ(monthsOf(local), (std::vector<std::string>{"2025-03"}));
}

TEST_F(MonthlyUsageLedgerTest, EntriesOnlyGrowAndKeepTheirPlace) {
    DictationHistory first = recordAt("a", "2025-03-01");
    DictationHistory longer = first;
    longer.audioDurationMs = 9000;
    longer.sourceTextChars = 1;
    MonthlyUsageLedger ledger;
    // The record "a" comes three times and ends as one entry that holds the larger of each figure:
    // 1000 and 9000 ms give 9000, 5 and 1 characters give 5.
    ledger.add({first, recordAt("b", "2025-03-01"), first, longer}, now_, calendar_);
    EXPECT_EQ(entryOf(ledger, "2025-03", "a"), (Entry{1, 9000, 5, -1}));
    const Json encoded = Json::parse(ledger.encode());
    EXPECT_EQ(encoded["version"], 1);
    EXPECT_EQ(encoded["months"]["2025-03"].size(), 2u);
    // The hash of "a" begins with ca and that of "b" with 3e, so sorting by key would put "b"
    // first. Finding "a" here shows that entries stay in the order they were added.
    EXPECT_EQ(encoded["months"]["2025-03"].begin().key(), base::sha256Hex("a"));
}

TEST_F(MonthlyUsageLedgerTest, DecodingSkipsFaultyPartsAndKeepsTheRest) {
    // The text has no version and is still read. A badly formed month name or a month that is not
    // an object drops that month, while a faulty entry drops only itself.
    const MonthlyUsageLedger ledger = MonthlyUsageLedger::decode(R"({"months":{
        "2025-1": {"a":[1,1,1,1]},
        "2025-01": "not an object",
        "2025-02": {"five":[1,2,3,4,5], "text":[1,"2",3,4], "real":[1,2.9,3,-1]},
        "2025-03": {"b":[1,2,3,0]}}})");
    EXPECT_EQ(monthsOf(ledger), (std::vector<std::string>{"2025-02", "2025-03"}));
    EXPECT_EQ(entryOf(ledger, "2025-02", "five"), std::nullopt);
    EXPECT_EQ(ledger.months()[0].second.size(), 1u);
    // The one entry left is "real": its 2.9 is cut to 2, not rounded to 3.
    EXPECT_EQ(ledger.months()[0].second[0].second, (Entry{1, 2, 3, -1}));
    EXPECT_EQ(ledger.months()[1].second.size(), 1u);
    // Text that is not JSON, or has no object of months, gives an empty ledger and no exception.
    for (const char* nothing : {"", "not json", "[]", R"({"months":[]})"}) {
        EXPECT_TRUE(MonthlyUsageLedger::decode(std::string(nothing)).months().empty()) << nothing;
    }
}

TEST_F(MonthlyUsageLedgerTest, FiguresFromAnOutsizedLedgerSaturateInsteadOfOverflowing) {
    // The ledger is a file any process of the user may write; its numbers are
    // only clamped to 64 bits when read.
    const MonthlyUsageSnapshot summed = MonthlyUsageLedger::decode(R"({"months":{"2025-03":{
        "a":[1,9223372036854775807,9223372036854775807,1], "b":[1,5,5,0]}}})")
                                            .snapshot(now_, calendar_);
    // The largest 64-bit number plus 5 stays at the largest number and does not wrap to a negative
    // one.
    EXPECT_EQ(summed.recordedChars(), INT64_MAX);
    EXPECT_EQ(summed.recordedDurationMs(), INT64_MAX);
    EXPECT_EQ(summed.recordCount, 2);

    const MonthlyUsageSnapshot scaled =
        MonthlyUsageLedger::decode(R"({"months":{"2025-03":{"c":[1,1000,10000000000000000,0]}}})")
            .snapshot(now_, calendar_);
    // 10^16 characters at 1000 ms each make 10^19, more than 64 signed bits hold (about 9.22 *
    // 10^18). The product stops at INT64_MAX before the 1000 ms of recording are taken off.
    EXPECT_EQ(scaled.estimatedSavedDurationMs(), INT64_MAX - 1000);
}

TEST(ResponseWasAiProcessed, ActionsDecide) {
    const auto withActions = [](std::vector<std::string> actions) {
        DictationResponse response;
        response.actions = std::move(actions);
        return responseWasAiProcessed(response);
    };
    EXPECT_FALSE(withActions({}));
    EXPECT_FALSE(withActions({"transcribed", "translated_locally"}));
    EXPECT_TRUE(withActions({"transcribed", "polished"}));
    // A failed action outweighs the polishing listed beside it.
    EXPECT_FALSE(withActions({"polished", "text_action_failed"}));
}

// --- Through LocalStore ---------------------------------------------------------

TEST_F(LocalStoreTest, AMonthsFiguresOutliveItsRecordsInTheHistory) {
    EXPECT_FALSE(store_->monthlyUsageFor(std::nullopt).loaded);
    std::vector<DictationHistory> hundred;
    // The oldest record lies 99 minutes before 10:00, at 08:21 the same day, so all hundred fall
    // in March.
    for (int i = 0; i < 100; ++i) hundred.push_back(dictation("r" + std::to_string(i), i));
    run(store_->saveHistory(hundred));
    // The history keeps 80 records, while the ledger must have counted all 100 passed to the save.
    EXPECT_EQ(decodeHistoryRecords(storedText("history.v2.anonymous"), kTestStart).size(), 80u);

    const MonthlyUsageSnapshot snapshot = store_->monthlyUsageFor(std::nullopt);
    EXPECT_TRUE(snapshot.loaded);
    EXPECT_EQ(snapshot.month, "2025-03");
    EXPECT_EQ(snapshot.recordCount, 100);
    EXPECT_EQ(snapshot.totalDurationMs, 100 * 1000);
    ASSERT_TRUE(storedText("monthly_usage.v1.anonymous"));
    EXPECT_EQ(Json::parse(*storedText("monthly_usage.v1.anonymous"))["months"]["2025-03"].size(), 100u);

    // Another identity has its own figures.
    EXPECT_FALSE(store_->monthlyUsageFor(sessionFor(42)).loaded);
}

TEST_F(LocalStoreTest, ANewMonthShowsZerosUntilTheNextUpdate) {
    // Loading an empty history is enough to make the figures count as loaded.
    run(store_->loadHistory());
    EXPECT_TRUE(store_->monthlyUsageFor(std::nullopt).loaded);
    run(store_->saveHistory({dictation("march", 0)}));
    scheduler_.advanceBy(std::chrono::days(20));  // 2025-04-04

    // The month comes from the clock at the time of the call, so April shows at once, without an
    // update. Zero characters is a known total here, since no recording lacks its figure.
    const MonthlyUsageSnapshot april = store_->monthlyUsageFor(std::nullopt);
    EXPECT_EQ(april.month, "2025-04");
    EXPECT_TRUE(april.loaded);
    EXPECT_EQ(april.recordCount, 0);
    EXPECT_EQ(april.recordedChars(), 0);

    // -20 * 24 * 60 minutes puts the second record 20 days after the start, on 4 April. The March
    // record stays in its own month, which leaves one for April.
    run(store_->saveHistory({dictation("march", 0), dictation("april", -20 * 24 * 60)}));
    EXPECT_EQ(store_->monthlyUsageFor(std::nullopt).recordCount, 1);
}

TEST_F(LocalStoreTest, UpdatesOfTwoStoresRunOneAfterAnotherInCallOrder) {
    // Both stores are made on memory_, so they share one update queue and one set of figures.
    const auto lexiconStore = makeStore();
    // Hold the shared queue: nothing behind this may read the ledger yet.
    base::SharedPromise<> gate;
    // This job enters the queue first and holds it until the gate opens.
    QCoro::Task<> hold = memory_.monthlyUsageQueue.enqueue([&gate]() -> QCoro::Task<> { co_await gate.wait(); });

    // QCoro tasks start when they are called, so the three updates line up in this order before
    // any of them is awaited.
    QCoro::Task<> first = store_->saveHistory({dictation("first", 2)});
    QCoro::Task<> second = lexiconStore->saveHistory({dictation("second", 1)});
    QCoro::Task<std::vector<DictationHistory>> third = store_->loadHistory();
    EXPECT_EQ(storedText("monthly_usage.v1.anonymous"), std::nullopt);

    gate.setValue();
    run(std::move(hold));
    run(std::move(first));
    run(std::move(second));
    run(std::move(third));
    const Json months = Json::parse(*storedText("monthly_usage.v1.anonymous"))["months"]["2025-03"];
    // Had both saves read the ledger before either wrote it, the later write would have lost the
    // other's entry and left one.
    EXPECT_EQ(months.size(), 2u) << months.dump();
    EXPECT_EQ(store_->monthlyUsageFor(std::nullopt).recordCount, 2);
    // The second store's update ran before the first store's load re-read it.
    EXPECT_EQ(lexiconStore->monthlyUsageFor(std::nullopt).recordCount, 2);
}

// A preference store whose ledger writes throw while armed, as a broken
// backend would; every other call goes to the recording store.
class ThrowingLedgerWrites final : public prefs::PreferenceStore {
public:
    std::optional<prefs::Value> value(std::string_view domain, std::string_view key) override {
        return inner.value(domain, key);
    }
    prefs::Dictionary values(std::string_view domain) override { return inner.values(domain); }
    prefs::WriteResult setValue(std::string_view domain, std::string_view key, prefs::Value value) override {
        // Throws, where a failing store would normally return an unsuccessful WriteResult. Only
        // ledger keys are hit, so a missing history cannot be blamed on its own write.
        if (armed && key.starts_with("flutter.monthly_usage.")) throw std::runtime_error("ledger write exploded");
        return inner.setValue(domain, key, std::move(value));
    }
    prefs::WriteResult removeValue(std::string_view domain, std::string_view key) override {
        return inner.removeValue(domain, key);
    }
    prefs::WriteResult synchronize(std::string_view domain) override { return inner.synchronize(domain); }
    prefs::WriteResult synchronizeAll() override { return inner.synchronizeAll(); }
    std::optional<prefs::PersistenceFailure> persistenceFailure(std::string_view domain) const override {
        return inner.persistenceFailure(domain);
    }

    // Public, so that a test can look at what was really stored.
    prefs::RecordingPreferenceStore inner;
    bool armed = true;
};

TEST_F(LocalStoreTest, AFailedUpdateReachesItsCallerAndTheNextOneStillRuns) {
    ThrowingLedgerWrites preferences;
    const auto store = makeStore(&preferences);
    // The save runs up to its ledger write during this call, while `armed` is still true. The
    // exception waits in the task until the task is awaited.
    QCoro::Task<> failing = store->saveHistory({dictation("lost", 1)});
    EXPECT_FALSE(preferences.inner.value(kApplicationDomain, "flutter.history.v2.anonymous"))
        << "a history whose ledger update failed is not written";
    preferences.armed = false;
    QCoro::Task<> next = store->saveHistory({dictation("kept", 1)});

    // Awaiting the first task rethrows its exception here. The second save was queued behind it
    // and must still finish, so a failure may not block the queue.
    EXPECT_THROW(run(std::move(failing)), std::runtime_error);
    run(std::move(next));
    // Only "kept" is counted; the failed update left nothing of "lost" behind.
    EXPECT_EQ(store->monthlyUsageFor(std::nullopt).recordCount, 1);
    EXPECT_TRUE(preferences.inner.value(kApplicationDomain, "flutter.history.v2.anonymous"));
}

}  // namespace
}  // namespace orvane::app
