// LocalStore's files in the folder shared with the input method.
#include <gtest/gtest.h>

#include "base/atomic_file.h"
#include "tests/app/services/store/local_store_fixture.h"
#include "tests/support/test_environment.h"

namespace orvane::app {
namespace {

using base::Json;
namespace fs = std::filesystem;

// Runs LocalStore's lexicon file calls against a real folder under the test home. Each test makes
// its own stores with storeIn, which share the fixture's preferences, memory and clock and differ
// only in the lexicon folder. The constructor deletes that folder first, so a test starts without
// files and the first write has to create it.
class LexiconFilesTest : public LocalStoreTest {
protected:
    LexiconFilesTest() { fs::remove_all(folder_); }

    // Passing std::nullopt gives a store that has no shared folder at all, which is a different
    // case from a folder that does not exist yet.
    std::unique_ptr<LocalStore> storeIn(std::optional<fs::path> folder) {
        return std::make_unique<LocalStore>(LocalStore::Collaborators{
            .preferences = &preferences_, .memory = &memory_, .clock = &clock_, .calendar = calendar_,
            .lexiconFolder = std::move(folder)});
    }

    fs::path folder_ = orvane::testing::testHome() / "lexicon files" / "nested";
};

TEST_F(LexiconFilesTest, ValuesAreWrittenIntoACreatedFolderAndReadBack) {
    const auto store = storeIn(folder_);
    EXPECT_EQ(store->readLexiconValue("status"), std::nullopt);
    store->writeLexiconValue("status", R"({"version":"v1"})");
    EXPECT_EQ(base::readWholeFile(folder_ / "lexicon.status.json"), R"({"version":"v1"})");
    EXPECT_EQ(store->readLexiconValue("status"), R"({"version":"v1"})");
    // The temporary name must be gone after the write, so a reader of the folder sees just the
    // finished file.
    EXPECT_FALSE(fs::exists(folder_ / "lexicon.status.json.tmp"));
}

TEST_F(LexiconFilesTest, WithoutAFolderReadsGiveNoneAndWritesFailClearly) {
    const auto store = storeIn(std::nullopt);
    EXPECT_EQ(store->readLexiconValue("config"), std::nullopt);
    EXPECT_FALSE(store->hasInstalledPublicLexicon("v1"));
    EXPECT_THROW(store->writeLexiconValue("config", "{}"), LexiconFileError);
    EXPECT_THROW(store->installPublicLexicon("v1", Json::array()), LexiconFileError);
    // Sign-in still succeeds: the input method's settings are simply not written.
    const auto signingIn = storeIn(std::nullopt);
    // With a folder, saving a session also writes lexicon.config.json, so this call must get past
    // the missing folder without throwing LexiconFileError.
    run(signingIn->saveAuthSession(sessionFor(5)));
    EXPECT_EQ(run(signingIn->loadAuthSession())->user.id, 5);
}

TEST_F(LexiconFilesTest, TheInstalledVersionIsTheExactFirstLine) {
    const auto store = storeIn(folder_);
    store->installPublicLexicon("v1", Json::array());
    // An empty lexicon still gets its version line, followed by one empty line.
    EXPECT_EQ(base::readWholeFile(folder_ / "public_lexicon.tsv"), "# version=v1\n\n");
    EXPECT_TRUE(store->hasInstalledPublicLexicon("v1"));

    struct Case {
        std::string contents;
        const char* version;
        bool installed;
    };
    const Case cases[] = {
        {"# version=v1\r\nword\tci\t5\n", "v1", true},
        {"# version=v1", "v1", true},
        {"# version=v10\n", "v1", false},
        {"# version=v1 \n", "v1", false},
        {"", "", false},
        {"# version=\xff\n", "\xff", false},
        {"# version=词库\n", "词库", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.contents);
        // The returned optional holds a value when the write failed, so an empty one means
        // success.
        ASSERT_FALSE(base::writeFileAtomically(folder_ / "public_lexicon.tsv", c.contents).has_value());
        EXPECT_EQ(store->hasInstalledPublicLexicon(c.version), c.installed);
    }
    fs::remove(folder_ / "public_lexicon.tsv");
    EXPECT_FALSE(store->hasInstalledPublicLexicon("v1"));
}

// Signed out, the id is 2^48 plus the first 48 bits of the device id's hash: 0x1000000000000 +
// 0x7dd294b4156d = 0x17dd294b4156d. Signed in, it is the user's own id.
TEST_F(LexiconFilesTest, TheAnonymousContributorIdFollowsTheDeviceId) {
    storeText("anonymous_device_id", "anon-device-1");
    const auto store = storeIn(folder_);
    // SHA-256("anon-device-1") begins 7dd294b4156d, independently computed.
    EXPECT_EQ(store->lexiconContributorId(std::nullopt), 281474976710656 + 0x7dd294b4156d);
    EXPECT_EQ(store->lexiconContributorId(sessionFor(42)), 42);
}

}  // namespace
}  // namespace orvane::app
