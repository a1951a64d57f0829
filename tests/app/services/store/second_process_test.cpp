// The five keys other programs read, read back by a second process (the prefs
// tool) from the domain file LocalStore wrote.
#include <filesystem>

#include <gtest/gtest.h>

#include "platform/prefs/preferences_root.h"

#include "tests/app/services/store/local_store_fixture.h"
#include "tests/platform/prefs/child_process.h"

namespace orvane::app {
namespace {

using base::Json;

// The JSON text stored under `key`, as another process sees it.
Json readByAnotherProcess(std::string_view key) {
    const testing::Finished read =
        testing::runProgram({ORVANE_PREFS_TOOL, "get", std::string(kApplicationDomain), "flutter." + std::string(key)});
    EXPECT_EQ(read.exitCode, 0) << key;
    if (read.exitCode != 0) return nullptr;
    const Json value = Json::parse(read.output);  // the tool prints the stored string as JSON
    EXPECT_TRUE(value.is_string()) << read.output;
    return value;
}

TEST_F(LocalStoreTest, AnotherProcessReadsTheSharedKeysInTheirDocumentedForm) {
    AppSettings settings;
    settings.cloudClipboardSync = false;
    run(store_->saveSettings(settings));
    AuthSession session = sessionFor(42);
    session.user.phone = "13800000000";
    run(store_->saveAuthSession(session));
    const std::string deviceId = run(store_->loadAnonymousDeviceId());
    run(store_->saveDictionary({{"Orvane", "brand"}}));
    run(store_->saveCustomPhraseEntries({{"下班了", "XBL"}}));
    ASSERT_TRUE(preferences_.synchronize(kApplicationDomain)) << "another process sees only what is on disk";

    EXPECT_EQ(Json::parse(readByAnotherProcess("settings").get<std::string>()), settings.toJson());
    const Json storedSession = Json::parse(readByAnotherProcess("auth_session").get<std::string>());
    EXPECT_EQ(storedSession["access_token"], "access-token-value");
    EXPECT_EQ(storedSession["refresh_token"], "refresh-token-value");
    EXPECT_EQ(storedSession["user"]["id"], 42);
    EXPECT_EQ(readByAnotherProcess("anonymous_device_id"), deviceId);
    EXPECT_EQ(readByAnotherProcess("dictionary"), R"([{"term":"Orvane","hint":"brand"}])");
    EXPECT_EQ(readByAnotherProcess("custom_phrases"), R"([{"text":"下班了","code":"xbl"}])");

    // The tokens sit in a file only its owner can read.
    namespace fs = std::filesystem;
    const fs::path file = *prefs::preferencesRootOfThisProcess() / (std::string(kApplicationDomain) + ".json");
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
}

}  // namespace
}  // namespace orvane::app
