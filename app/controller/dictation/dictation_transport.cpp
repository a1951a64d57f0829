// The runtime-configuration read behind the transport choice.
#include "app/controller/dictation/dictation_transport.h"

#include "app/controller/controller_log.h"
#include "base/unicode_text.h"

#include <exception>

namespace orvane::app::controller {

// Asks the service for its runtime configuration and puts the resulting transport into the
// controller state. This coroutine decides whether to skip, join or start a read, and the load
// coroutine performs it and logs failures. A blank base URL is not skipped, because the remembered
// one also starts blank. The shared promise is stored before the first await, so callers arriving
// meanwhile find it and wait.
QCoro::Task<> DictationTransportSync::syncDictationTransportWithBackend(TransportRead read) {
    std::string baseUrl(base::trimWhitespace(context_.serviceBaseUrl()));
    if (read == TransportRead::oncePerBaseUrl && !baseUrl.empty() && transportConfigBaseUrl_ == baseUrl) co_return;
    std::shared_ptr<base::SharedPromise<>> running = transportSyncFuture_;
    if (running) {
        co_await running->wait();
        co_return;
    }
    running = std::make_shared<base::SharedPromise<>>();
    transportSyncFuture_ = running;
    const MountWatch watch = context_.watch();
    co_await loadDictationTransportFromBackend(std::move(baseUrl));
    // Only local copies after this point: a joined waiter may dispose us.
    if (watch.ownerAlive() && transportSyncFuture_ == running) transportSyncFuture_.reset();
    // Wakes the joined callers last, after the member is cleared, so one that asks again can start
    // a new read.
    running->setValue();
}

QCoro::Task<> DictationTransportSync::loadDictationTransportFromBackend(std::string baseUrl) {
    const MountWatch watch = context_.watch();
    try {
        const BackendRuntimeConfig config = co_await context_.api().runtimeConfig();
        if (!watch) co_return;
        const DictationTransport transport = config.transport();
        if (transport != context_.state.dictationTransport)
            context_.update([&](VoiceTypingHomeState& s) { s.dictationTransport = transport; });
        // Set only after a successful read; a failure leaves the old value, so this URL is not
        // taken as read.
        transportConfigBaseUrl_ = baseUrl;
        kControllerLog.info(std::string("dictation transport resolved: ") +
                            (transport == DictationTransport::streaming ? "streaming" : "upload") +
                            " (mode=" + config.asrInputMode +
                            ", streamEnabled=" + (config.asrStreamEnabled ? "true" : "false") + ")");
    } catch (const std::exception& error) {
        kControllerLog.info("dictation runtime config failed at " + baseUrl + ": " + error.what());
    }
}

}  // namespace orvane::app::controller
