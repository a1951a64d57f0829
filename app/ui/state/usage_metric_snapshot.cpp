// Today's figures: which records count, their characters and the AI changes.
#include "app/ui/state/usage_metric_snapshot.h"

#include "app/ui/state/app_ui_state.h"
#include "base/unicode_text.h"

#include <string_view>

namespace orvane::app::ui {
namespace {

// The typing speed that savedMinutes is measured against.
constexpr std::int64_t kTypedCharsPerMinute = 60;

// The service reworked the dictation: its output differs from what was heard.
// The system recogniser of the phone builds writes both texts itself.
bool serviceChangedText(const DictationHistory& record) {
    if (isPlainKeyboardInputHistory(record)) return false;
    // Trimmed and lowercased first, so spacing or capitals in the stored provider do not matter.
    if (base::asciiLowercase(base::trimWhitespace(record.provider)) == "ohos-system-asr") return false;
    const std::string_view output = base::trimWhitespace(record.outputText);
    // A blank output is no change, and neither is a difference in outer whitespace alone.
    return !output.empty() && output != base::trimWhitespace(record.rawText);
}

}  // namespace

std::int64_t historyDisplayChars(const DictationHistory& record) {
    std::string_view text = base::trimWhitespace(record.outputText);
    if (text.empty()) text = base::trimWhitespace(record.rawText);
    // Counts code points, not bytes: a Chinese character of three UTF-8 bytes is 1.
    return static_cast<std::int64_t>(base::countCodePoints(text));
}

bool isCountedUsageRecord(const DictationHistory& record) {
    return !isPlainKeyboardInputHistory(record) && record.sourceTextChars >= 1;
}

UsageMetricSnapshot localHistoryUsageMetrics(std::span<const DictationHistory> history, base::Instant now,
                                             const base::LocalCalendar& calendar) {
    // Taken once, so all records are compared with the same day.
    const QDate today = calendar.dateOf(now);
    UsageMetricSnapshot snapshot;
    for (const DictationHistory& record : history) {
        if (calendar.dateOf(record.createdAt) != today) continue;
        if (isCountedUsageRecord(record)) {
            snapshot.inputCount += 1;
            snapshot.inputChars += historyDisplayChars(record);
        }
        // Independent of the count above: a dictation with sourceTextChars 0 can still add to
        // aiChangedCount.
        if (serviceChangedText(record)) snapshot.aiChangedCount += 1;
    }
    // Adding 59 before the integer division rounds up: 0 characters give 0, 60 give 1 and 61 give
    // 2.
    snapshot.savedMinutes = (snapshot.inputChars + kTypedCharsPerMinute - 1) / kTypedCharsPerMinute;
    return snapshot;
}

QString formatMetricCount(std::int64_t count) {
    const QString digits = QString::number(count);
    const qsizetype signLength = count < 0 ? 1 : 0;
    QString grouped = digits;
    // Working from the right keeps the positions still to come valid: "1234567" takes commas at 4,
    // then 1. Stopping at the sign keeps "-123" from becoming "-,123".
    for (qsizetype at = digits.size() - 3; at > signLength; at -= 3) grouped.insert(at, u',');
    return grouped;
}

}  // namespace orvane::app::ui
