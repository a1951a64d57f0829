// Scripted loads of the web view fake.
#include "platform/web_view/recording_web_view.h"

namespace orvane::web_view {

RecordingWebViewController::RecordingWebViewController(std::shared_ptr<WebViewRecord> record)
    : record_(std::move(record)) {}

// Only locals are read after the wait: the controller may be gone by then.
QCoro::Task<> RecordingWebViewController::loadRequest(QUrl url) {
    // The observer runs before the script is read, so an outcome it sets through the shared record
    // already governs this very request.
    if (record_->observer) record_->observer(url);
    record_->requests.append(url);
    setUrl(url);
    setProgress(0);
    switch (record_->outcome) {
    case LoadOutcome::succeed:
        setProgress(100);
        co_return;
    case LoadOutcome::fail:
        throw LoadFailure(record_->failureMessage.toStdString());
    case LoadOutcome::hold:
        break;
    }
    // One request at a time is held: storing a new promise drops the one an earlier request waited
    // on.
    held_ = std::make_unique<base::SharedPromise<>>();
    auto waiting = held_->wait();
    // Abandonment is turned into LoadFailure, the type that loadRequest() promises its callers.
    try {
        co_await waiting;
    } catch (const base::PromiseAbandoned&) {
        throw LoadFailure("加载已取消");
    }
}

void RecordingWebViewController::finishHeld() {
    if (!held_) return;
    // Comes before settling, because no member may be touched after it.
    setProgress(100);
    // Settling resumes the waiter, which may destroy this controller.
    std::unique_ptr<base::SharedPromise<>> held = std::move(held_);
    held->setValue();
}

void RecordingWebViewController::failHeld(const QString& message) {
    if (!held_) return;
    // Clearing held_ before the waiter resumes lets it start another held load, whose promise this
    // call then leaves alone. Progress stays where it was.
    std::unique_ptr<base::SharedPromise<>> held = std::move(held_);
    held->setException(std::make_exception_ptr(LoadFailure(message.toStdString())));
}

RecordingWebViewPlatform::RecordingWebViewPlatform() : record_(std::make_shared<WebViewRecord>()) {}

ControllerOrUnavailable RecordingWebViewPlatform::createController() {
    // Refused creations count too.
    ++record_->creations;
    if (unavailable_) return Unavailable{*unavailable_};
    auto controller = std::make_unique<RecordingWebViewController>(record_);
    // A QPointer, so it turns null when the caller destroys the controller it now owns.
    last_ = controller.get();
    return controller;
}

void RecordingWebViewPlatform::scriptLoads(LoadOutcome outcome, QString message) {
    record_->outcome = outcome;
    record_->failureMessage = std::move(message);
}

}  // namespace orvane::web_view
