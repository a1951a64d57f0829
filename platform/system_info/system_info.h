// What the host reads about the machine it runs on.
#pragma once

#include <string>

namespace orvane::system_info {

// The system's version as major, minor and patch numbers.
struct SystemVersion {
    int major = 0;
    int minor = 0;
    int patch = 0;

    // At least `major`.`minor`.
    bool isAtLeast(int wantedMajor, int wantedMinor = 0) const {
        return major != wantedMajor ? major > wantedMajor : minor >= wantedMinor;
    }
};

// What the program's own bundle says of it; empty when it cannot be read.
struct BundleIdentity {
    std::string identifier;     // CFBundleIdentifier
    std::string shortVersion;   // CFBundleShortVersionString
    std::string buildVersion;   // CFBundleVersion
};

// The release from which windows get glass effects and the device translates.
inline constexpr int kGlassMajorVersion = 26;

// Threads: any; answers do not change during a run.
class SystemInfo {
public:
    virtual ~SystemInfo() = default;

    // The hardware model identifier; empty when it cannot be read.
    virtual std::string hardwareModel() const = 0;
    // The host's display name; may be empty.
    virtual std::string hostName() const = 0;
    // The system's version text, as the system writes it.
    virtual std::string osVersionText() const = 0;
    // The version the release gates compare against.
    virtual SystemVersion version() const = 0;
    virtual BundleIdentity bundle() const = 0;
};

// Glass effects and on-device translation start with this release.
inline bool hasGlassEffects(const SystemInfo& info) { return info.version().isAtLeast(kGlassMajorVersion); }
inline bool hasOnDeviceTranslation(const SystemInfo& info) { return info.version().isAtLeast(kGlassMajorVersion); }

// A fixed answer for tests.
struct FixedSystemInfo final : SystemInfo {
    std::string model;
    std::string host;
    std::string versionText;
    SystemVersion versionNumbers;
    BundleIdentity bundleIdentity;

    std::string hardwareModel() const override { return model; }
    std::string hostName() const override { return host; }
    std::string osVersionText() const override { return versionText; }
    SystemVersion version() const override { return versionNumbers; }
    BundleIdentity bundle() const override { return bundleIdentity; }
};

}  // namespace orvane::system_info
