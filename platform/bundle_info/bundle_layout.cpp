// Finding a program's bundle from its executable.
#include "platform/bundle_info/bundle_layout.h"

#include <system_error>

namespace orvane::bundle_info {

// Derives a bundle's root from folder names alone, without touching the disk:
// /opt/A.app/Contents/MacOS/run gives /opt/A.app.
std::optional<BundleLayout> BundleLayout::ofExecutable(const std::filesystem::path& executable) {
    const auto macos = executable.parent_path();
    const auto contents = macos.parent_path();
    if (macos.filename() != "MacOS" || contents.filename() != "Contents") return std::nullopt;
    const auto root = contents.parent_path();
    if (root.extension() != ".app") return std::nullopt;
    return BundleLayout{root};
}

std::optional<BundleLayout> BundleLayout::ofThisProcess() {
    std::error_code error;
    // The link gives the executable's full path however the program was started; failing to read
    // it yields no bundle instead of an exception.
    const auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return std::nullopt;
    return ofExecutable(executable);
}

}  // namespace orvane::bundle_info
