// The local profile and the pull to refresh: the profile page, saving its
// basics, reading them back, and refreshing every account-related figure.
#pragma once

#include "app/controller/account/account_flow.h"
#include "app/controller/controller_context.h"
#include "app/controller/history/history_writes.h"
#include "app/controller/account/sign_in_flow.h"

#include <QCoro/QCoroTask>

#include <string>

namespace orvane::app::controller {

// Thread use: the main thread.
class ProfileFlow {
public:
    ProfileFlow(ControllerContext& context, AccountFlow& account, SignInFlow& signIn, HistoryWrites& history)
        : context_(context), account_(account), signIn_(signIn), history_(history) {}

    QCoro::Task<> openProfilePage();
    // Stores the three texts trimmed; a store failure reaches the page.
    QCoro::Task<> saveProfileBasics(std::string nickname, std::string gender, std::string birthday);
    QCoro::Task<> refreshLocalProfileFromStore();
    // History and profile together, then the phrases, the account and the quota.
    QCoro::Task<> refreshAppData();

private:
    ProfileInfoPageRequest profilePageRequest();

    ControllerContext& context_;
    AccountFlow& account_;
    SignInFlow& signIn_;
    HistoryWrites& history_;
};

}  // namespace orvane::app::controller
