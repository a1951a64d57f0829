// Which transport the next recordings use, from the service's runtime
// configuration: read once per base URL unless forced, one read at a time.
#pragma once

#include "app/controller/controller_context.h"

#include <QCoro/QCoroTask>

#include <memory>
#include <string>

namespace orvane::app::controller {

enum class TransportRead { oncePerBaseUrl, force };

// Thread use: the main thread.
class DictationTransportSync {
public:
    explicit DictationTransportSync(ControllerContext& context) : context_(context) {}

    // Concurrent callers join the read in flight. Never fails: a failed read
    // is logged and changes nothing, so the next start reads again.
    QCoro::Task<> syncDictationTransportWithBackend(TransportRead read);
    // The origin whose configuration was read last; empty before the first.
    const std::string& transportConfigBaseUrl() const { return transportConfigBaseUrl_; }

private:
    QCoro::Task<> loadDictationTransportFromBackend(std::string baseUrl);

    ControllerContext& context_;
    std::shared_ptr<base::SharedPromise<>> transportSyncFuture_;  // the read in flight
    std::string transportConfigBaseUrl_;
};

}  // namespace orvane::app::controller
