// The recording fake of the web view: every creation and load request is
// logged; loads succeed, fail or wait as scripted, and progress is reported
// by hand.
#pragma once

#include "platform/web_view/web_view_platform.h"

// moc cannot parse the standard library's C++20 headers this pulls in.
#ifndef Q_MOC_RUN
#include "base/qt/shared_promise.h"
#endif

#include <QList>
#include <QPointer>
#include <QUrl>

#include <functional>

#include <memory>
#include <optional>

namespace orvane::web_view {

// How the next load requests end.
enum class LoadOutcome { succeed, fail, hold };

// What the platform and its controllers share: the log and the script.
struct WebViewRecord {
    int creations = 0;
    QList<QUrl> requests;  // every controller's, in order
    LoadOutcome outcome = LoadOutcome::succeed;
    QString failureMessage = QStringLiteral("网络连接失败");
    std::function<void(const QUrl&)> observer;  // told as each request starts
};

// Thread use: the GUI thread.
class RecordingWebViewController final : public WebViewController {
    Q_OBJECT

public:
    explicit RecordingWebViewController(std::shared_ptr<WebViewRecord> record);

    // Succeeds: progress goes to 100. Fails: throws LoadFailure with the
    // scripted message. Holds: waits for finishHeld() or failHeld().
    QCoro::Task<> loadRequest(QUrl url) override;

    void reportProgress(int progress) { setProgress(progress); }
    void reportTitle(const QString& title) { setTitle(title); }
    bool isHolding() const { return held_ != nullptr; }
    // Ends the waiting request, if any.
    void finishHeld();
    void failHeld(const QString& message);

private:
    std::shared_ptr<WebViewRecord> record_;
    std::unique_ptr<base::SharedPromise<>> held_;
};

class RecordingWebViewPlatform final : public WebViewPlatform {
public:
    RecordingWebViewPlatform();

    ControllerOrUnavailable createController() override;

    // Later creations answer Unavailable with `message`; none: they succeed again.
    void makeUnavailable(std::optional<QString> message) { unavailable_ = std::move(message); }
    // How later requests end (a failure with `message`).
    void scriptLoads(LoadOutcome outcome, QString message = QStringLiteral("网络连接失败"));

    // Called as each later request starts, before anything else happens.
    void observeRequests(std::function<void(const QUrl&)> observer) { record_->observer = std::move(observer); }

    int creations() const { return record_->creations; }
    QList<QUrl> requests() const { return record_->requests; }
    // The controller made last, while it exists.
    RecordingWebViewController* lastController() const { return last_.data(); }

private:
    std::shared_ptr<WebViewRecord> record_;
    std::optional<QString> unavailable_;
    QPointer<RecordingWebViewController> last_;
};

}  // namespace orvane::web_view
