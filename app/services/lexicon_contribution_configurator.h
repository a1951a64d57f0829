// Where LocalStore tells the public-lexicon service which session is in force.
#pragma once

#include <optional>

#include <QCoro/QCoroTask>

#include "app/auth_session.h"

namespace orvane::app {

// Implemented by the public-lexicon service: contributions go out under the
// signed-in account, or stop when there is none. LocalStore awaits it after
// saving a session or the consent and before clearing the session.
class LexiconContributionConfigurator {
public:
    virtual ~LexiconContributionConfigurator() = default;
    virtual QCoro::Task<> configureLexiconContribution(std::optional<AuthSession> session) = 0;
};

}  // namespace orvane::app
