// Per-process test environment: a private HOME and preference root.
#pragma once

#include <filesystem>
#include <string>

namespace orvane::testing {

// The temporary HOME this test process runs under; removed when it exits.
const std::filesystem::path& testHome();

// Where review screenshots go (under the build folder).
std::filesystem::path screenshotFolder();

}  // namespace orvane::testing
