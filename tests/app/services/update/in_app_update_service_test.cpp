// Handing an update to the software updater: the three calls in order, and
// the updater's failures reaching the caller.
#include <optional>
#include <string>

#include <QCoro/QCoroTask>

#include <gtest/gtest.h>

#include "app/services/update/in_app_update_service.h"
#include "platform/software_updater/recording_software_updater.h"

namespace orvane::app {
namespace {

using software_updater::RecordingSoftwareUpdater;
using software_updater::SoftwareUpdaterError;
using Call = RecordingSoftwareUpdater::Call;
using Records = std::vector<RecordingSoftwareUpdater::Record>;

// The failure's message, or none when the call succeeds. Caught inside a
// coroutine: an exception must not cross QCoro::waitFor's event loop.
std::optional<std::string> failureOf(QCoro::Task<> task) {
    std::optional<std::string> failure;
    QCoro::waitFor([](QCoro::Task<> inner, std::optional<std::string>& caught) -> QCoro::Task<> {
        try {
            co_await std::move(inner);
        } catch (const SoftwareUpdaterError& error) {
            caught = error.what();
        }
    }(std::move(task), failure));
    return failure;
}

constexpr const char* kFeed = "https://api.orvane.example/v1/projects/duvur-odozu-vidaru/versions/macos/appcast.xml";

TEST(InAppUpdateService, FeedThenNoScheduleThenAForegroundCheck) {
    RecordingSoftwareUpdater updater;
    InAppUpdateService service(updater);
    EXPECT_EQ(failureOf(service.startMacosUpdate(kFeed)), std::nullopt);
    EXPECT_EQ(updater.records(), (Records{{Call::setFeedUrl, kFeed},
                                          {Call::setScheduledCheckInterval, "0"},
                                          {Call::checkForUpdatesInForeground, ""}}));
}

TEST(InAppUpdateService, AnUpdaterFailureFailsTheCallAndStopsTheRest) {
    struct Case {
        Call failing;
        std::size_t callsMade;
    };
    for (const Case c : {Case{Call::setFeedUrl, 1}, Case{Call::setScheduledCheckInterval, 2},
                         Case{Call::checkForUpdatesInForeground, 3}}) {
        RecordingSoftwareUpdater updater;
        updater.failNext(c.failing, "feed unreadable");
        InAppUpdateService service(updater);
        EXPECT_EQ(failureOf(service.startMacosUpdate(kFeed)), "feed unreadable") << static_cast<int>(c.failing);
        EXPECT_EQ(updater.records().size(), c.callsMade);
    }
}

}  // namespace
}  // namespace orvane::app
