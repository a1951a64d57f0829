// Gives every test process its own HOME so no test touches the user's files or
// another test's: ctest runs each test case as its own process.
#include "tests/support/test_environment.h"

#include <QImage>
#include <QString>

#include <cctype>
#include <cstdlib>
#include <stdexcept>
#include <system_error>

namespace orvane::testing {
namespace {

// Both the process set-up and ~FreshPreferencesRoot() take the path from here, so the variable is
// put back to exactly its first value.
std::filesystem::path processPreferencesRoot(const std::filesystem::path& home) {
    return home / "Library" / "Preferences";
}

class TemporaryHome {
public:
    TemporaryHome() {
        // An empty TMPDIR counts as unset; otherwise the pattern would start at the file system's
        // root.
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/orvane-test-XXXXXX";
        // mkdtemp creates the folder and writes the real name over the X's in place, so the
        // pattern is the path afterwards.
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot create a test HOME");
        path_ = pattern;
        ::setenv("HOME", path_.c_str(), 1);
        ::setenv("ORVANE_PREFERENCES_DIR", processPreferencesRoot(path_).c_str(), 1);
        ::setenv("LANG", "C.UTF-8", 1);
        ::setenv("TZ", "Asia/Shanghai", 1);
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        ::setenv("QT_QUICK_BACKEND", "software", 1);
    }
    ~TemporaryHome() {
        // Being set is enough, even to an empty value, to keep the folder for inspection.
        if (std::getenv("ORVANE_KEEP_TEST_HOME") != nullptr) return;
        // The error_code overload keeps a failed removal from throwing out of a destructor.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace

// The first call also sets the environment variables, so it has to come before any code that reads
// them.
const std::filesystem::path& testHome() {
    // Created before main's Qt application object and kept for the whole process.
    static const TemporaryHome home;
    return home.path();
}

// Repeated calls with one prefix give different folders.
std::filesystem::path newTestFolder(std::string_view prefix) {
    std::string pattern = (testHome() / (std::string(prefix) + "XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot create a test folder under the test HOME");
    return pattern;
}

FreshPreferencesRoot::FreshPreferencesRoot() : path_(newTestFolder("preferences-")) {
    ::setenv("ORVANE_PREFERENCES_DIR", path_.c_str(), 1);
}

// The variable returns to the process's root, not to its value before construction, so these
// objects should not overlap in time.
FreshPreferencesRoot::~FreshPreferencesRoot() {
    ::setenv("ORVANE_PREFERENCES_DIR", processPreferencesRoot(testHome()).c_str(), 1);
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::filesystem::path screenshotFolder() {
    std::filesystem::path folder = ORVANE_SCREENSHOT_DIR;
    std::filesystem::create_directories(folder);
    return folder;
}

std::filesystem::path saveScreenshot(const QImage& image, std::string_view name) {
    if (image.isNull()) throw std::runtime_error("screenshot \"" + std::string(name) + "\" is empty");
    std::string fileName;
    for (const char c : name) {
        // The cast matters because isalnum is undefined for negative char values. "menu: open"
        // becomes "menu__open"; names that differ only in replaced characters share a file, and
        // the later image wins.
        const bool plain = std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '.' || c == '_' || c == '-';
        fileName.push_back(plain ? c : '_');
    }
    const std::filesystem::path path = screenshotFolder() / (fileName + ".png");
    if (!image.save(QString::fromStdString(path.string()), "PNG")) {
        throw std::runtime_error("cannot write screenshot " + path.string());
    }
    return path;
}

}  // namespace orvane::testing
