// The installer the program plugs into the bridge: the input method bundled
// in the host's resources, installed for the user running the host.
#pragma once

#include "base/scheduler.h"
#include "macos/Runner/installer/macos_input_method_installer.h"
#include "platform/input_sources/input_sources.h"
#include "platform/prefs/preference_store.h"
#include "platform/processes/process_runner.h"
#include "platform/system_info/system_info.h"
#include "platform/workspace/workspace.h"

#include <filesystem>
#include <memory>

namespace orvane::host {

// Everything here outlives the installer.
struct InstallerPlatform {
    prefs::PreferenceStore& preferences;
    input_sources::InputSources& inputSources;
    processes::ProcessRunner& processes;
    workspace::Workspace& workspace;
    base::Scheduler& scheduler;
    const system_info::SystemInfo& systemInfo;
    std::filesystem::path home;           // the user's home folder
    std::filesystem::path temporaryRoot;  // where the payload is unpacked
    std::string user;                     // the user's login name
};

// The host bundle the installer reads: the resources of this process's
// bundle (none outside one) and the versions its Info.plist gives.
runner::MacosInputMethodInstaller::HostBundle hostBundleOfThisProcess(const system_info::SystemInfo& systemInfo);

std::unique_ptr<runner::MacosInputMethodInstaller> makeBundledInputMethodInstaller(const InstallerPlatform& platform);

}  // namespace orvane::host
