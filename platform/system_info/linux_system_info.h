// The machine's description on Linux.
#pragma once

#include "platform/system_info/system_info.h"

#include <filesystem>
#include <optional>

namespace orvane::system_info {

// The model is the firmware's product name (DMI), which virtual machines and
// some boards leave unreadable: then it is empty and the callers' fallbacks
// apply. The version is the kernel's, so the release gates answer "below"
// (no glass, no on-device translation), unless ORVANE_SYSTEM_VERSION
// ("26.1", for manual runs) overrides it. The bundle identity comes from the
// program's Info.plist through the one bundle reader.
class LinuxSystemInfo final : public SystemInfo {
public:
    struct Sources {
        std::filesystem::path productNameFile = "/sys/class/dmi/id/product_name";
        std::optional<std::string> versionOverride;  // read from the environment when empty
        // The Info.plist of this process's bundle when empty.
        std::optional<std::filesystem::path> infoPlist;
    };

    LinuxSystemInfo();
    explicit LinuxSystemInfo(Sources sources);

    std::string hardwareModel() const override;
    std::string hostName() const override;
    std::string osVersionText() const override;
    SystemVersion version() const override;
    BundleIdentity bundle() const override { return bundle_; }

private:
    Sources sources_;
    BundleIdentity bundle_;  // read once: the file does not change during a run
};

// "26", "26.1" or "26.1.2" as numbers; nothing for any other text.
std::optional<SystemVersion> parseSystemVersion(std::string_view text);

}  // namespace orvane::system_info
