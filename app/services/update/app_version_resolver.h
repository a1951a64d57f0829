// Finds the version of the application the library runs in, once per run.
#pragma once

#include <optional>
#include <string>

#include <QCoro/QCoroTask>
#include <QString>

#include "app/app_runtime_version.h"
#include "base/lifetime_guard.h"

namespace orvane::app {

// The chain, first that yields wins, and the answer is kept for the run:
//   1. the build-time parts (both empty in a shipped build: nothing);
//   2. the bundle's Info.plist, at the running executable's parent's parent
//      ("Contents"), its two version keys each read by the property-list tool
//      and, when the tool fails or is missing, from the XML text;
//   3. the version manifest, a text resource holding "version: 1.0.12+43";
//   4. AppRuntimeVersion::fallback().
// The tool runs as a child process with an argument list (no shell) while the
// event loop goes on. One instance per process, made by the library's entry.
//
// Thread use: the main thread.
class AppVersionResolver {
public:
    struct Sources {
        std::string buildVersion;      // step 1
        std::string buildNumber;       // step 1
        QString executablePath;        // step 2
        QString plistToolPath;         // step 2
        QString manifestPath;          // step 3; a Qt resource path in the product
    };

    // The shipped sources: this build's step-1 values, the running
    // executable, "/usr/libexec/PlistBuddy" and the library's manifest.
    static Sources productSources();

    explicit AppVersionResolver(Sources sources);

    // Never fails.
    QCoro::Task<AppRuntimeVersion> resolve();

private:
    Sources sources_;
    std::optional<AppRuntimeVersion> resolved_;
    base::LifetimeGuard lifetime_;  // last member
};

}  // namespace orvane::app
