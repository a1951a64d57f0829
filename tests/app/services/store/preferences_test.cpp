// LocalStore settings, session, device ids, consent, guide and role prompts.
#include <regex>

#include <gtest/gtest.h>

#include "app/app_config.h"
#include "base/atomic_file.h"
#include "base/logger.h"
#include "platform/prefs/recording_preference_store.h"
#include "tests/app/services/store/local_store_fixture.h"
#include "tests/support/recording_log_sink.h"
#include "tests/support/test_environment.h"

namespace orvane::app {
namespace {

using base::Json;

// Covers the values LocalStore keeps as preferences and what it does when they are missing, blank,
// unreadable or cannot be written. The tests plant raw values with storeText, call the store, and
// compare its answer with what storedText finds on disk. Stores made with makeStore share the
// fixture's memory and act as several stores of one process, while a new LocalStoreMemory stands
// for the next run. This helper gives a number in lower-case hex, the form in which a device id
// carries its creation time.
std::string hexOf(std::int64_t value) {
    std::ostringstream out;
    out << std::hex << value;
    return out.str();
}

TEST_F(LocalStoreTest, FirstRunWritesDefaultSettingsAndOneAnonymousDeviceId) {
    const AppSettings settings = run(store_->loadSettings());
    // Nothing is stored yet, so the defaults come back, and the same call has to write them, as
    // the next check shows.
    EXPECT_EQ(settings, AppSettings());
    ASSERT_TRUE(storedText("settings"));
    EXPECT_EQ(AppSettings::fromJson(Json::parse(*storedText("settings"))), AppSettings());

    const std::string id = run(store_->loadAnonymousDeviceId());
    // The id is made of the prefix, the current milliseconds in hex, and one to eight more hex
    // digits.
    EXPECT_TRUE(std::regex_match(id, std::regex("anon-device-" + hexOf(kTestStart.millisecondsSinceEpoch()) +
                                                "-[0-9a-f]{1,8}")))
        << id;
    EXPECT_EQ(storedText("anonymous_device_id"), id);
    // An id made anew after this would carry a different time, so the equal ids below prove that
    // the first one is reused.
    clock_.advanceBy(std::chrono::seconds(5));
    EXPECT_EQ(run(store_->loadAnonymousDeviceId()), id);
    EXPECT_EQ(run(makeStore()->loadAnonymousDeviceId()), id);

    const std::string promotion = run(store_->loadPromotionDeviceId());
    EXPECT_TRUE(promotion.starts_with("promo-device-")) << promotion;
    EXPECT_EQ(storedText("promotion_device_id"), promotion);
}

TEST_F(LocalStoreTest, ABlankStoredDeviceIdIsReplaced) {
    // Spaces alone count as no id, so a new one is made and written over them.
    storeText("anonymous_device_id", "   ");
    const std::string id = run(store_->loadAnonymousDeviceId());
    EXPECT_TRUE(id.starts_with("anon-device-")) << id;
    EXPECT_EQ(storedText("anonymous_device_id"), id);
}

TEST_F(LocalStoreTest, StoredSettingsAlwaysComeBackWithTheBuiltInBaseUrl) {
    const std::string builtIn(AppConfig::builtInBaseUrl());
    struct Case {
        std::string storedUrl;
        std::string expectedUrl;
    };
    // A different URL is replaced by the built-in one. The built-in URL with spaces around it is
    // accepted as the same, and comes back with its spaces.
    for (const Case& c : {Case{"https://elsewhere.example", builtIn}, Case{"  " + builtIn + " ", "  " + builtIn + " "}}) {
        SCOPED_TRACE(c.storedUrl);
        // Only two keys are stored; the remaining settings are filled in by the load.
        storeText("settings", base::compactJsonText(Json{{"api_base_url", c.storedUrl}, {"language", "zh"}}));
        const AppSettings settings = run(store_->loadSettings());
        EXPECT_EQ(settings.apiBaseUrl, c.expectedUrl);
        EXPECT_EQ(settings.language, "zh");
        // The disk must now agree with what was returned, so a replaced URL has been written back
        // as well.
        EXPECT_EQ(AppSettings::fromJson(Json::parse(*storedText("settings"))), settings);
    }
}

// 60,000 levels deep under `key`: more than any recursion over it could take.
std::string nestedUnder(const char* key) {
    return std::string("{\"") + key + "\":" + std::string(60000, '[') + std::string(60000, ']') + "}";
}

TEST_F(LocalStoreTest, UnreadableSettingsGiveTheDefaultsAndStayAsTheyAre) {
    // Four kinds of unreadable text: not JSON, JSON that is no object, a value of the wrong type,
    // and nesting too deep to parse by recursion.
    for (const std::string& stored : {std::string("not json"), std::string("[1,2]"), std::string(R"({"language": 5})"),
                                      nestedUnder("language")}) {
        // The nested text is over 120,000 characters long, so the trace shows only its start.
        SCOPED_TRACE(stored.substr(0, 80));
        storeText("settings", stored);
        EXPECT_EQ(run(store_->loadSettings()), AppSettings());
        // The text stays on disk as it was; writing the defaults over it would destroy what the
        // user had.
        EXPECT_EQ(storedText("settings"), stored);
    }
}

TEST_F(LocalStoreTest, SavedSettingsAreNormalisedAndServeWhenNothingIsStored) {
    AppSettings settings;
    settings.apiBaseUrl = "https://elsewhere.example";
    settings.language = "en";
    run(store_->saveSettings(settings));
    const AppSettings stored = AppSettings::fromJson(Json::parse(*storedText("settings")));
    // Saving replaces the foreign URL before it writes, and the language passes through unchanged.
    EXPECT_EQ(stored.apiBaseUrl, AppConfig::builtInBaseUrl());
    EXPECT_EQ(stored.language, "en");

    // Without a preference store the run goes on from the memory caches.
    const auto unavailable = makeStore(nullptr);
    // "en" can only come from memory_, where the save above left it.
    EXPECT_EQ(run(unavailable->loadSettings()).language, "en");
    const std::string id = run(unavailable->loadAnonymousDeviceId());
    // A second store without preferences finds the same id, since the first one put it in the
    // shared memory.
    EXPECT_EQ(run(makeStore(nullptr)->loadAnonymousDeviceId()), id);
    EXPECT_EQ(storedText("anonymous_device_id"), std::nullopt);
}

TEST_F(LocalStoreTest, SessionSaveLoadAndClear) {
    const std::filesystem::path lexiconFolder = orvane::testing::testHome() / "session-lexicon";
    // Removes files left by an earlier run, so the config read below is one that this test caused.
    std::filesystem::remove_all(lexiconFolder);
    const auto store = std::make_unique<LocalStore>(LocalStore::Collaborators{
        .preferences = &preferences_, .memory = &memory_, .clock = &clock_, .calendar = calendar_,
        .lexiconFolder = lexiconFolder});
    // Reads the file again at each call, because signing in and signing out each rewrite it. A
    // missing file makes value() throw, which fails the test.
    const auto contributionConfig = [&] {
        return Json::parse(base::readWholeFile(lexiconFolder / "lexicon.config.json").value());
    };
    const AuthSession session = sessionFor(42);
    run(store->saveAuthSession(session));
    // The input method files contributions under the signed-in user.
    EXPECT_EQ(contributionConfig(), (Json{{"user_id", 42}, {"enabled", false},
                                          {"configured_ms", kTestStart.millisecondsSinceEpoch()}}));
    EXPECT_EQ(Json::parse(*storedText("auth_session")), session.toJson());

    LocalStoreMemory freshMemory;  // as in the next run of the program
    const auto nextRun = std::make_unique<LocalStore>(
        LocalStore::Collaborators{.preferences = &preferences_, .memory = &freshMemory, .clock = &clock_});
    // freshMemory started empty, so the session has to come from the stored preferences.
    EXPECT_EQ(run(nextRun->loadAuthSession()), session);

    run(store->clearAuthSession());
    EXPECT_EQ(storedText("auth_session"), std::nullopt);
    EXPECT_EQ(run(store->loadAuthSession()), std::nullopt);
    // Signing out writes the config again, now under the anonymous contributor, so later
    // contributions are not filed under user 42.
    const std::int64_t anonymous = contributionConfig().at("user_id").get<std::int64_t>();
    EXPECT_EQ(anonymous, store->lexiconContributorId(std::nullopt));
    // Anonymous ids start at 2^48, which keeps them apart from smaller user ids such as 42.
    EXPECT_GE(anonymous, std::int64_t{1} << 48);
}

TEST_F(LocalStoreTest, ABlankTokenSessionLoadsAsSignedOutAndStays) {
    const std::string stored = base::compactJsonText(sessionFor(7, "   ").toJson());
    storeText("auth_session", stored);
    EXPECT_EQ(run(store_->loadAuthSession()), std::nullopt);
    // Loading treats the session as signed out but leaves the stored text alone.
    EXPECT_EQ(storedText("auth_session"), stored);
}

TEST_F(LocalStoreTest, AnUnreadableSessionGivesTheCachedOneAndNoTokenIsEverLogged) {
    // Debug is the most talkative level used here, so a token in a detailed message would be
    // caught too. The level goes back to Info before the checks.
    base::Logger::instance().setMinimumLevel(base::LogLevel::Debug);
    orvane::testing::LogCapture log;
    const AuthSession session = sessionFor(9, "secret-access-abc");
    run(store_->saveAuthSession(session));
    // One token of the wrong type, one text that is not JSON, and one nested too deeply. The first
    // still holds the access token, so an error message that quoted its input would show up below.
    for (const std::string& stored : {std::string(R"({"access_token": "secret-access-abc", "refresh_token": 17})"),
                                      std::string("{broken"), nestedUnder("user")}) {
        storeText("auth_session", stored);
        // The load falls back to the session that the save above left in memory.
        EXPECT_EQ(run(store_->loadAuthSession()), session) << stored.substr(0, 80);
    }
    run(store_->clearAuthSession());
    base::Logger::instance().setMinimumLevel(base::LogLevel::Info);
    EXPECT_EQ(log.allMessages().find("secret-access-abc"), std::string::npos) << log.allMessages();
    EXPECT_EQ(log.allMessages().find("refresh-token-value"), std::string::npos) << log.allMessages();
    // The key is spelled with an underscore and the token value with hyphens, so this search
    // cannot match the value that must stay out of the log.
    EXPECT_NE(log.allMessages().find("refresh_token"), std::string::npos) << "the unreadable key is named";
}

TEST_F(LocalStoreTest, ConsentAndSetupGuideFlagsAreStoredAsTrueOnly) {
    EXPECT_FALSE(run(store_->loadPrivacyConsentAccepted()));
    EXPECT_FALSE(run(store_->loadMacosVoiceSetupGuideCompleted()));
    run(store_->savePrivacyConsentAccepted());
    run(store_->saveMacosVoiceSetupGuideCompleted());
    // storedFlag gives nullopt for a missing key, so this requires a stored true.
    EXPECT_EQ(storedFlag("privacy_consent_accepted_v2"), true);
    EXPECT_EQ(storedFlag("macos_voice_setup_guide_completed"), true);
    EXPECT_TRUE(run(store_->loadPrivacyConsentAccepted()));

    // Once known, the guide flag is not read again in this process.
    ASSERT_TRUE(preferences_.removeValue(kApplicationDomain, "flutter.macos_voice_setup_guide_completed").ok());
    // The stored flag is gone and this store is new, so the answer comes from the shared memory.
    EXPECT_TRUE(run(makeStore()->loadMacosVoiceSetupGuideCompleted()));
}

TEST_F(LocalStoreTest, BlankTextsRemoveOrAreIgnoredAsEachValueSays) {
    run(store_->saveProfileNickname("  Ada  "));
    EXPECT_EQ(storedText("profile_nickname"), "Ada");
    // A blank nickname is a request to clear it: the key is removed, and loading then gives an
    // empty text.
    run(store_->saveProfileNickname("  "));
    EXPECT_EQ(storedText("profile_nickname"), std::nullopt);
    EXPECT_EQ(run(store_->loadProfileNickname()), "");

    run(store_->saveMacosVoiceShortcutConfigsJson(" [1] "));
    // Here a blank text is ignored and the earlier configs survive, the opposite of the nickname's
    // rule.
    run(store_->saveMacosVoiceShortcutConfigsJson("   "));
    EXPECT_EQ(storedText("macos_voice_shortcut_configs"), "[1]");
    EXPECT_EQ(run(store_->loadMacosVoiceShortcutConfigsJson()), "[1]");
    // The single config has a value of its own, which saving the list does not fill.
    EXPECT_EQ(run(store_->loadMacosVoiceShortcutConfigJson()), std::nullopt);
}

TEST_F(LocalStoreTest, TheLastHuaweiLoginPhoneIsTheStoredValueElseTheLastOneRead) {
    EXPECT_EQ(run(store_->loadLastHuaweiLoginPhone()), "");
    storeText("last_huawei_login_phone", " 138****0000 ");
    // Surrounding spaces are trimmed on loading. This read also leaves the value in the shared
    // memory, which the next step depends on.
    EXPECT_EQ(run(store_->loadLastHuaweiLoginPhone()), "138****0000");
    // Another store of the process, after the stored value is gone, still has it.
    ASSERT_TRUE(preferences_.removeValue(kApplicationDomain, "flutter.last_huawei_login_phone").ok());
    EXPECT_EQ(run(makeStore()->loadLastHuaweiLoginPhone()), "138****0000");
    EXPECT_EQ(storedText("last_huawei_login_phone"), std::nullopt) << "nothing written back";
}

TEST_F(LocalStoreTest, RolePromptOverridesSaveLoadAndClear) {
    run(store_->saveRolePromptOverride("roleWarmReply", "  be warm  "));
    run(store_->saveRolePromptOverride("roleFormal", "be formal"));
    EXPECT_EQ(LocalStore::rolePromptKey("roleWarmReply"), "role_prompt.roleWarmReply");
    EXPECT_EQ(storedText("role_prompt.roleWarmReply"), "be warm");
    using Overrides = std::map<std::string, std::string>;
    // A role without an override is left out of the map, not given an empty text.
    EXPECT_EQ(run(store_->loadRolePromptOverrides({"roleWarmReply", "roleFormal", "roleOther"})),
              (Overrides{{"roleWarmReply", "be warm"}, {"roleFormal", "be formal"}}));

    // Saving a blank prompt has the same effect as clearing it.
    run(store_->saveRolePromptOverride("roleWarmReply", "   "));
    run(store_->clearRolePromptOverride("roleFormal"));
    EXPECT_EQ(storedText("role_prompt.roleWarmReply"), std::nullopt);
    EXPECT_EQ(storedText("role_prompt.roleFormal"), std::nullopt);
    // The memory must have forgotten both prompts too, or they would return here after leaving the
    // disk.
    EXPECT_EQ(run(store_->loadRolePromptOverrides({"roleWarmReply", "roleFormal"})), Overrides{});
}

TEST_F(LocalStoreTest, FailedWritesAreNotReportedAndTheValueStillServesTheRun) {
    prefs::RecordingPreferenceStore recording;
    recording.failWrites(kApplicationDomain);
    const auto store = makeStore(&recording);
    AppSettings settings;
    settings.language = "ja";
    // The write fails, yet the save must finish without an exception.
    run(store->saveSettings(settings));
    EXPECT_EQ(run(store->loadSettings()).language, "ja");
    const std::string id = run(store->loadAnonymousDeviceId());
    EXPECT_EQ(run(store->loadAnonymousDeviceId()), id);
    const auto calls = recording.calls();
    // Shows that the write was really tried, so the language above did not come from a store that
    // skipped it.
    EXPECT_TRUE(std::any_of(calls.begin(), calls.end(), [](const auto& call) {
        return call.operation == prefs::RecordingPreferenceStore::Operation::Set && call.key == "flutter.settings";
    }));
}

TEST_F(LocalStoreTest, LoadingSettingsWritesThemBackOnlyWhenItNormalisedThem) {
    // The exact text a load would write: compact JSON of the defaults with the built-in URL. The
    // decision compares texts, so the same settings with other spacing are written back once.
    const std::string normalised = base::compactJsonText(AppSettings().withBuiltInBaseUrl().toJson());
    struct Case {
        const char* name;
        std::optional<std::string> stored;
        bool writes;
    };
    const Case cases[] = {
        {"already normalised", normalised, false},
        {"nothing stored yet", std::nullopt, true},
        {"another base URL", base::compactJsonText(Json{{"api_base_url", "https://elsewhere.example"}}), true},
        {"same settings, spaced out", Json::parse(normalised).dump(2), true},
        {"unreadable, left in place", std::string("not json"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prefs::RecordingPreferenceStore recording;
        // Plants the value as another process would, so it does not count among the store's own
        // writes.
        if (c.stored) recording.changeFromOutside(kApplicationDomain, "flutter.settings", prefs::Value(*c.stored));
        (void)run(makeStore(&recording)->loadSettings());
        const auto calls = recording.calls();
        const auto writes = std::count_if(calls.begin(), calls.end(), [](const auto& call) {
            // Everything but a read counts, so a needless removal or synchronisation would fail
            // the case as well.
            return call.operation != prefs::RecordingPreferenceStore::Operation::Read;
        });
        EXPECT_EQ(writes, c.writes ? 1 : 0);
    }
}

TEST_F(LocalStoreTest, ARefusedWriteIsLoggedWithItsKeyAndTheRunGoesOn) {
    orvane::testing::LogCapture log;
    // The byte 0xff cannot occur in valid UTF-8, so the preference store refuses the text. The
    // save itself must still return normally.
    run(store_->saveProfileNickname("Ada\xff"));
    // The message has to name the key without its "flutter." prefix, along with the reason.
    EXPECT_NE(log.allMessages().find("refused \"profile_nickname\": the value holds a text that is not valid UTF-8"),
              std::string::npos)
        << log.allMessages();
    EXPECT_EQ(run(store_->loadProfileNickname()), "Ada\xff") << "the memory cache carries it";
}

}  // namespace
}  // namespace orvane::app
