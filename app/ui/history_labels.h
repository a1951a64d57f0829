// The texts the history views show for one record.
#pragma once

#include "app/dictation_history.h"
#include "base/instant.h"

#include <QString>
#include <QTimeZone>

namespace orvane::app::ui {

// The output text trimmed; else the raw text trimmed; else "未命名语音记录".
QString historyTitle(const DictationHistory& record);

// "语音输入", "翻译", "编辑" or "问答".
QString workModeLabel(WorkMode mode);

// The mode label, " · ", then the local creation time as "3/5 09:07"
// (month and day unpadded, hour and minute padded).
QString historySubtitle(const DictationHistory& record, const QTimeZone& zone);

// The local time as "2024-03-05 09:07".
QString historyDetailTimeLabel(base::Instant time, const QTimeZone& zone);

}  // namespace orvane::app::ui
