// A fresh folder per fuzz run, for parsers that only read files by path.
#pragma once

#include <filesystem>
#include <string_view>

namespace orvane::fuzz {

// Created empty under the system's temporary folder ($TMPDIR), removed with
// everything in it on destruction.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // Writes `bytes` to `name` inside the folder (owner-only); throws
    // std::system_error when it cannot.
    std::filesystem::path write(std::string_view name, std::string_view bytes) const;

private:
    std::filesystem::path path_;
};

}  // namespace orvane::fuzz
