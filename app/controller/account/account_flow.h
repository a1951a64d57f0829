// The account folder owns who is signed in: the session and quota, sign-in and
// sign-out, the SMS-code operations and the local profile.
//
// The signed-in session and the quota: session refresh, sign-out on a failed
// refresh, the delayed account re-reads, the quota read, and the host's
// cloud-clipboard configuration that follows the session.
//
// An account read may end after the user signed out or signed in as someone
// else. Every read therefore adopts its answer (store, session, host
// configuration) only when a session with the access token the read started
// with is still in force; otherwise it drops the answer.
#pragma once

#include "app/controller/controller_context.h"
#include "platform/channels/macos_clipboard_channel.h"

#include <QCoro/QCoroTask>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace orvane::app::controller {

class AccountFlow {
public:
    explicit AccountFlow(ControllerContext& context) : context_(context) {}

    // True when a session with a token is in force when the refresh ends.
    QCoro::Task<bool> refreshAuthSession(AuthSession session);
    // Signs out the session holding `failedToken` (none: whatever is in force).
    QCoro::Task<> clearExpiredAuthSession(std::optional<std::string> failedToken = std::nullopt);

    QCoro::Task<> refreshUsageQuota();
    bool refreshingUsageQuota() const { return refreshingUsageQuota_; }
    void refreshUsageQuotaSoon();
    void refreshAuthStatsSoon();
    QCoro::Task<> refreshAuthStatsAfterUsage(AuthSession session, std::int64_t generation);

    // Re-reads the account for the pages; a failure keeps the session.
    QCoro::Task<> refreshAccountOverview();

    // The host's cloud clipboard follows the current values.
    QCoro::Task<> configureMacosCloudClipboard();

    // Ends the re-reads' waits at once, so no timer outlives the controller.
    void dispose();

private:
    // A wait of the re-reads that dispose ends early.
    struct PendingWait {
        base::TimerHandle timer;
        std::shared_ptr<base::SharedPromise<>> woken;
    };
    QCoro::Task<> sleepUnlessDisposed(base::Microseconds delay);

    channels::macos_clipboard::ConfigureArguments cloudClipboardConfiguration() const;
    bool sessionStillInForce(const std::string& accessToken) const;
    // Stores and adopts `fresh` when the read's token is still in force.
    QCoro::Task<bool> adoptSession(const std::string& readToken, AuthSession fresh);
    // Stores and shows `fresh` (the quota stays) when the read's token is still in force.
    QCoro::Task<> adoptOverview(const std::string& readToken, AuthSession fresh);

    ControllerContext& context_;
    std::map<std::uint64_t, PendingWait> waits_;
    std::uint64_t nextWait_ = 0;
    bool refreshingUsageQuota_ = false;  // one quota read at a time
};

}  // namespace orvane::app::controller
