// What the update dialog shows for one release, derived from the version
// check's answer, and the address rules of its download.
#pragma once

#include "app/controller/views/view_requests.h"
#include "app/version_check_result.h"

#include <QString>

#include <optional>
#include <string>

namespace orvane::app::controller {

struct VersionUpdatePrompt {
    bool forceUpdate = false;
    std::string heading;       // "<name> · <version>[+<build>]"
    std::string releaseNotes;  // trimmed; empty shows no notes
    bool inAppUpdate = false;  // a signature and a size above 0
    bool hasDownload = false;  // in-app, or a download address
    // A forced release with a download can be neither skipped nor closed.
    bool dismissible = true;

    static VersionUpdatePrompt from(const VersionCheckResult& result, const AppVersionInfo& info);
    static bool isInAppUpdate(const AppVersionInfo& info);

    std::string title() const;
    std::string primaryLabel() const;
    // The dialog's texts and switches, without its buttons' callbacks: the
    // notes, the in-app line and the missing-download line only when shown,
    // the secondary "稍后" only when dismissible.
    VersionUpdateDialogRequest dialogRequest() const;
};

// The appcast the updater reads, on the service at `baseUrl`.
QString appcastFeedUrl(const std::string& baseUrl);

// A download address: the trimmed text resolved against `baseUrl` (a path
// lands on the service, a full address stays), and whether the system opener
// may have it (http and https with a host only; anything else is copied).
struct DownloadAddress {
    QString text;
    bool openable = false;

    static std::optional<DownloadAddress> resolve(const std::string& downloadUrl, const std::string& baseUrl);
};

}  // namespace orvane::app::controller
