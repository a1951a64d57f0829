// The file-backed store in one process: permissions, damaged files, refused
// roots and names, change checks, observers and threads.
#include "platform/prefs/file_preference_store.h"

#include <fstream>
#include <thread>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "base/atomic_file.h"
#include "platform/prefs/domain_file.h"
#include "tests/support/test_environment.h"

namespace orvane::prefs {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view domain = "com.plaxon.revazodozidir";

mode_t modeOf(const fs::path& path) {
    struct stat status {};
    EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
    return status.st_mode & 07777;
}

void writeText(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

class FilePreferenceStoreTest : public ::testing::Test {
protected:
    fs::path root = orvane::testing::testHome() / "Library" / "Preferences";
    fs::path file = root / "com.plaxon.revazodozidir.json";
};

TEST_F(FilePreferenceStoreTest, FilesAreOwnerOnlyInAnOwnerOnlyFolder) {
    ::umask(022);
    FilePreferenceStore store(root);
    ASSERT_TRUE(store.setValue(domain, "flutter.auth_session", "{\"access_token\":\"secret\"}"));
    EXPECT_EQ(modeOf(root), 0700u);
    EXPECT_EQ(modeOf(orvane::testing::testHome() / "Library"), 0700u);
    EXPECT_EQ(modeOf(file), 0600u);
    EXPECT_EQ(modeOf(root / "com.plaxon.revazodozidir.json.lock"), 0600u);

    // A file another tool left readable becomes owner-only at the next write.
    ::chmod(file.c_str(), 0644);
    ASSERT_TRUE(store.setValue(domain, "flutter.settings", "{}"));
    EXPECT_EQ(modeOf(file), 0600u);
}

TEST_F(FilePreferenceStoreTest, ACorruptFileReadsAsEmptyAndIsKeptAside) {
    const std::string damaged = R"({"format": "orvane-preferences", "version": 1, "values": {"k": {"int")";
    writeText(file, damaged);
    FilePreferenceStore store(root);
    EXPECT_EQ(store.value(domain, "k"), std::nullopt);
    EXPECT_TRUE(store.values(domain).empty());
    EXPECT_EQ(base::readWholeFile(fs::path(file) += ".corrupt"), damaged);

    ASSERT_TRUE(store.setValue(domain, "k", 2));
    EXPECT_TRUE(decodeDomainFile(*base::readWholeFile(file)).values.has_value());
    EXPECT_EQ(base::readWholeFile(fs::path(file) += ".corrupt"), damaged) << "the kept copy is not overwritten";

    // A second damaged file is kept beside the first.
    writeText(file, "garbage");
    FilePreferenceStore later(root);
    EXPECT_EQ(later.value(domain, "k"), std::nullopt);
    EXPECT_EQ(base::readWholeFile(fs::path(file) += ".corrupt.1"), "garbage");
}

TEST_F(FilePreferenceStoreTest, AFileThatCannotBeReadIsKeptAsideToo) {
    fs::create_directories(file);  // a folder where the file should be
    FilePreferenceStore store(root);
    EXPECT_TRUE(store.values(domain).empty());
    ASSERT_TRUE(store.setValue(domain, "k", true));
    EXPECT_TRUE(fs::is_directory(fs::path(file) += ".corrupt"));
    EXPECT_EQ(FilePreferenceStore(root).value(domain, "k"), Value(true));
}

struct UnwritableCase {
    const char* name;
    // Makes writes of `domain` under `root` impossible (also for root, who ignores modes).
    void (*breakRoot)(const fs::path& root);
    void (*repairRoot)(const fs::path& root);
};

const UnwritableCase unwritableCases[] = {
    {"root below a regular file",
     [](const fs::path& root) { writeText(root.parent_path(), "not a folder"); },
     [](const fs::path& root) {
         fs::remove(root.parent_path());
         fs::create_directories(root);
     }},
    {"lock file is a folder",
     [](const fs::path& root) { fs::create_directories(root / "com.plaxon.revazodozidir.json.lock"); },
     [](const fs::path& root) { fs::remove(root / "com.plaxon.revazodozidir.json.lock"); }},
};

TEST_F(FilePreferenceStoreTest, AnUnwritableRootFailsWritesButKeepsTheValuesInMemory) {
    for (const auto& testCase : unwritableCases) {
        SCOPED_TRACE(testCase.name);
        const fs::path caseRoot = orvane::testing::testHome() / testCase.name / "Preferences";
        testCase.breakRoot(caseRoot);
        FilePreferenceStore store(caseRoot);

        const WriteResult result = store.setValue(domain, "flutter.settings", "{\"language\":\"auto\"}");
        EXPECT_FALSE(result);
        EXPECT_FALSE(result.reason().empty());
        EXPECT_EQ(store.text(domain, "flutter.settings"), "{\"language\":\"auto\"}");
        EXPECT_FALSE(store.removeValue(domain, "other"));
        EXPECT_FALSE(store.synchronize(domain));

        // Once the folder works again the change that was kept is written.
        testCase.repairRoot(caseRoot);
        EXPECT_TRUE(store.synchronize(domain));
        EXPECT_EQ(FilePreferenceStore(caseRoot).text(domain, "flutter.settings"), "{\"language\":\"auto\"}");
    }
}

TEST_F(FilePreferenceStoreTest, DomainNamesThatCouldLeaveTheFolderAreRefused) {
    FilePreferenceStore store(root / "inner");
    using namespace std::string_view_literals;
    for (const std::string_view bad :
         {""sv, "."sv, ".."sv, "../escape"sv, "a/b"sv, "/etc/passwd"sv, "a\\b"sv, "a\0b"sv}) {
        SCOPED_TRACE(std::string(bad));
        EXPECT_FALSE(store.setValue(bad, "k", 1));
        EXPECT_FALSE(store.removeValue(bad, "k"));
        EXPECT_FALSE(store.synchronize(bad));
        EXPECT_EQ(store.value(bad, "k"), std::nullopt);
    }
    EXPECT_FALSE(fs::exists(root)) << "nothing was created anywhere";
    EXPECT_FALSE(store.setValue(std::string(201, 'a'), "k", 1));
    EXPECT_TRUE(store.setValue("..hidden.but.inside", "k", 1));
    EXPECT_TRUE(fs::exists(root / "inner" / "..hidden.but.inside.json"));
}

TEST_F(FilePreferenceStoreTest, AnUnchangedFileCostsOneStatAndNoParse) {
    FilePreferenceStore writer(root);
    ASSERT_TRUE(writer.setValue(domain, "k", 1));
    FilePreferenceStore reader(root);
    ASSERT_EQ(reader.integer(domain, "k"), 1);
    const DomainReplica::Statistics first = reader.statistics(domain);
    EXPECT_EQ(first.parses, 1u);

    for (int i = 0; i < 100; ++i) ASSERT_EQ(reader.integer(domain, "k"), 1);
    const DomainReplica::Statistics after = reader.statistics(domain);
    EXPECT_EQ(after.fileChecks - first.fileChecks, 100u);
    EXPECT_EQ(after.parses, first.parses);

    // The writer's own reads do not parse what it wrote itself.
    const std::uint64_t writerParses = writer.statistics(domain).parses;
    ASSERT_EQ(writer.integer(domain, "k"), 1);
    EXPECT_EQ(writer.statistics(domain).parses, writerParses);
}

TEST_F(FilePreferenceStoreTest, ObserversHearOfChangesFromElsewhereOnTheNextLook) {
    FilePreferenceStore other(root);
    FilePreferenceStore store(root);
    std::vector<DomainChange> heard;
    Subscription subscription = store.observe(domain, [&](const DomainChange& change) { heard.push_back(change); });

    ASSERT_TRUE(other.setValue(domain, "flutter.dictionary", "[]"));
    ASSERT_TRUE(other.setValue(domain, "flutter.custom_phrases", "[]"));
    EXPECT_TRUE(heard.empty()) << "nothing looked yet";
    store.checkForChanges(domain);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].domain, domain);
    EXPECT_EQ(heard[0].keys, (std::vector<std::string>{"flutter.custom_phrases", "flutter.dictionary"}));

    store.checkForChanges(domain);
    EXPECT_EQ(heard.size(), 1u) << "no change, no call";

    // The store's own writes are reported; writing an equal value is not a change.
    ASSERT_TRUE(store.setValue(domain, "flutter.dictionary", "[\"x\"]"));
    ASSERT_TRUE(store.setValue(domain, "flutter.dictionary", "[\"x\"]"));
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[1].keys, std::vector<std::string>{"flutter.dictionary"});

    ASSERT_TRUE(other.removeValue(domain, "flutter.custom_phrases"));
    subscription.reset();
    store.checkForChanges(domain);
    EXPECT_EQ(heard.size(), 2u) << "no calls after unsubscribing";
}

TEST_F(FilePreferenceStoreTest, ACallbackMayReadTheStoreAndEndItsOwnSubscription) {
    FilePreferenceStore store(root);
    std::optional<Value> seen;
    Subscription subscription;
    subscription = store.observe(domain, [&](const DomainChange&) {
        seen = store.value(domain, "k");
        subscription.reset();
    });
    ASSERT_TRUE(store.setValue(domain, "k", 5));
    ASSERT_TRUE(store.setValue(domain, "k", 6));
    EXPECT_EQ(seen, Value(5));
    EXPECT_FALSE(subscription.active());
}

TEST_F(FilePreferenceStoreTest, ThreadsOfOneProcessShareADomainSafely) {
    FilePreferenceStore store(root);
    FilePreferenceStore otherStoreInProcess(root);
    constexpr int keysPerThread = 100;
    auto writeKeys = [&](PreferenceStore& target, const std::string& prefix) {
        for (int i = 0; i < keysPerThread; ++i) ASSERT_TRUE(target.setValue(domain, prefix + std::to_string(i), i));
    };
    std::atomic<bool> done = false;
    std::thread reader([&] {
        while (!done) (void)store.values(domain);
    });
    std::thread first(writeKeys, std::ref(store), "main.");
    std::thread second(writeKeys, std::ref(store), "worker.");
    std::thread third(writeKeys, std::ref(otherStoreInProcess), "other.");
    first.join();
    second.join();
    third.join();
    done = true;
    reader.join();

    EXPECT_EQ(FilePreferenceStore(root).values(domain).size(), 3u * keysPerThread);
}

TEST_F(FilePreferenceStoreTest, TemporariesOfAKilledWriterAreClearedByTheNextWriter) {
    fs::create_directories(root);
    const fs::path stale = fs::path(file) += ".Ab12Cd";
    const fs::path unrelated = root / "com.plaxon.revazodozidir.json.note";
    writeText(stale, "half a file");
    writeText(unrelated, "keep");
    FilePreferenceStore store(root);
    ASSERT_TRUE(store.setValue(domain, "k", 1));
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_TRUE(fs::exists(unrelated));
}

TEST_F(FilePreferenceStoreTest, AWriteKeepsKeysOthersWroteSinceThisStoreLastLooked) {
    FilePreferenceStore first(root);
    FilePreferenceStore second(root);
    ASSERT_TRUE(first.setValue(domain, "a", 1));
    ASSERT_EQ(second.integer(domain, "a"), 1);
    ASSERT_TRUE(first.setValue(domain, "b", 2));
    ASSERT_TRUE(first.removeValue(domain, "a"));
    ASSERT_TRUE(second.setValue(domain, "c", 3));  // second has not seen b, nor a's removal
    EXPECT_EQ(FilePreferenceStore(root).values(domain), (Dictionary{{"b", 2}, {"c", 3}}));
}

}  // namespace
}  // namespace orvane::prefs
