// The views' log category.
#include "app/ui/view_log.h"

namespace orvane::app::ui {
Q_LOGGING_CATEGORY(viewLog, "orvane.ui")
}  // namespace orvane::app::ui
