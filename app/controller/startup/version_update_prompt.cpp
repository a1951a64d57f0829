// The update dialog's derived values and the release's addresses.
#include "app/controller/startup/version_update_prompt.h"

#include "app/app_config.h"
#include "base/unicode_text.h"

#include <QUrl>

namespace orvane::app::controller {
namespace {

// Turns a version check's answer into the values the update dialog shows, and works out the
// addresses tied to a release. VersionUpdatePrompt::from() derives the flags once, and title(),
// primaryLabel() and dialogRequest() then read only those stored fields. Both the appcast address
// and the download address pass through resolvedOnService, which relies on QUrl to place a
// relative path on the service and keep a full address. No state is kept between calls.
QString qt(const std::string& text) { return QString::fromStdString(text); }

QUrl resolvedOnService(const std::string& baseUrl, const QString& address) {
    return QUrl(qt(baseUrl)).resolved(QUrl(address));
}

}  // namespace

// Trimming makes a signature of only spaces count as missing, so such a release depends on its
// download address instead.
bool VersionUpdatePrompt::isInAppUpdate(const AppVersionInfo& info) {
    return !base::trimmedCopy(info.macosEdSignature).empty() && info.macosFileSize > 0;
}

VersionUpdatePrompt VersionUpdatePrompt::from(const VersionCheckResult& result, const AppVersionInfo& info) {
    VersionUpdatePrompt prompt;
    prompt.forceUpdate = result.forceUpdate;
    prompt.heading = info.displayName() + " · " + info.version;
    // Version "1.4.0" with build "52" ends the heading in "1.4.0+52"; an empty build leaves out
    // the plus sign too.
    if (!info.buildNumber.empty()) prompt.heading += "+" + info.buildNumber;
    prompt.releaseNotes = base::trimmedCopy(info.releaseNotes);
    prompt.inAppUpdate = isInAppUpdate(info);
    // The order matters: this reads inAppUpdate, and dismissible below reads hasDownload. A forced
    // release with nothing to download gives !(true && false), so it stays dismissible and the
    // user isn't held behind a disabled button.
    prompt.hasDownload = prompt.inAppUpdate || !base::trimmedCopy(info.downloadUrl).empty();
    prompt.dismissible = !(prompt.forceUpdate && prompt.hasDownload);
    return prompt;
}

std::string VersionUpdatePrompt::title() const { return forceUpdate ? "需要更新后继续使用" : "发现新版本"; }

std::string VersionUpdatePrompt::primaryLabel() const { return inAppUpdate ? "应用内更新" : "立即更新"; }

VersionUpdateDialogRequest VersionUpdatePrompt::dialogRequest() const {
    VersionUpdateDialogRequest request{.icon = "system_update",
                                       .title = title(),
                                       .heading = heading,
                                       .releaseNotes = releaseNotes,
                                       .primaryLabel = primaryLabel(),
                                       .primaryEnabled = hasDownload,
                                       .dismissible = dismissible};
    if (inAppUpdate) request.inAppNote = "更新会在应用内下载并校验；准备完成后，点击“安装并重启应用”即可完成升级。";
    if (!hasDownload) request.missingDownload = "后台还没有填写下载地址。";
    if (dismissible) request.secondaryLabel = "稍后";
    return request;
}

QString appcastFeedUrl(const std::string& baseUrl) {
    const QString path = QStringLiteral("/v1/projects/%1/versions/macos/appcast.xml").arg(qt(std::string(kProjectKey)));
    return resolvedOnService(baseUrl, path).toString();
}

std::optional<DownloadAddress> DownloadAddress::resolve(const std::string& downloadUrl, const std::string& baseUrl) {
    const std::string trimmed = base::trimmedCopy(downloadUrl);
    if (trimmed.empty()) return std::nullopt;
    const QUrl resolved = resolvedOnService(baseUrl, qt(trimmed));
    DownloadAddress address;
    // An address QUrl can't accept keeps its trimmed text, so there is still something to show or
    // copy, while openable stays false.
    address.text = resolved.isValid() ? resolved.toString() : qt(trimmed);
    // The service supplies this address; the system opener would also act on
    // file: and custom schemes, so only web addresses reach it.
    const QString scheme = resolved.scheme().toLower();
    address.openable = resolved.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
                       !resolved.host().isEmpty();
    return address;
}

}  // namespace orvane::app::controller
