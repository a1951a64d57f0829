// Per-process test environment: a private HOME and preference root.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

class QImage;

namespace orvane::testing {

// The temporary HOME this test process runs under; removed when it exits.
const std::filesystem::path& testHome();

// A new empty folder under testHome() whose name starts with `prefix`, for
// one test's files when a suite's cases run in one process.
std::filesystem::path newTestFolder(std::string_view prefix);

// A preference root of one test's own, for suites whose cases would otherwise
// meet in the process's root when run in one process: points
// ORVANE_PREFERENCES_DIR (which child processes inherit) at a new empty
// folder under testHome(), and back at the process's root when it goes.
class FreshPreferencesRoot {
public:
    FreshPreferencesRoot();
    ~FreshPreferencesRoot();
    FreshPreferencesRoot(const FreshPreferencesRoot&) = delete;
    FreshPreferencesRoot& operator=(const FreshPreferencesRoot&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Where review screenshots go (under the build folder).
std::filesystem::path screenshotFolder();

// Saves `image` as "<screenshotFolder>/<name>.png" and returns the path; any
// character of `name` outside [A-Za-z0-9._-] becomes "_". Throws
// std::runtime_error when the image is empty or cannot be written.
std::filesystem::path saveScreenshot(const QImage& image, std::string_view name);

}  // namespace orvane::testing
