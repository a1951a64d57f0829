// Start-up: loading every stored and host value in a fixed order, the
// privacy-consent gate, the services started after consent, the start-up
// report, the service health check and the return to the foreground.
#pragma once

#include "app/controller/account_flow.h"
#include "app/controller/controller_context.h"
#include "app/controller/setup_guide.h"

#include <QCoro/QCoroTask>

#include <map>
#include <optional>
#include <string>

namespace orvane::app::controller {

class StartupFlow {
public:
    StartupFlow(ControllerContext& context, AccountFlow& account, SetupGuide& setup)
        : context_(context), account_(account), setup_(setup) {}

    QCoro::Task<> loadState();
    QCoro::Task<> showStartupPrivacyComplianceDialog();
    void startPostPrivacyServices(std::optional<AuthSession> session);
    QCoro::Task<> reportAppStartup();
    QCoro::Task<std::map<std::string, std::string>> resolveNativeDeviceInfo();
    static bool isPlaceholderDeviceValue(std::string_view value);
    QCoro::Task<> checkBackend(bool silent);
    // Reads the runtime configuration once per base URL unless forced;
    // concurrent callers join the read in flight.
    QCoro::Task<> syncDictationTransportWithBackend(bool force);
    void didResume();
    QCoro::Task<> refreshHistoryFromStore();
    QCoro::Task<bool> openExternalUrl(std::string url);

private:
    struct Loaded;
    QCoro::Task<Loaded> loadStoredAndHostValues();
    void applyLoaded(Loaded loaded);
    void applyDefaults();
    QCoro::Task<> runTransportSync(std::string baseUrl);
    void syncPublicLexiconIgnoringFailure();

    ControllerContext& context_;
    AccountFlow& account_;
    SetupGuide& setup_;
};

}  // namespace orvane::app::controller
