// openLegalPage: the one way views open a legal document, as a full-window
// page above everything open, dialogs included.
#pragma once

#include "app/ui/navigator.h"
#include "app/ui/pages/legal_document.h"
#include "app/ui/pages/legal_page.h"
#include "platform/web_view/web_view_platform.h"

// moc cannot parse the standard library's C++20 headers this pulls in.
#ifndef Q_MOC_RUN
#include <QCoro/QCoroTask>
#endif
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace orvane::app::ui {

// The route name of legal pages.
inline constexpr const char* kLegalRouteName = "legal";

// Thread use: the GUI thread. The navigator may go first (with the window):
// later requests then do nothing. The platform must outlive the opener.
class LegalPageOpener : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The opener belongs to the application")

public:
    LegalPageOpener(Navigator& navigator, web_view::WebViewPlatform& webViews, QObject* parent = nullptr);

    // Pushes LegalWebViewPage for `page` and starts its first load; completes
    // when the page closes. Callers need not wait.
    QCoro::Task<> openLegalPage(LegalPage page);

    // For views: the same without waiting.
    Q_INVOKABLE void open(const QString& title, const QString& url);
    Q_INVOKABLE void openUserAgreement();
    Q_INVOKABLE void openPrivacyPolicy();
    Q_INVOKABLE void openDocument(orvane::app::ui::LegalDocument::Kind kind);

private:
    QPointer<Navigator> navigator_;
    web_view::WebViewPlatform& webViews_;
};

}  // namespace orvane::app::ui
