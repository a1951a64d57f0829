// Opening URLs through the desktop's handlers.
#include "platform/workspace/linux_workspace.h"

#include <QDesktopServices>
#include <cctype>
#include <string_view>
#include <QString>
#include <QUrl>

namespace orvane::workspace {

bool isSystemSettingsUrl(const std::string& url) {
    static constexpr std::string_view kScheme = "x-apple.systempreferences:";
    if (url.size() < kScheme.size()) return false;
    for (std::size_t index = 0; index < kScheme.size(); ++index) {
        if (std::tolower(static_cast<unsigned char>(url[index])) != kScheme[index]) return false;
    }
    return true;
}

bool LinuxWorkspace::openUrl(const std::string& url) {
    if (isSystemSettingsUrl(url)) return false;
    const QUrl parsed(QString::fromStdString(url), QUrl::StrictMode);
    if (!parsed.isValid()) return false;
    return QDesktopServices::openUrl(parsed);
}

void LinuxWorkspace::activateIgnoringOtherApps() {
    if (activate_) activate_();
}

}  // namespace orvane::workspace
