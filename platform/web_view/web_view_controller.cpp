// Change signals of the controller's three properties.
#include "platform/web_view/web_view_controller.h"

#include <algorithm>

namespace orvane::web_view {

void WebViewController::setUrl(const QUrl& url) {
    if (url == url_) return;
    // Stored before the signal, so a slot that reads url() sees the new value.
    url_ = url;
    emit urlChanged();
}

void WebViewController::setTitle(const QString& title) {
    if (title == title_) return;
    title_ = title;
    emit titleChanged();
}

void WebViewController::setProgress(int progress) {
    // Clamping comes before the comparison: 150 reported at 100 becomes 100 and emits nothing.
    progress = std::clamp(progress, 0, 100);
    if (progress == progress_) return;
    progress_ = progress;
    emit progressChanged();
}

}  // namespace orvane::web_view
