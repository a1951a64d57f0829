// The sign-in frame's two layout rules.
#include "app/ui/pages/auth_frame_rules.h"

#include <algorithm>

namespace orvane::app::ui {

// Decides the frame's layout, content height and title from its arguments alone.
bool authUsesDesktopLayout(qreal availableWidth) { return availableWidth >= kAuthDesktopMinWidth; }

// A height of 900 gives 836; 50 gives 0, not -14.
qreal authDesktopContentMinHeight(qreal availableHeight) { return std::max<qreal>(0, availableHeight - 64); }

QString authTopBarTitle(const QString& topBarTitle, const QString& title) {
    return topBarTitle.isEmpty() ? title : topBarTitle;
}

}  // namespace orvane::app::ui
