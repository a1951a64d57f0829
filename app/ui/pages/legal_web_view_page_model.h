// The legal page's state: the document in an embedded web view, its loading
// progress, and the error view that replaces it when the document cannot be
// shown.
#pragma once

#include "app/ui/pages/legal_page.h"
#include "platform/web_view/web_view_platform.h"

// moc cannot parse the standard library's C++20 headers this pulls in.
#ifndef Q_MOC_RUN
#include <QCoro/QCoroTask>
#endif
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace orvane::app::ui {

// States: loading (no error, progress below 100), shown (no error, 100),
// failed (error, 100). load() goes back to loading from any of them. The
// first load (started as the page opens) makes the controller; where the
// platform has none, the page shows the error view with the platform's
// reason, and each retry asks again. Only the newest load's outcome is shown, and none once the model
// (owned by its route) is gone.
//
// Thread use: the GUI thread.
class LegalWebViewPageModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Legal pages are opened by LegalPageOpener")
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString url READ url CONSTANT)
    Q_PROPERTY(int progress READ progress NOTIFY stateChanged)
    Q_PROPERTY(bool hasError READ hasError NOTIFY stateChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY stateChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY stateChanged)
    Q_PROPERTY(QString errorHeading READ errorHeading CONSTANT)
    Q_PROPERTY(bool progressBarVisible READ progressBarVisible NOTIFY stateChanged)
    // The controller the web view shows; null where there is none.
    Q_PROPERTY(QObject* webView READ webView NOTIFY webViewChanged)

public:
    LegalWebViewPageModel(LegalPage page, web_view::WebViewPlatform& platform, QObject* parent = nullptr);
    ~LegalWebViewPageModel() override;

    QString title() const { return page_.title; }
    QString url() const { return page_.url; }
    int progress() const { return progress_; }
    bool hasError() const { return hasError_; }
    QString errorMessage() const { return errorMessage_; }
    QString errorText() const { return legalErrorText(errorMessage_); }
    QString errorHeading() const { return legalErrorHeading(page_.title); }
    bool progressBarVisible() const { return legalProgressBarVisible(hasError_, progress_); }
    QObject* webView() const { return controller_.get(); }

    // Loads the document again (reload and retry).
    Q_INVOKABLE void load();
    // The same, completing when this load has ended.
    QCoro::Task<> loadDocument();

signals:
    void stateChanged();
    void webViewChanged();

private:
    bool ensureController();
    void showError(const QString& message);
    void showLoading();
    void setProgress(int progress);

    LegalPage page_;
    web_view::WebViewPlatform& platform_;
    std::unique_ptr<web_view::WebViewController> controller_;
    QString unavailableMessage_;
    int progress_ = 0;
    bool hasError_ = false;
    QString errorMessage_;
    int loadGeneration_ = 0;  // the newest load's number
};

}  // namespace orvane::app::ui
