// LocalStore: the dictation history per identity and its monthly usage ledger.
//
// History keys and their stored format: history_storage_keys.h and
// history_list.cpp; ledger format: monthly_usage_ledger.cpp.
#include "app/services/store/local_store.h"

#include <algorithm>

#include "app/services/store/history_list.h"
#include "app/services/store/history_storage_keys.h"
#include "app/services/usage/monthly_usage_ledger.h"
#include "base/unicode_text.h"

namespace orvane::app {
namespace {

std::vector<DictationHistory> firstRecords(std::vector<DictationHistory> records) {
    if (records.size() > kHistoryCap) records.resize(kHistoryCap);
    return records;
}

}  // namespace

// The legacy single list moves, once, to whichever key is current at the
// first load or save after an update; a key that already has a list keeps it.
void LocalStore::migrateLegacyHistory(const std::string& key) const {
    if (readText(key)) return;
    const std::optional<std::string> legacy = readText(kLegacyHistoryKey);
    if (!legacy || base::trimWhitespace(*legacy).empty()) return;
    writeText(key, *legacy);
    remove(kLegacyHistoryKey);
}

QCoro::Task<std::vector<DictationHistory>> LocalStore::loadHistory() {
    const std::optional<AuthSession> session = co_await loadAuthSession();
    const std::string key = historyStorageKeyForSession(session);
    const std::optional<std::string> identityKey =
        session && session->hasAccessToken() ? identityHistoryStorageKey(*session) : std::nullopt;
    migrateLegacyHistory(key);

    std::vector<DictationHistory> working;
    if (const auto cached = memory_.historyByKey.find(key); cached != memory_.historyByKey.end()) {
        working = cached->second;
    }
    std::vector<std::string> mergedAway;
    for (const std::string& readKey : historyReadKeys(key, identityKey)) {
        std::vector<DictationHistory> records = decodeHistoryRecords(readText(readKey), clock_.now());
        if (records.empty()) continue;
        working.insert(working.end(), std::make_move_iterator(records.begin()), std::make_move_iterator(records.end()));
        if (readKey != key) mergedAway.push_back(readKey);
    }

    // A failed ledger update leaves the history unwritten (it throws here).
    co_await syncMonthlyUsage(key, working);
    if (working.empty()) co_return std::vector<DictationHistory>{};

    std::vector<DictationHistory> merged = firstRecords(mergedOptimizedHistory(working));
    memory_.historyByKey[key] = merged;
    writeText(key, encodeHistoryRecords(merged));
    for (const std::string& oldKey : mergedAway) {
        remove(oldKey);
        memory_.historyByKey.erase(oldKey);
    }
    co_return merged;
}

QCoro::Task<> LocalStore::saveHistory(std::vector<DictationHistory> records) {
    const std::string key = historyStorageKeyForSession(co_await loadAuthSession());
    migrateLegacyHistory(key);

    // Records the new list no longer holds are still counted once.
    std::vector<DictationHistory> seen = decodeHistoryRecords(readText(key), clock_.now());
    seen.insert(seen.end(), records.begin(), records.end());
    co_await syncMonthlyUsage(key, std::move(seen));

    std::vector<DictationHistory> kept = firstRecords(optimizedOnlyHistory(records));
    writeText(key, encodeHistoryRecords(kept));
    memory_.historyByKey[key] = std::move(kept);
}

// --- Monthly usage ledger ---------------------------------------------------------

// Queued behind every earlier update of every LocalStore sharing the memory;
// the caller sees this update's own failure, and later updates run anyway.
QCoro::Task<> LocalStore::syncMonthlyUsage(std::string historyKey, std::vector<DictationHistory> records) {
    return memory_.monthlyUsageQueue.enqueue(
        [this, historyKey = std::move(historyKey), records = std::move(records)]() mutable {
            return runMonthlyUsageUpdate(std::move(historyKey), std::move(records));
        });
}

QCoro::Task<> LocalStore::runMonthlyUsageUpdate(std::string historyKey, std::vector<DictationHistory> records) {
    const std::string ledgerKey = monthlyUsageKeyForHistoryKey(historyKey);
    const base::Instant now = clock_.now();
    MonthlyUsageLedger ledger = MonthlyUsageLedger::decode(readText(ledgerKey));
    ledger.add(records, now, calendar_);
    const std::string text = ledger.encode();
    writeText(ledgerKey, text);
    monthlyUsageByKey_[historyKey] = MonthlyUsageLedger::decode(text).snapshot(now, calendar_);
    co_return;
}

MonthlyUsageSnapshot LocalStore::monthlyUsageFor(const std::optional<AuthSession>& session) const {
    const std::string current = usageMonth(clock_.now(), calendar_);
    const auto found = monthlyUsageByKey_.find(historyStorageKeyForSession(session));
    if (found != monthlyUsageByKey_.end() && found->second.month == current) return found->second;
    MonthlyUsageSnapshot placeholder = MonthlyUsageSnapshot::empty(current);
    placeholder.loaded = found != monthlyUsageByKey_.end() && found->second.loaded;
    return placeholder;
}

}  // namespace orvane::app
