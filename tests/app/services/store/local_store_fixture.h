// A LocalStore on the test's own preference folder and virtual time.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "app/auth_session.h"
#include "app/dictation_history.h"
#include "app/services/store/local_store.h"
#include "base/virtual_clock.h"
#include "base/virtual_scheduler.h"
#include "platform/prefs/file_preference_store.h"
#include "tests/support/test_environment.h"
#include "tests/support/virtual_time.h"

namespace orvane::app {

// 2025-03-15 10:00 in the zone the calendar uses (Asia/Shanghai, UTC+8).
inline const base::Instant kTestStart = base::Instant::parseIso8601("2025-03-15T02:00:00Z").value();

class LocalStoreTest : public ::testing::Test {
protected:
    LocalStoreTest();

    // A LocalStore sharing this fixture's memory, clock and preference store.
    std::unique_ptr<LocalStore> makeStore(prefs::PreferenceStore* preferences);
    std::unique_ptr<LocalStore> makeStore() { return makeStore(&preferences_); }

    template <typename T>
    T run(QCoro::Task<T> task) {
        return orvane::testing::runWithVirtualTime(scheduler_, std::move(task));
    }

    // What is on disk under "flutter." + key once this process's changes are
    // written, read by a fresh store (so not this process's cached view).
    std::optional<std::string> storedText(std::string_view key);
    std::optional<bool> storedFlag(std::string_view key);
    void storeText(std::string_view key, std::string_view text);
    void storeTrue(std::string_view key);

    // First: everything after it, and the prefs tool, use this test's folder.
    orvane::testing::FreshPreferencesRoot preferencesRoot_;
    base::VirtualClock clock_{kTestStart};
    base::VirtualScheduler scheduler_{clock_};
    base::LocalCalendar calendar_;
    prefs::FilePreferenceStore preferences_;
    LocalStoreMemory memory_;
    std::unique_ptr<LocalStore> store_;
};

// Readable failure messages (the test tokens are not secrets).
void PrintTo(const AuthSession& session, std::ostream* out);
void PrintTo(const DictationHistory& record, std::ostream* out);

// A session of a user with `id`, signed in when `accessToken` is not blank.
AuthSession sessionFor(std::int64_t id, std::string accessToken = "access-token-value");

// A finished dictation: output text "text of <id>", created `minutesAgo`
// before kTestStart.
DictationHistory dictation(std::string id, int minutesAgo);

}  // namespace orvane::app
