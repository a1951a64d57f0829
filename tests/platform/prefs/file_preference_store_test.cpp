// The file-backed store in one process: permissions, damaged files, refused
// roots and names, change checks, observers and threads.
#include "platform/prefs/file_preference_store.h"

#include <fstream>
#include <limits>
#include <thread>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "base/atomic_file.h"
#include "base/logger.h"
#include "platform/prefs/domain_file.h"
#include "tests/platform/prefs/eventually.h"
#include "tests/support/recording_log_sink.h"
#include "tests/support/test_environment.h"

namespace orvane::prefs {
namespace {

namespace fs = std::filesystem;

// Runs FilePreferenceStore against real files below a fresh folder for each case. A case usually
// changes values through one store, calls synchronize to bring them to disk, and then reads them
// through another store on the same root, which can only know what the file says. Stores built
// with a one-hour option keep the background writer out of the way, so their changes reach the
// file at synchronize or on destruction. Log captures are made before the store they watch, so
// they also hear what its destructor logs.
constexpr std::string_view domain = "com.plaxon.revazodozidir";

// The mask drops the file type but keeps the setuid, setgid and sticky bits along with the
// permissions, so comparing with 0700 also fails on an unexpected special bit. When stat fails the
// case is marked failed and the zeroed struct gives mode 0.
mode_t modeOf(const fs::path& path) {
    struct stat status {};
    EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
    return status.st_mode & 07777;
}

// Parent folders come first because ofstream does not create them. The stream is a temporary, so
// the text is flushed and the file closed before the next statement opens a store on it. An
// existing file is replaced.
void writeText(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Each case starts from a folder of its own, with nothing beneath it yet, so
// cases run in one process never find what another left.
class FilePreferenceStoreTest : public ::testing::Test {
protected:
    // The three paths build on one another and are initialised in declaration order, so home must
    // stay first. Neither root nor file exists until a case or a store creates it.
    fs::path home = orvane::testing::newTestFolder("file-store-");
    fs::path root = home / "Library" / "Preferences";
    fs::path file = root / "com.plaxon.revazodozidir.json";
};

TEST_F(FilePreferenceStoreTest, FilesAreOwnerOnlyInAnOwnerOnlyFolder) {
    ::umask(022);
    FilePreferenceStore store(root);
    ASSERT_TRUE(store.setValue(domain, "flutter.auth_session", "{\"access_token\":\"secret\"}"));
    ASSERT_TRUE(store.synchronize(domain));
    // With umask 022, default modes would give 0755 folders and 0644 files, so these owner-only
    // modes can only come from the store asking for them. The Library folder above the root is
    // created by the store as well and has to be just as closed.
    EXPECT_EQ(modeOf(root), 0700u);
    EXPECT_EQ(modeOf(home / "Library"), 0700u);
    EXPECT_EQ(modeOf(file), 0600u);
    EXPECT_EQ(modeOf(root / "com.plaxon.revazodozidir.json.lock"), 0600u);

    // A file another tool left readable becomes owner-only at the next write.
    ::chmod(file.c_str(), 0644);
    // The chmod alone triggers nothing: a key the domain does not hold yet is needed to make the
    // store write the file again.
    ASSERT_TRUE(store.setValue(domain, "flutter.settings", "{}"));
    ASSERT_TRUE(store.synchronize(domain));
    EXPECT_EQ(modeOf(file), 0600u);
}

TEST_F(FilePreferenceStoreTest, ACorruptFileReadsAsEmptyAndIsKeptAside) {
    const std::string damaged = R"({"format": "orvane-preferences", "version": 1, "values": {"k": {"int")";
    writeText(file, damaged);
    FilePreferenceStore store(root);
    // Reading is enough to move the damaged file aside; no write has happened when the kept copy
    // is checked below.
    EXPECT_EQ(store.value(domain, "k"), std::nullopt);
    EXPECT_TRUE(store.values(domain).empty());
    // The extra fs::path makes a copy, because += changes its left side and would otherwise alter
    // the fixture's own path.
    EXPECT_EQ(base::readWholeFile(fs::path(file) += ".corrupt"), damaged);

    ASSERT_TRUE(store.setValue(domain, "k", 2));
    ASSERT_TRUE(store.synchronize(domain));
    EXPECT_TRUE(decodeDomainFile(*base::readWholeFile(file)).values.has_value());
    EXPECT_EQ(base::readWholeFile(fs::path(file) += ".corrupt"), damaged) << "the kept copy is not overwritten";

    // A second damaged file is kept beside the first.
    writeText(file, "garbage");
    // The name ending in .corrupt is already taken, so the second damaged file has to get a
    // numbered name instead of replacing the first.
    FilePreferenceStore later(root);
    EXPECT_EQ(later.value(domain, "k"), std::nullopt);
    EXPECT_EQ(base::readWholeFile(fs::path(file) += ".corrupt.1"), "garbage");
}

TEST_F(FilePreferenceStoreTest, AFileThatCannotBeReadIsKeptAsideToo) {
    fs::create_directories(file);  // a folder where the file should be
    FilePreferenceStore store(root);
    EXPECT_TRUE(store.values(domain).empty());
    // Writing needs the name free again, so this succeeds only if the folder was really moved away
    // and not just read as empty.
    ASSERT_TRUE(store.setValue(domain, "k", true));
    ASSERT_TRUE(store.synchronize(domain));
    EXPECT_TRUE(fs::is_directory(fs::path(file) += ".corrupt"));
    // A new store has no memory of the set, so the value must have come from the file that
    // replaced the folder.
    EXPECT_EQ(FilePreferenceStore(root).value(domain, "k"), Value(true));
}

// One way to block writing and the way to undo it. Lambdas without captures convert to plain
// function pointers, so everything they need must come in through the root argument.
struct UnwritableCase {
    const char* name;
    // Makes writes of `domain` under `root` impossible (also for root, who ignores modes).
    void (*breakRoot)(const fs::path& root);
    void (*repairRoot)(const fs::path& root);
};

// The first case puts a regular file where the root's parent should be, so the root cannot be
// created. In the second the root exists but the lock path is a folder, which cannot be opened for
// writing as a file. Neither depends on permission bits.
const UnwritableCase unwritableCases[] = {
    {"root below a regular file",
     [](const fs::path& root) { writeText(root.parent_path(), "not a folder"); },
     [](const fs::path& root) {
         // The blocking file has to go before folders can be made under the same name.
         fs::remove(root.parent_path());
         fs::create_directories(root);
     }},
    {"lock file is a folder",
     [](const fs::path& root) { fs::create_directories(root / "com.plaxon.revazodozidir.json.lock"); },
     [](const fs::path& root) { fs::remove(root / "com.plaxon.revazodozidir.json.lock"); }},
};

// The store's warnings, one message each.
std::vector<std::string> warningsOf(const orvane::testing::LogCapture& log) {
    // Both category and level must match, so warnings from other parts of the program do not
    // disturb the counts.
    std::vector<std::string> warnings;
    for (const auto& line : log.lines()) {
        if (line.category == "prefs" && line.level == base::LogLevel::Warning) warnings.push_back(line.message);
    }
    return warnings;
}

TEST_F(FilePreferenceStoreTest, AnUnwritableRootKeepsTheChangesLogsOnceAndWritesThemWhenItWorksAgain) {
    for (const auto& testCase : unwritableCases) {
        SCOPED_TRACE(testCase.name);
        // Both cases run in one test and share its home folder, so each gets a subfolder named
        // after it.
        const fs::path caseRoot = home / testCase.name / "Preferences";
        testCase.breakRoot(caseRoot);
        const orvane::testing::LogCapture log;
        FilePreferenceStore store(caseRoot);

        // Accepted and answered from memory; the disk's refusal shows once the domain is written.
        const std::string session = R"({"access_token":"secret-token-123"})";
        EXPECT_TRUE(store.setValue(domain, "flutter.auth_session", session));
        EXPECT_EQ(store.text(domain, "flutter.auth_session"), session);
        // Synchronize forces an attempt to write, so from here on the failure is known and the
        // checks below do not depend on when the writer thread runs.
        const WriteResult synchronised = store.synchronize(domain);
        EXPECT_EQ(synchronised.status(), WriteResult::Status::NotPersisted);
        const std::optional<PersistenceFailure> failure = store.persistenceFailure(domain);
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->reason, synchronised.reason());
        EXPECT_EQ(failure->keys, std::vector<std::string>{"flutter.auth_session"});

        // Later writes are still accepted and say the domain is not being saved.
        const WriteResult later = store.setValue(domain, "flutter.settings", "{\"language\":\"auto\"}");
        // NotPersisted is not a refusal: the value is held in memory and waits for a later write,
        // as the list of unsaved keys below shows.
        EXPECT_EQ(later.status(), WriteResult::Status::NotPersisted);
        EXPECT_EQ(later.reason(), failure->reason);
        EXPECT_EQ(store.removeValue(domain, "other").status(), WriteResult::Status::NotPersisted);
        EXPECT_FALSE(store.synchronize(domain));
        // The key "other" is missing from the list because removing a key the domain never held
        // leaves nothing to save.
        EXPECT_EQ(store.persistenceFailure(domain)->keys,
                  (std::vector<std::string>{"flutter.auth_session", "flutter.settings"}));

        // One line for the domain and its cause, however often it failed, and no value in it.
        const std::vector<std::string> warnings = warningsOf(log);
        // Two synchronize calls have failed by now, and the writer thread may have failed too, yet
        // the same cause is logged once.
        ASSERT_EQ(warnings.size(), 1u) << log.allMessages();
        EXPECT_NE(warnings[0].find(std::string(domain)), std::string::npos) << warnings[0];
        EXPECT_NE(warnings[0].find(failure->reason), std::string::npos) << warnings[0];
        EXPECT_NE(warnings[0].find("flutter.auth_session"), std::string::npos) << warnings[0];
        // Key names may appear in the log, values may not; the token stands for any secret an
        // application might store.
        EXPECT_EQ(log.allMessages().find("secret-token-123"), std::string::npos) << log.allMessages();

        // Once the folder works again the next change writes everything that was kept.
        testCase.repairRoot(caseRoot);
        // Only a refusal would be wrong here. The result may still report the earlier failure,
        // since the write that clears it happens later on another thread.
        EXPECT_FALSE(store.setValue(domain, "flutter.theme", "dark").wasRefused());
        const Dictionary everything{{"flutter.auth_session", session},
                                    {"flutter.settings", "{\"language\":\"auto\"}"},
                                    {"flutter.theme", "dark"}};
        // Nothing calls synchronize before the polling ends, so seeing all three keys in a
        // separate store proves that the background thread retried by itself once a change
        // arrived.
        FilePreferenceStore reader(caseRoot);
        EXPECT_TRUE(orvane::testing::eventually([&] { return reader.values(domain) == everything; }))
            << "the writer thread saved all three";
        ASSERT_TRUE(store.synchronize(domain));  // and has finished its round
        EXPECT_EQ(store.persistenceFailure(domain), std::nullopt);
        // Recovery is logged too, but not as a warning, so the count stays at one.
        EXPECT_EQ(warningsOf(log).size(), 1u);
        EXPECT_NE(log.allMessages().find("saved the preference domain " + std::string(domain) + " again"),
                  std::string::npos);
    }
}

TEST_F(FilePreferenceStoreTest, AStoreClosedWhileItCannotWriteSaysWhatIsLost) {
    const fs::path caseRoot = home / "closing" / "Preferences";
    unwritableCases[0].breakRoot(caseRoot);
    const orvane::testing::LogCapture log;
    {
        // The inner scope destroys the store while the log capture is still alive, so the message
        // from its destructor is recorded. The root stays broken, so the last attempt to write
        // must fail.
        FilePreferenceStore store(caseRoot);
        EXPECT_TRUE(store.setValue(domain, "flutter.auth_session", "secret-token-456"));
    }
    std::vector<std::string> errors;
    for (const auto& line : log.lines()) {
        if (line.level == base::LogLevel::Error) errors.push_back(line.message);
    }
    // Exactly one error is expected, whether or not the writer thread had also tried before the
    // store closed.
    ASSERT_EQ(errors.size(), 1u) << log.allMessages();
    EXPECT_NE(errors[0].find(std::string(domain) + " closes with unsaved changes (keys flutter.auth_session)"),
              std::string::npos)
        << errors[0];
    EXPECT_EQ(log.allMessages().find("secret-token-456"), std::string::npos);
}

TEST_F(FilePreferenceStoreTest, ABurstOfChangesCostsAHandfulOfFileWritesAndEqualValuesNone) {
    FilePreferenceStore store(root);
    // Nothing synchronises between the changes, which leaves the writer free to gather many of
    // them into one write.
    for (int i = 0; i < 1000; ++i) ASSERT_TRUE(store.setValue(domain, "key." + std::to_string(i), i));
    ASSERT_TRUE(store.synchronize(domain));
    // Read after synchronize, when nothing is pending, so that the later comparison cannot be
    // upset by a write still under way.
    const std::uint64_t writes = store.statistics(domain).writes;
    RecordProperty("file_writes_for_1000_changes", static_cast<int>(writes));
    // The exact number depends on how the writer thread is scheduled, so only a range is checked.
    // One write per change would give 1000.
    EXPECT_GE(writes, 1u);
    EXPECT_LE(writes, 10u);
    EXPECT_EQ(FilePreferenceStore(root).values(domain).size(), 1000u);

    // What the domain already holds is no change: nothing to write.
    for (int i = 0; i < 1000; ++i) ASSERT_TRUE(store.setValue(domain, "key." + std::to_string(i), i));
    ASSERT_TRUE(store.removeValue(domain, "missing"));
    ASSERT_TRUE(store.synchronize(domain));
    EXPECT_EQ(store.statistics(domain).writes, writes);

    // Nor is a change taken back before the domain was written.
    FilePreferenceStore patient(root, FilePreferenceStore::Options{std::chrono::hours(1)});
    // The file holds 0 for key.0. Going to -1 and back to 0 leaves the domain equal to the file,
    // and the one-hour delay keeps the -1 from being written in between.
    ASSERT_TRUE(patient.setValue(domain, "key.0", -1));
    ASSERT_TRUE(patient.setValue(domain, "key.0", 0));
    ASSERT_TRUE(patient.synchronize(domain));
    EXPECT_EQ(patient.statistics(domain).writes, 0u);
}

TEST_F(FilePreferenceStoreTest, OnlyAnIdenticalValueCountsAsNoChange) {
    // Ordinary comparison fails in both directions here: nan differs from itself, which would
    // cause endless rewriting, and 0.0 equals -0.0, which would lose the change of sign.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        Value stored;
        Value written;
        bool isChange;
    };
    const Case cases[] = {
        {"same integer", 1, 1, false},
        {"integer, then the same number as a double", 1, 1.0, true},
        {"zero, then minus zero", 0.0, -0.0, true},
        {"nan, then nan", nan, nan, false},
        {"minus zero deep inside", Array{Dictionary{{"x", 0.0}}}, Array{Dictionary{{"x", -0.0}}}, true},
        {"same nested value", Array{Dictionary{{"x", 1}}}, Array{Dictionary{{"x", 1}}}, false},
        {"one more item", Array{1}, Array{1, 2}, true},
    };
    FilePreferenceStore store(root, FilePreferenceStore::Options{std::chrono::hours(1)});
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        ASSERT_TRUE(store.setValue(domain, "k", testCase.stored));
        ASSERT_TRUE(store.synchronize(domain));
        // The first set may or may not have written, depending on what the previous case left
        // under "k", so the count is taken only after it is settled. For example, the first case
        // leaves 1 and the second stores 1 again, which writes nothing; its 1.0 then adds one
        // write.
        const std::uint64_t writes = store.statistics(domain).writes;
        ASSERT_TRUE(store.setValue(domain, "k", testCase.written));
        ASSERT_TRUE(store.synchronize(domain));
        EXPECT_EQ(store.statistics(domain).writes - writes, testCase.isChange ? 1u : 0u);
        // Compared with identical because == would accept 0.0 for -0.0 and reject nan. The fresh
        // store makes this a check of the file format as well: type, sign and nan must survive
        // being written and read.
        EXPECT_TRUE(identical(*FilePreferenceStore(root).value(domain, "k"), testCase.written));
    }
}

TEST_F(FilePreferenceStoreTest, DestroyingTheStoreWritesWhatIsPending) {
    {
        // With a delay of one hour the writer thread does not get to the file within the scope, so
        // whatever is found afterwards was written by the destructor.
        FilePreferenceStore store(root, FilePreferenceStore::Options{std::chrono::hours(1)});
        ASSERT_TRUE(store.setValue(domain, "flutter.settings", "{}"));
        // A key set and removed before any write must leave no trace; only the theme is expected
        // in the file.
        ASSERT_TRUE(store.removeValue(domain, "flutter.settings"));
        ASSERT_TRUE(store.setValue(domain, "flutter.theme", "dark"));
        EXPECT_FALSE(fs::exists(file));
    }
    EXPECT_EQ(FilePreferenceStore(root).values(domain), (Dictionary{{"flutter.theme", "dark"}}));
}

TEST_F(FilePreferenceStoreTest, DomainNamesThatCouldLeaveTheFolderAreRefused) {
    // The root is one level deeper than usual, so a file written for "../escape" would land in the
    // fixture's root, where the existence check after the loop would notice it.
    FilePreferenceStore store(root / "inner");
    using namespace std::string_view_literals;
    // The sv suffix keeps the full length of the name with a null inside, three characters. As a C
    // string it would end after "a" and be an acceptable name.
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
    // Two leading dots are harmless when more follows: the name is judged by whether it can leave
    // the folder, not by how it starts.
    EXPECT_TRUE(store.setValue("..hidden.but.inside", "k", 1));
    EXPECT_TRUE(store.synchronize("..hidden.but.inside"));
    EXPECT_TRUE(fs::exists(root / "inner" / "..hidden.but.inside.json"));
}

TEST_F(FilePreferenceStoreTest, AnUnchangedFileCostsOneStatAndNoParse) {
    FilePreferenceStore writer(root);
    ASSERT_TRUE(writer.setValue(domain, "k", 1));
    ASSERT_TRUE(writer.synchronize(domain));
    FilePreferenceStore reader(root);
    ASSERT_EQ(reader.integer(domain, "k"), 1);
    // Counters are compared as differences from here, because the first read has already cost a
    // check and the only parse.
    const DomainReplica::Statistics first = reader.statistics(domain);
    EXPECT_EQ(first.parses, 1u);

    for (int i = 0; i < 100; ++i) ASSERT_EQ(reader.integer(domain, "k"), 1);
    const DomainReplica::Statistics after = reader.statistics(domain);
    // Each of the 100 reads checks the file once, and as none finds it changed the parse count
    // stays where it was.
    EXPECT_EQ(after.fileChecks - first.fileChecks, 100u);
    EXPECT_EQ(after.parses, first.parses);

    // The writer's own reads do not parse what it wrote itself.
    const std::uint64_t writerParses = writer.statistics(domain).parses;
    // After its own write the store already knows the file's state, so this read finds nothing new
    // to parse.
    ASSERT_EQ(writer.integer(domain, "k"), 1);
    EXPECT_EQ(writer.statistics(domain).parses, writerParses);
}

TEST_F(FilePreferenceStoreTest, ObserversHearOfChangesFromElsewhereOnTheNextLook) {
    FilePreferenceStore other(root);
    FilePreferenceStore store(root);
    // Must outlive the subscription, whose callback holds a reference to it; declaring it first
    // ensures that.
    std::vector<DomainChange> heard;
    Subscription subscription = store.observe(domain, [&](const DomainChange& change) { heard.push_back(change); });

    ASSERT_TRUE(other.setValue(domain, "flutter.dictionary", "[]"));
    ASSERT_TRUE(other.setValue(domain, "flutter.custom_phrases", "[]"));
    ASSERT_TRUE(other.synchronize(domain));
    EXPECT_TRUE(heard.empty()) << "nothing looked yet";
    store.checkForChanges(domain);
    // Two changes found in one look arrive as a single call, with the keys sorted rather than in
    // the order they were set.
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].domain, domain);
    EXPECT_EQ(heard[0].keys, (std::vector<std::string>{"flutter.custom_phrases", "flutter.dictionary"}));

    store.checkForChanges(domain);
    EXPECT_EQ(heard.size(), 1u) << "no change, no call";

    // The store's own writes are reported; writing an equal value is not a change.
    ASSERT_TRUE(store.setValue(domain, "flutter.dictionary", "[\"x\"]"));
    ASSERT_TRUE(store.setValue(domain, "flutter.dictionary", "[\"x\"]"));
    // Own changes are reported before setValue returns, so no waiting is needed. The count is two
    // and not three because the repeated value told nobody.
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[1].keys, std::vector<std::string>{"flutter.dictionary"});

    ASSERT_TRUE(other.removeValue(domain, "flutter.custom_phrases"));
    ASSERT_TRUE(other.synchronize(domain));
    // The removal is already on disk, so there is a real change to find, and the silence that
    // follows is due to the reset alone.
    subscription.reset();
    store.checkForChanges(domain);
    EXPECT_EQ(heard.size(), 2u) << "no calls after unsubscribing";
}

TEST_F(FilePreferenceStoreTest, AnotherStoresChangeFoundWhileWritingIsReportedToo) {
    // The long delay keeps "mine" unwritten until the other store has saved "theirs", so the merge
    // has to happen inside synchronize.
    FilePreferenceStore store(root, FilePreferenceStore::Options{std::chrono::hours(1)});
    FilePreferenceStore other(root);
    std::vector<std::vector<std::string>> heard;
    Subscription subscription =
        store.observe(domain, [&](const DomainChange& change) { heard.push_back(change.keys); });
    ASSERT_TRUE(store.setValue(domain, "mine", 1));
    ASSERT_TRUE(other.setValue(domain, "theirs", 2));
    ASSERT_TRUE(other.synchronize(domain));
    // Writing merges "theirs" into this store's copy; the change is still told.
    ASSERT_TRUE(store.synchronize(domain));
    // Each key is told once: "mine" when it was set and "theirs" when the write found it. Writing
    // "mine" does not announce it again.
    EXPECT_EQ(heard, (std::vector<std::vector<std::string>>{{"mine"}, {"theirs"}}));
    EXPECT_EQ(store.values(domain), (Dictionary{{"mine", 1}, {"theirs", 2}}));
}

TEST_F(FilePreferenceStoreTest, ACallbackMayReadTheStoreAndEndItsOwnSubscription) {
    FilePreferenceStore store(root);
    std::optional<Value> seen;
    // Declared empty and assigned afterwards, so that the callback can capture it by reference and
    // end it from inside.
    Subscription subscription;
    subscription = store.observe(domain, [&](const DomainChange&) {
        // Calling back into the store would hang if observers ran while it held a non-recursive
        // lock.
        seen = store.value(domain, "k");
        subscription.reset();
    });
    ASSERT_TRUE(store.setValue(domain, "k", 5));
    ASSERT_TRUE(store.setValue(domain, "k", 6));
    // The second change went unheard, so the value seen is still the 5 from the first; a callback
    // still subscribed would have stored 6.
    EXPECT_EQ(seen, Value(5));
    EXPECT_FALSE(subscription.active());
}

TEST_F(FilePreferenceStoreTest, ThreadsOfOneProcessShareADomainSafely) {
    FilePreferenceStore store(root);
    // A second store on the same root makes the threads meet in the file as well as within one
    // store object.
    FilePreferenceStore otherStoreInProcess(root);
    constexpr int keysPerThread = 100;
    auto writeKeys = [&](PreferenceStore& target, const std::string& prefix) {
        for (int i = 0; i < keysPerThread; ++i) ASSERT_TRUE(target.setValue(domain, prefix + std::to_string(i), i));
    };
    // Cleared only after all writers have joined, so the reads overlap the whole time of writing.
    std::atomic<bool> done = false;
    std::thread reader([&] {
        while (!done) (void)store.values(domain);
    });
    // std::thread copies its arguments, so std::ref is needed to have the threads work on these
    // very stores.
    std::thread first(writeKeys, std::ref(store), "main.");
    std::thread second(writeKeys, std::ref(store), "worker.");
    std::thread third(writeKeys, std::ref(otherStoreInProcess), "other.");
    first.join();
    second.join();
    third.join();
    done = true;
    reader.join();

    ASSERT_TRUE(store.synchronize(domain));
    ASSERT_TRUE(otherStoreInProcess.synchronize(domain));
    // The prefixes keep the threads' keys apart, so the domain must hold 300 of them; fewer would
    // mean that one writer overwrote another's changes.
    EXPECT_EQ(FilePreferenceStore(root).values(domain).size(), 3u * keysPerThread);
}

TEST_F(FilePreferenceStoreTest, TemporariesOfAKilledWriterAreClearedByTheNextWriter) {
    fs::create_directories(root);
    // Shaped like a temporary: the file's name, a dot and six characters. The note beside it has
    // the same beginning but only four characters after the dot, and must be left alone.
    const fs::path stale = fs::path(file) += ".Ab12Cd";
    const fs::path unrelated = root / "com.plaxon.revazodozidir.json.note";
    writeText(stale, "half a file");
    writeText(unrelated, "keep");
    FilePreferenceStore store(root);
    // Leftovers are cleared as part of writing, so a real change is needed here.
    ASSERT_TRUE(store.setValue(domain, "k", 1));
    ASSERT_TRUE(store.synchronize(domain));
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_TRUE(fs::exists(unrelated));
}

TEST_F(FilePreferenceStoreTest, AWriteKeepsKeysOthersWroteSinceThisStoreLastLooked) {
    FilePreferenceStore first(root);
    // Writes only when synchronised, so its change waits while the file moves on.
    FilePreferenceStore second(root, FilePreferenceStore::Options{std::chrono::hours(1)});
    ASSERT_TRUE(first.setValue(domain, "a", 1));
    ASSERT_TRUE(first.synchronize(domain));
    // This read gives second a copy holding "a", which it must not write back later.
    ASSERT_EQ(second.integer(domain, "a"), 1);
    ASSERT_TRUE(second.setValue(domain, "c", 3));
    ASSERT_TRUE(first.setValue(domain, "b", 2));
    ASSERT_TRUE(first.removeValue(domain, "a"));
    ASSERT_TRUE(first.synchronize(domain));
    ASSERT_TRUE(second.synchronize(domain));  // second has not seen b, nor a's removal
    // Only second's own change is applied to the file as it now stands. Writing its whole copy
    // would have given a=1 and c=3, bringing "a" back and losing "b".
    EXPECT_EQ(FilePreferenceStore(root).values(domain), (Dictionary{{"b", 2}, {"c", 3}}));
}

}  // namespace
}  // namespace orvane::prefs
