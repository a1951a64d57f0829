// The views' log category: its warnings mark faults of a view (and fail view tests).
#pragma once

#include <QLoggingCategory>

namespace orvane::app::ui {
Q_DECLARE_LOGGING_CATEGORY(viewLog)
}  // namespace orvane::app::ui
