// The monthly usage ledger: reading, growing and summing it.
//
// Stored format (under "flutter.monthly_usage.v1.anonymous" and
// "flutter.monthly_usage.v1.user.<id or identity hash>", beside the history
// of the same identity), compact JSON:
//   {"version":1,"months":{"2025-03":{"<digest>":[counted,duration,chars,ai],...},...}}
//   - "version": always 1 when written; not examined when read.
//   - month names: four digits, "-", two digits, in local time; members keep
//     the order they were first written in.
//   - digest: SHA-256 of the record id's UTF-8 bytes (as stored, untrimmed),
//     64 lower-case hexadecimal digits.
//   - entry: exactly four numbers, a fraction dropped when read:
//     counted (1 counts as voice input, else 0), duration in ms (0 unknown),
//     source characters (0 unknown), AI flag (1 processed, 0 not, -1 unknown).
// Reading rules: text that is not a JSON object, or a "months" that is not
// an object, holds no months. A month with a malformed name or a value that
// is not an object is skipped; an entry that is not a list of four numbers is
// skipped. Skipping keeps everything else: stopping at the first fault would
// let the next update write back only the months before it.
#include "app/services/usage/monthly_usage_ledger.h"

#include <algorithm>
#include <limits>

#include <QDate>

#include "base/json_reader.h"
#include "base/outside_json.h"
#include "base/sha256.h"
#include "base/unicode_text.h"

namespace orvane::app {
namespace {

constexpr std::int64_t kUnknownAi = -1;

bool isMonthName(std::string_view name) {
    if (name.size() != 7 || name[4] != '-') return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (i != 4 && (name[i] < '0' || name[i] > '9')) return false;
    }
    return true;
}

std::optional<std::int64_t> entryNumber(const base::Json& value) {
    if (value.is_number_unsigned()) {
        const auto number = value.get<std::uint64_t>();
        return static_cast<std::int64_t>(
            std::min<std::uint64_t>(number, static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())));
    }
    if (value.is_number_integer()) return value.get<std::int64_t>();
    if (value.is_number_float()) return base::truncateToInteger(value.get<double>());
    return std::nullopt;
}

std::optional<MonthlyUsageLedger::Entry> readEntry(const base::Json& value) {
    if (!value.is_array() || value.size() != 4) return std::nullopt;
    MonthlyUsageLedger::Entry entry{};
    for (std::size_t i = 0; i < 4; ++i) {
        const std::optional<std::int64_t> number = entryNumber(value[i]);
        if (!number) return std::nullopt;
        entry[i] = *number;
    }
    return entry;
}

std::string monthText(const QDate& date) { return date.toString(QStringLiteral("yyyy-MM")).toStdString(); }

// The first month of the 12-month window that ends with the month of `now`.
std::string oldestMonthInWindow(base::Instant now, const base::LocalCalendar& calendar) {
    const QDate today = calendar.dateOf(now);
    return monthText(QDate(today.year(), today.month(), 1).addMonths(-11));
}

// Sums of figures read back from the file, which any process of the user may
// have written: they stop at the largest value instead of overflowing.
void addSaturating(std::int64_t& total, std::int64_t figure) {
    if (__builtin_add_overflow(total, figure, &total)) {
        total = figure > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
    }
}

bool isIgnoredProvider(std::string_view provider) {
    return provider == "app-voice-input" || provider == "android-keyboard" || provider == "ios-keyboard" ||
           provider == "flutter-keyboard" || provider == "ohos-keyboard";
}

bool countsAsVoiceInput(const DictationHistory& record, std::string_view provider, std::int64_t duration) {
    if (duration > 0 || provider.find("asr") != std::string_view::npos || provider == "ios-keyboard-voice") return true;
    return record.sourceTextChars >= 1 && provider.find("translation") == std::string_view::npos;
}

}  // namespace

bool responseWasAiProcessed(const DictationResponse& response) {
    const auto& actions = response.actions;
    if (std::find(actions.begin(), actions.end(), "text_action_failed") != actions.end()) return false;
    return std::any_of(actions.begin(), actions.end(), [](const std::string& action) {
        return action != "transcribed" && action != "translated_locally";
    });
}

MonthlyUsageLedger MonthlyUsageLedger::decode(const std::optional<std::string>& text) {
    MonthlyUsageLedger ledger;
    const base::Json json = base::parseOutsideJsonOrDiscarded(text.value_or("{}"));
    if (!json.is_object()) return ledger;
    const auto months = json.find("months");
    if (months == json.end() || !months->is_object()) return ledger;
    for (const auto& [name, value] : months->items()) {
        if (!isMonthName(name) || !value.is_object()) continue;
        MonthEntries entries;
        for (const auto& [digest, entryValue] : value.items()) {
            if (const std::optional<Entry> entry = readEntry(entryValue)) entries.emplace_back(digest, *entry);
        }
        ledger.months_.emplace_back(name, std::move(entries));
    }
    return ledger;
}

MonthlyUsageLedger::MonthEntries& MonthlyUsageLedger::monthEntries(const std::string& month) {
    const auto found = std::find_if(months_.begin(), months_.end(), [&](const auto& item) { return item.first == month; });
    if (found != months_.end()) return found->second;
    return months_.emplace_back(month, MonthEntries{}).second;
}

void MonthlyUsageLedger::add(const std::vector<DictationHistory>& records, base::Instant now,
                             const base::LocalCalendar& calendar) {
    const std::string oldest = oldestMonthInWindow(now, calendar);
    const std::string current = usageMonth(now, calendar);
    std::erase_if(months_, [&](const auto& month) { return month.first < oldest; });

    for (const DictationHistory& record : records) {
        const std::string month = usageMonth(record.createdAt, calendar);
        if (month < oldest || month > current) continue;
        if (record.id.empty() || base::trimWhitespace(record.outputText).empty()) continue;
        const std::string provider = base::asciiLowercase(base::trimWhitespace(record.provider));
        if (isIgnoredProvider(provider) || record.profileName == "键盘输入") continue;

        const std::int64_t duration = record.audioDurationMs.value_or(0);
        const bool counted = countsAsVoiceInput(record, provider, duration);
        const std::int64_t ai = record.aiProcessed ? (*record.aiProcessed ? 1 : 0) : kUnknownAi;
        if (!counted && ai == 0) continue;

        MonthEntries& entries = monthEntries(month);
        const std::string digest = base::sha256Hex(record.id);
        auto found = std::find_if(entries.begin(), entries.end(), [&](const auto& item) { return item.first == digest; });
        if (found == entries.end()) found = entries.insert(entries.end(), {digest, Entry{0, 0, 0, kUnknownAi}});
        Entry& entry = found->second;
        entry[0] = std::max<std::int64_t>(entry[0], counted ? 1 : 0);
        entry[1] = std::max<std::int64_t>(entry[1], std::max<std::int64_t>(duration, 0));
        entry[2] = std::max<std::int64_t>(entry[2], std::max<std::int64_t>(record.sourceTextChars, 0));
        entry[3] = std::max<std::int64_t>(entry[3], ai);
    }
}

std::string MonthlyUsageLedger::encode() const {
    base::Json months = base::Json::object();
    for (const auto& [month, entries] : months_) {
        base::Json monthJson = base::Json::object();
        for (const auto& [digest, entry] : entries) monthJson[digest] = base::Json::array({entry[0], entry[1], entry[2], entry[3]});
        months[month] = std::move(monthJson);
    }
    base::Json json = base::Json::object();
    json["version"] = 1;
    json["months"] = std::move(months);
    return base::compactJsonText(json);
}

MonthlyUsageSnapshot MonthlyUsageLedger::snapshot(base::Instant now, const base::LocalCalendar& calendar) const {
    MonthlyUsageSnapshot snapshot = MonthlyUsageSnapshot::empty(usageMonth(now, calendar));
    snapshot.loaded = true;
    const auto month =
        std::find_if(months_.begin(), months_.end(), [&](const auto& item) { return item.first == snapshot.month; });
    if (month == months_.end()) return snapshot;
    for (const auto& [digest, entry] : month->second) {
        const auto [counted, duration, chars, ai] = entry;
        if (counted > 0) {
            ++snapshot.recordCount;
            addSaturating(snapshot.totalChars, chars);
            addSaturating(snapshot.totalDurationMs, duration);
            if (chars < 1) snapshot.hasMissingChars = true;
            if (duration < 1) snapshot.hasMissingDuration = true;
            if (chars > 0 && duration > 0) {
                addSaturating(snapshot.measuredChars, chars);
                addSaturating(snapshot.measuredDurationMs, duration);
            }
        }
        if (ai >= 0) ++snapshot.aiKnownCount;
        if (ai > 0) ++snapshot.aiProcessedCount;
        if (ai < 0) snapshot.hasUnknownAiFlag = true;
    }
    return snapshot;
}

}  // namespace orvane::app
