// A private folder for tests of the /tmp traces, and files in it.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/test_environment.h"

namespace orvane::ime::testing {

// A fresh folder under the test's HOME, removed afterwards.
class TraceFolder {
public:
    // Named after the running test, so each test starts empty.
    TraceFolder() {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        const std::string name = test != nullptr ? std::string(test->test_suite_name()) + "." + test->name() : "none";
        path_ = orvane::testing::testHome() / "traces" / name;
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TraceFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TraceFolder(const TraceFolder&) = delete;
    TraceFolder& operator=(const TraceFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

inline void writeFile(const std::filesystem::path& path, const std::string& contents) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << contents;
}

inline std::string readFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream contents;
    contents << file.rdbuf();
    return contents.str();
}

inline unsigned modeOf(const std::filesystem::path& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) return 0;
    return info.st_mode & 07777u;
}

// A regular file some other user owns: as root, a file of ours given to
// nobody; otherwise a system file root owns.
inline std::filesystem::path foreignOwnedFile(const std::filesystem::path& folder) {
    if (::geteuid() == 0) {
        const std::filesystem::path file = folder / "foreign";
        writeFile(file, "1\n");
        if (::chown(file.c_str(), 65534, 65534) != 0) throw std::runtime_error("chown to nobody failed");
        return file;
    }
    return "/etc/passwd";
}

}  // namespace orvane::ime::testing
