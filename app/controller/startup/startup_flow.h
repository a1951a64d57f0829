// The startup folder owns the start and what runs on a schedule from it: the
// consent gate, the launch actions, the version check and its update dialog,
// and the promotion hookup.
//
// Start-up: loading every stored and host value in a fixed order, the
// privacy-consent gate, the services started after consent, the start-up
// report, the service health check and the return to the foreground.
#pragma once

#include "app/controller/account/account_flow.h"
#include "app/controller/controller_context.h"
#include "app/controller/dictation/dictation_transport.h"
#include "app/controller/history/history_writes.h"
#include "app/controller/setup/setup_guide.h"

#include <QCoro/QCoroTask>

#include <map>
#include <optional>
#include <string>

namespace orvane::app::controller {

class StartupFlow {
public:
    StartupFlow(ControllerContext& context, AccountFlow& account, SetupGuide& setup,
                DictationTransportSync& transport, HistoryWrites& history)
        : context_(context), account_(account), setup_(setup), transport_(transport), history_(history) {}

    QCoro::Task<> loadState();
    QCoro::Task<> showStartupPrivacyComplianceDialog();
    void startPostPrivacyServices(std::optional<AuthSession> session);
    QCoro::Task<> reportAppStartup();
    QCoro::Task<std::map<std::string, std::string>> resolveNativeDeviceInfo();
    static bool isPlaceholderDeviceValue(std::string_view value);
    QCoro::Task<> checkBackend(bool silent);
    void didResume();
    QCoro::Task<bool> openExternalUrl(std::string url);

private:
    struct Loaded;
    QCoro::Task<Loaded> loadStoredAndHostValues();
    void applyLoaded(Loaded loaded);
    void applyDefaults();
    void syncPublicLexiconIgnoringFailure();

    ControllerContext& context_;
    AccountFlow& account_;
    SetupGuide& setup_;
    DictationTransportSync& transport_;
    HistoryWrites& history_;
    bool startupReported_ = false;  // the start report goes once per controller
};

}  // namespace orvane::app::controller
