// Several processes sharing one domain: the prefs tool, a writer helper, and this test.
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <signal.h>

#include "base/atomic_file.h"
#include "platform/prefs/domain_file.h"
#include "platform/prefs/file_preference_store.h"
#include "platform/prefs/preferences_root.h"
#include "tests/platform/prefs/child_process.h"
#include "tests/platform/prefs/eventually.h"
#include "tests/support/test_environment.h"

namespace orvane::prefs {
namespace {

namespace fs = std::filesystem;
using orvane::testing::eventually;
using orvane::testing::runProgram;

constexpr const char* tool = ORVANE_PREFS_TOOL;
constexpr const char* writerHelper = ORVANE_PREFS_TEST_WRITER;
constexpr std::string_view imeDomain = "com.plaxon.inputmethod.vernio";

// The same folder the tool finds through ORVANE_PREFERENCES_DIR.
fs::path sharedRoot() { return *preferencesRootOfThisProcess(); }

// Points ORVANE_PREFERENCES_DIR, which the tool and helpers inherit, at an
// empty folder of each case's own, so cases run in one process start from
// nothing.
class CrossProcessTest : public ::testing::Test {
protected:
    orvane::testing::FreshPreferencesRoot preferencesRoot;
};

TEST_F(CrossProcessTest, AValueSetByTheToolIsReadHereAndTheOtherWayRound) {
    FilePreferenceStore store(sharedRoot());
    EXPECT_EQ(store.value(imeDomain, "pinyin.input_scheme.v1"), std::nullopt);

    ASSERT_EQ(runProgram({tool, "set", std::string(imeDomain), "pinyin.input_scheme.v1", "string",
                          "double_pinyin_flypy"})
                  .exitCode,
              0);
    ASSERT_EQ(runProgram({tool, "set", std::string(imeDomain), "input.chinese_punctuation.v1", "bool", "false"})
                  .exitCode,
              0);
    EXPECT_EQ(store.text(imeDomain, "pinyin.input_scheme.v1"), "double_pinyin_flypy");
    EXPECT_EQ(store.boolean(imeDomain, "input.chinese_punctuation.v1"), false);

    ASSERT_TRUE(store.setValue(imeDomain, "activate_after_install_requested_v1", true));
    ASSERT_TRUE(store.synchronize(imeDomain));
    const auto read = runProgram({tool, "get", std::string(imeDomain), "activate_after_install_requested_v1"});
    EXPECT_EQ(read.exitCode, 0);
    EXPECT_EQ(read.output, "true\n");

    ASSERT_EQ(runProgram({tool, "remove", std::string(imeDomain), "pinyin.input_scheme.v1"}).exitCode, 0);
    EXPECT_EQ(store.value(imeDomain, "pinyin.input_scheme.v1"), std::nullopt);
    EXPECT_EQ(runProgram({tool, "get", std::string(imeDomain), "pinyin.input_scheme.v1"}).exitCode, 1);
}

TEST_F(CrossProcessTest, AnotherProcessesChangeIsSeenOnTheNextReadWithOneParse) {
    FilePreferenceStore store(sharedRoot());
    ASSERT_TRUE(store.setValue(imeDomain, "input.shift_toggles_language.v1", true));
    ASSERT_TRUE(store.synchronize(imeDomain));
    const std::uint64_t parsesBefore = store.statistics(imeDomain).parses;

    ASSERT_EQ(runProgram({tool, "set", std::string(imeDomain), "input.shift_toggles_language.v1", "bool", "false"})
                  .exitCode,
              0);
    EXPECT_EQ(store.boolean(imeDomain, "input.shift_toggles_language.v1"), false);
    EXPECT_EQ(store.statistics(imeDomain).parses, parsesBefore + 1);
    for (int i = 0; i < 10; ++i) (void)store.boolean(imeDomain, "input.shift_toggles_language.v1");
    EXPECT_EQ(store.statistics(imeDomain).parses, parsesBefore + 1);
}

// Whether a thread of this process waits in flock() for `lockFile`, as
// /proc/locks shows a blocked waiter: "1: -> FLOCK  ADVISORY  WRITE <pid> <dev>:<inode> 0 EOF".
bool thisProcessWaitsForLock(const fs::path& lockFile) {
    struct stat info {};
    if (::stat(lockFile.c_str(), &info) != 0) return false;
    std::ifstream locks("/proc/locks");
    std::string line;
    while (std::getline(locks, line)) {
        std::istringstream fields(line);
        std::string number, arrow, kind, advisory, mode, pid, file;
        fields >> number >> arrow >> kind >> advisory >> mode >> pid >> file;
        if (arrow == "->" && kind == "FLOCK" && pid == std::to_string(::getpid()) &&
            file.ends_with(":" + std::to_string(info.st_ino))) {
            return true;
        }
    }
    return false;
}

TEST_F(CrossProcessTest, WritesAnswerAtOnceWhileAnotherProcessHoldsTheLockAndReachTheFileAfter) {
    const fs::path root = sharedRoot();
    const std::string domain(imeDomain);
    const fs::path scratch = orvane::testing::newTestFolder("hold-");
    const fs::path ready = scratch / "ready";
    const fs::path release = scratch / "release";
    const pid_t holder = orvane::testing::startProgram({writerHelper, "hold-lock", root, domain, ready, release});
    // Lets the holder go however the test ends.
    const std::unique_ptr<const fs::path, void (*)(const fs::path*)> letGo(
        &release, [](const fs::path* file) { std::ofstream(*file) << "go\n"; });
    ASSERT_TRUE(eventually([&] { return fs::exists(ready); })) << "the holder never took the lock";

    FilePreferenceStore store(root);
    ASSERT_TRUE(store.setValue(domain, "pinyin.input_scheme.v1", "double_pinyin_flypy"));
    EXPECT_EQ(store.text(domain, "pinyin.input_scheme.v1"), "double_pinyin_flypy");
    // The writer thread has taken that change and waits for the lock ...
    ASSERT_TRUE(eventually([&] { return thisProcessWaitsForLock(root / (domain + ".json.lock")); }));
    // ... while this thread goes on changing the key the blocked write carries, and another.
    ASSERT_TRUE(store.setValue(domain, "pinyin.input_scheme.v1", "full_pinyin"));
    ASSERT_TRUE(store.setValue(domain, "input.chinese_punctuation.v1", false));
    EXPECT_EQ(store.text(domain, "pinyin.input_scheme.v1"), "full_pinyin");
    EXPECT_FALSE(fs::exists(root / (domain + ".json"))) << "nothing can be written while the lock is held";

    std::ofstream(release) << "go\n";
    EXPECT_EQ(orvane::testing::waitForProgram(holder), 0);
    ASSERT_TRUE(store.synchronize(domain));
    const DecodedDomainFile onDisk = decodeDomainFile(base::readWholeFile(root / (domain + ".json")).value_or(""));
    ASSERT_TRUE(onDisk.values) << onDisk.problem;
    EXPECT_EQ(*onDisk.values, (Dictionary{{"input.chinese_punctuation.v1", false},
                                          {"pinyin.input_scheme.v1", "full_pinyin"}}));
}

TEST_F(CrossProcessTest, TwoProcessesWritingFiveHundredKeysEachLoseNone) {
    const fs::path root = sharedRoot();
    const std::string domain = "com.plaxon.inputmethod.vernio.learning";
    const pid_t first = orvane::testing::startProgram({writerHelper, "keys", root, domain, "first.", "500"});
    const pid_t second = orvane::testing::startProgram({writerHelper, "keys", root, domain, "second.", "500"});
    EXPECT_EQ(orvane::testing::waitForProgram(first), 0);
    EXPECT_EQ(orvane::testing::waitForProgram(second), 0);

    const Dictionary values = FilePreferenceStore(root).values(domain);
    EXPECT_EQ(values.size(), 1000u);
    for (int i = 0; i < 500; ++i) {
        for (const std::string prefix : {"first.", "second."}) {
            const auto found = values.find(prefix + std::to_string(i));
            ASSERT_NE(found, values.end()) << prefix << i;
            EXPECT_EQ(found->second, Value(i));
        }
    }
}

std::optional<ino_t> inodeOf(const fs::path& file) {
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0) return std::nullopt;
    return info.st_ino;
}

// Nothing but a whole file may ever be at the path: none, or one that decodes.
void expectWholeFileOrNone(const fs::path& file, int round) {
    const std::optional<std::string> text = base::readWholeFile(file);
    if (!text) return;
    const DecodedDomainFile decoded = decodeDomainFile(*text);
    ASSERT_TRUE(decoded.values.has_value()) << "round " << round << ": " << decoded.problem;
}

bool hasTemporaryOf(const fs::path& root, const std::string& fileName) {
    std::error_code noFolderYet;
    for (const auto& entry : fs::directory_iterator(root, noFolderYet)) {
        const std::string name = entry.path().filename().string();
        if (name.size() == fileName.size() + 7 && name.starts_with(fileName + ".") && !name.ends_with(".lock")) {
            return true;
        }
    }
    return false;
}

TEST_F(CrossProcessTest, AWriterKilledMidWriteNeverLeavesADamagedFile) {
    const fs::path root = sharedRoot();
    const std::string domain = "com.plaxon.revazodozidir";
    const fs::path file = root / (domain + ".json");
    std::mt19937 random(20261216);
    std::uniform_int_distribution<int> killAfterMicroseconds(200, 30'000);
    int roundsWithFile = 0;
    int killsMidWrite = 0;  // a temporary was left: the kill landed inside a write
    for (int round = 0; round < 50; ++round) {  // 40 kills at random moments, 10 inside a write
        const std::optional<ino_t> before = inodeOf(file);
        const pid_t writer = orvane::testing::startProgram({writerHelper, "churn", root, domain});
        // Start the kill window once this writer has replaced the file at least once, so
        // the kills land amid writes however slowly the writer starts (sanitizer builds).
        const auto startLimit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (inodeOf(file) == before && std::chrono::steady_clock::now() < startLimit) {
            expectWholeFileOrNone(file, round);
        }
        // Readers take no lock: they must still never see a partial file.
        if (round % 5 == 4) {
            // Every fifth kill waits for a temporary, so some surely land inside a write
            // however the random ones fall against a slow writer's rounds.
            const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (!hasTemporaryOf(root, file.filename().string()) && std::chrono::steady_clock::now() < limit) {
                expectWholeFileOrNone(file, round);
            }
        } else {
            const auto deadline =
                std::chrono::steady_clock::now() + std::chrono::microseconds(killAfterMicroseconds(random));
            while (std::chrono::steady_clock::now() < deadline) expectWholeFileOrNone(file, round);
        }
        ::kill(writer, SIGKILL);
        orvane::testing::waitForProgram(writer);
        expectWholeFileOrNone(file, round);
        if (fs::exists(file)) ++roundsWithFile;
        if (hasTemporaryOf(root, file.filename().string())) ++killsMidWrite;
    }
    EXPECT_GT(roundsWithFile, 0) << "the writer never got a file written";
    EXPECT_GT(killsMidWrite, 0) << "no kill landed inside a write, so nothing was shown";
    RecordProperty("kills_mid_write", killsMidWrite);

    // The next writer finds a sound domain and clears the killed writers' temporaries.
    FilePreferenceStore store(root);
    const std::optional<std::int64_t> lastRound = store.integer(domain, "round");
    ASSERT_TRUE(store.setValue(domain, "after", true));
    EXPECT_EQ(store.integer(domain, "round"), lastRound);
    ASSERT_TRUE(store.synchronize(domain));
    for (const auto& entry : fs::directory_iterator(root)) {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(name == domain + ".json" || name == domain + ".json.lock") << "left behind: " << name;
    }
}

}  // namespace
}  // namespace orvane::prefs
