// The LocalStore test fixture.
#include "tests/app/services/store/local_store_fixture.h"

#include <QTimeZone>

#include "platform/prefs/preferences_root.h"

namespace orvane::app {

// Sets up one LocalStore on a preference folder of its own, with virtual time and a calendar in
// UTC+8. Members are built in the order the class declares them: the preference root comes before
// preferences_, which looks that root up, and store_ comes last because makeStore hands out the
// addresses of the others. The text and flag helpers put "flutter." before the key, and the
// reading ones flush preferences_ and then look through a new store.
LocalStoreTest::LocalStoreTest()
    : calendar_(QTimeZone("Asia/Shanghai")),
      preferences_(*prefs::preferencesRootOfThisProcess()),
      store_(makeStore()) {}

// The store keeps pointers into the fixture, so it must not outlive the test. A null `preferences`
// is allowed and stands for a run without a preference store.
std::unique_ptr<LocalStore> LocalStoreTest::makeStore(prefs::PreferenceStore* preferences) {
    return std::make_unique<LocalStore>(LocalStore::Collaborators{
        .preferences = preferences, .memory = &memory_, .clock = &clock_, .calendar = calendar_});
}

std::optional<std::string> LocalStoreTest::storedText(std::string_view key) {
    EXPECT_TRUE(preferences_.synchronize(kApplicationDomain));
    prefs::FilePreferenceStore fresh(*prefs::preferencesRootOfThisProcess());
    return fresh.text(kApplicationDomain, "flutter." + std::string(key));
}

std::optional<bool> LocalStoreTest::storedFlag(std::string_view key) {
    EXPECT_TRUE(preferences_.synchronize(kApplicationDomain));
    prefs::FilePreferenceStore fresh(*prefs::preferencesRootOfThisProcess());
    return fresh.boolean(kApplicationDomain, "flutter." + std::string(key));
}

void LocalStoreTest::storeText(std::string_view key, std::string_view text) {
    // A failed ASSERT leaves just this helper, and the calling test goes on.
    ASSERT_TRUE(preferences_.setValue(kApplicationDomain, "flutter." + std::string(key), prefs::Value(text)).ok());
}

void LocalStoreTest::storeTrue(std::string_view key) {
    ASSERT_TRUE(preferences_.setValue(kApplicationDomain, "flutter." + std::string(key), prefs::Value(true)).ok());
}

// GoogleTest finds PrintTo by argument-dependent lookup, so these must stay in the namespace of
// the types they print.
void PrintTo(const AuthSession& session, std::ostream* out) { *out << session.toJson().dump(); }
void PrintTo(const DictationHistory& record, std::ostream* out) { *out << record.toJson().dump(); }

AuthSession sessionFor(std::int64_t id, std::string accessToken) {
    AuthSession session;
    session.user.id = id;
    session.accessToken = std::move(accessToken);
    session.refreshToken = "refresh-token-value";
    return session;
}

DictationHistory dictation(std::string id, int minutesAgo) {
    DictationHistory record;
    // The text has to be built before the next line moves `id` away.
    record.outputText = "text of " + id;
    record.id = std::move(id);
    // A negative `minutesAgo` gives a time after kTestStart: -28800 is 20 days later.
    record.createdAt = kTestStart - std::chrono::minutes(minutesAgo);
    record.provider = "cloud-asr";
    record.sourceTextChars = 5;
    record.audioDurationMs = 1000;
    return record;
}

}  // namespace orvane::app
