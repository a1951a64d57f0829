// History titles, subtitles and times in the injected time zone.
#include "app/ui/history_labels.h"

#include "base/qt/local_calendar.h"

namespace orvane::app::ui {

// Builds the history texts from a record, converting times to the zone the caller passes, so the
// machine's own zone plays no part.
QString historyTitle(const DictationHistory& record) {
    for (const std::string* text : {&record.outputText, &record.rawText}) {
        const QString trimmed = QString::fromStdString(*text).trimmed();
        // A text of whitespace alone counts as empty, so an output of "  " falls through to the
        // raw text.
        if (!trimmed.isEmpty()) return trimmed;
    }
    return QStringLiteral("未命名语音记录");
}

QString workModeLabel(WorkMode mode) {
    switch (mode) {
    case WorkMode::translate: return QStringLiteral("翻译");
    case WorkMode::edit: return QStringLiteral("编辑");
    case WorkMode::ask: return QStringLiteral("问答");
    // Leaves the switch for the shared return below, which also covers a value outside the enum.
    case WorkMode::dictate: break;
    }
    return QStringLiteral("语音输入");
}

QString historySubtitle(const DictationHistory& record, const QTimeZone& zone) {
    // The zone can move the date: a record made at 23:30 UTC on March 4 reads "3/5 07:30" in
    // UTC+8.
    const QDateTime local = base::LocalCalendar(zone).dateTimeOf(record.createdAt);
    return workModeLabel(record.mode) + QStringLiteral(" · ") +
           local.toString(QStringLiteral("M/d HH:mm"));
}

QString historyDetailTimeLabel(base::Instant time, const QTimeZone& zone) {
    return base::LocalCalendar(zone).dateTimeOf(time).toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

}  // namespace orvane::app::ui
