// Crash reporter test helpers.
#include "tests/shared/crash/crash_test_support.h"

#include "base/path_entries.h"
#include "tests/support/test_environment.h"

#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace orvane::crash::testing {

// Gives the crash reporter tests their files, folders, event loop time and a second process that
// holds the queue lock. The file helpers throw on failure, so a broken setup ends the test instead
// of looking like a result. The lock holder talks to its child over two pipes: one reports that
// the lock is taken, the other keeps the child waiting until the parent closes it.
void spinEventLoop(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

std::filesystem::path fixtureFolder() { return ORVANE_CRASH_FIXTURES; }

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    std::ostringstream out;
    // An empty file sets only the failure state of `out`, and the text returned is then empty,
    // which is not an error.
    out << in.rdbuf();
    return out.str();
}

void writeFile(const std::filesystem::path& path, const std::string& contents) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << contents;
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

// Whatever an earlier call left under this name is deleted, so asking again for a name empties a
// folder that may still be in use.
std::filesystem::path freshFolder(const std::string& name) {
    const auto folder = orvane::testing::testHome() / name;
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

// An empty suffix matches every name, so it can be used to count all entries of a folder.
std::vector<std::string> namesEndingWith(const std::filesystem::path& folder, const std::string& suffix) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.ends_with(suffix)) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> threeNamesInListingOrder(const std::filesystem::path& folder, const std::string& stem) {
    std::vector<std::string> made;
    for (int n = 1; n <= 3; ++n) {
        made.push_back(stem + "-" + std::to_string(n) + ".json");
        writeFile(folder / made.back(), "");
    }
    std::vector<std::string> listed;
    // The three files exist before the listing, so a test can rewrite them afterwards and still
    // know which name comes first, second and third.
    for (const std::string& name : base::folderEntryNames(folder)) {
        if (std::find(made.begin(), made.end(), name) != made.end()) listed.push_back(name);
    }
    return listed;
}

LockHoldingChild::LockHoldingChild(const std::filesystem::path& queueFolder) {
    int ready[2];
    int release[2];
    if (::pipe(ready) != 0 || ::pipe(release) != 0) throw std::runtime_error("pipe failed");
    // Built before the fork, because allocating memory in the child is not async-signal-safe.
    const std::string lockPath = (queueFolder / "queue.lock").string();
    pid_ = ::fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
        // Only async-signal-safe calls from here on.
        ::close(ready[0]);
        ::close(release[1]);
        const int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT, 0600);
        // Waits until the lock is free, then reports 'y'; 'n' means that the file could not be
        // opened or locked.
        const char status = (fd >= 0 && ::flock(fd, LOCK_EX) == 0) ? 'y' : 'n';
        (void)::write(ready[1], &status, 1);
        char ignored;
        (void)::read(release[0], &ignored, 1);  // returns when the parent closes its end
        ::_exit(0);
    }
    ::close(ready[1]);
    ::close(release[0]);
    release_ = release[1];
    char status = 'n';
    // If the child ends without reporting, the read returns 0 instead of hanging, because the
    // parent has closed its own copy of the writing end.
    const bool told = ::read(ready[0], &status, 1) == 1;
    ::close(ready[0]);
    if (!told || status != 'y') throw std::runtime_error("the child could not take the lock");
}

// The pipe must be closed before the wait, or child and parent would wait for each other. Once
// waitpid returns the child has exited, and its lock is gone with it.
LockHoldingChild::~LockHoldingChild() {
    ::close(release_);
    int status = 0;
    ::waitpid(pid_, &status, 0);
}

}  // namespace orvane::crash::testing
