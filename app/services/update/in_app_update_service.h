// The update folder owns the running version and handing an update to the
// platform's updater.
//
// Hands an update over to the platform's software updater.
#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include "platform/software_updater/software_updater.h"

namespace orvane::app {

// One instance per process over the updater the host registered. The updater
// keeps its own state between calls; nothing here tracks or cancels what it
// started.
//
// Thread use: the main thread.
class InAppUpdateService {
public:
    explicit InAppUpdateService(software_updater::SoftwareUpdater& updater) : updater_(updater) {}

    // Points the updater at `feedUrl`, turns its scheduled checks off and has
    // it check now in the foreground, in that order. The updater's failure
    // (software_updater::SoftwareUpdaterError) reaches the caller.
    QCoro::Task<> startMacosUpdate(QString feedUrl);

private:
    software_updater::SoftwareUpdater& updater_;
};

}  // namespace orvane::app
