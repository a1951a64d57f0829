// The usage folder owns the per-identity dictation usage and its monthly
// snapshot.
//
// The per-identity record of every dictation seen in the last twelve months.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/dictation_history.h"
#include "app/dictation_response.h"
#include "app/services/usage/monthly_usage_snapshot.h"

namespace orvane::app {

// Whether the service reworked a dictation with AI: false when an action is
// "text_action_failed"; else true when any action is neither "transcribed"
// nor "translated_locally".
bool responseWasAiProcessed(const DictationResponse& response);

// The history keeps 80 records; this keeps one small entry per record for the
// whole window (the current month and the 11 before it), so a month's figures
// survive after its records left the history. Format note in the .cpp.
class MonthlyUsageLedger {
public:
    // [counted 0/1, duration ms, characters, AI flag 1/0/-1 unknown]
    using Entry = std::array<std::int64_t, 4>;
    // Insertion order is kept, because the stored text keeps it.
    using MonthEntries = std::vector<std::pair<std::string, Entry>>;  // record id digest -> entry
    using Months = std::vector<std::pair<std::string, MonthEntries>>;  // month text -> entries

    // Never fails: what cannot be read is skipped (see the format note).
    static MonthlyUsageLedger decode(const std::optional<std::string>& text);

    // Adds the records that count and fall in the window of `now`, and drops
    // months that sort before the window. An entry only ever grows.
    void add(const std::vector<DictationHistory>& records, base::Instant now, const base::LocalCalendar& calendar);

    std::string encode() const;

    // The figures of the month of `now`; `loaded` is true.
    MonthlyUsageSnapshot snapshot(base::Instant now, const base::LocalCalendar& calendar) const;

    const Months& months() const { return months_; }

private:
    MonthEntries& monthEntries(const std::string& month);

    Months months_;
};

}  // namespace orvane::app
