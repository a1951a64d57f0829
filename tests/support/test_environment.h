// Per-process test environment: a private HOME and preference root.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

class QImage;

namespace orvane::testing {

// The temporary HOME this test process runs under; removed when it exits.
const std::filesystem::path& testHome();

// Where review screenshots go (under the build folder).
std::filesystem::path screenshotFolder();

// Saves `image` as "<screenshotFolder>/<name>.png" and returns the path; any
// character of `name` outside [A-Za-z0-9._-] becomes "_". Throws
// std::runtime_error when the image is empty or cannot be written.
std::filesystem::path saveScreenshot(const QImage& image, std::string_view name);

}  // namespace orvane::testing
