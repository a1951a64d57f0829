// Where a program's bundle folders are: <Name>.app/Contents/{MacOS,Resources,Info.plist}.
#pragma once

#include <filesystem>
#include <optional>

namespace orvane::bundle_info {

struct BundleLayout {
    std::filesystem::path root;  // <Name>.app

    std::filesystem::path contents() const { return root / "Contents"; }
    std::filesystem::path executables() const { return contents() / "MacOS"; }
    std::filesystem::path resources() const { return contents() / "Resources"; }
    std::filesystem::path infoPlist() const { return contents() / "Info.plist"; }

    // The bundle an executable at <root>/Contents/MacOS/<program> lives in;
    // nothing when the executable is not laid out that way.
    static std::optional<BundleLayout> ofExecutable(const std::filesystem::path& executable);
    // The bundle of this process's executable (/proc/self/exe).
    static std::optional<BundleLayout> ofThisProcess();
};

}  // namespace orvane::bundle_info
