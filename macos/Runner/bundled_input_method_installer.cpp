// Building the program's installer from the host's platform.
#include "macos/Runner/bundled_input_method_installer.h"

#include "platform/bundle_info/bundle_layout.h"

namespace orvane::host {

// Gathers an InstallerPlatform's services and paths into the collaborators of a new
// MacosInputMethodInstaller. The host bundle is looked up once, while the installer is being
// built: makeBundledInputMethodInstaller calls hostBundleOfThisProcess as it fills the
// collaborators. Without a bundle layout the resources stay empty, yet the versions are still
// passed on.
runner::MacosInputMethodInstaller::HostBundle hostBundleOfThisProcess(const system_info::SystemInfo& systemInfo) {
    const system_info::BundleIdentity identity = systemInfo.bundle();
    std::optional<std::filesystem::path> resources;
    if (const auto layout = bundle_info::BundleLayout::ofThisProcess()) resources = layout->resources();
    return {.resources = std::move(resources),
            .shortVersion = identity.shortVersion,
            .buildVersion = identity.buildVersion};
}

std::unique_ptr<runner::MacosInputMethodInstaller> makeBundledInputMethodInstaller(const InstallerPlatform& platform) {
    // Designated initialisers must keep the order in which Collaborators declares its fields, or
    // C++20 rejects them.
    return std::make_unique<runner::MacosInputMethodInstaller>(runner::MacosInputMethodInstaller::Collaborators{
        .preferences = platform.preferences,
        .inputSources = platform.inputSources,
        .processes = platform.processes,
        .workspace = platform.workspace,
        .scheduler = platform.scheduler,
        .host = hostBundleOfThisProcess(platform.systemInfo),
        .places = {.home = platform.home, .temporaryRoot = platform.temporaryRoot, .user = platform.user},
    });
}

}  // namespace orvane::host
