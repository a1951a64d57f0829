// Pushing the legal page with its view-model.
#include "app/ui/pages/legal_page_opener.h"

#include "app/ui/pages/legal_web_view_page_model.h"
#include "base/qt/detach.h"

namespace orvane::app::ui {

// Opens a legal document by building its view-model, pushing it as a route and starting the load,
// then waits for the route's result. The invokable methods all end in openLegalPage and detach its
// task, so QML never handles a coroutine.
LegalPageOpener::LegalPageOpener(Navigator& navigator, web_view::WebViewPlatform& webViews, QObject* parent)
    : QObject(parent), navigator_(&navigator), webViews_(webViews) {}

// Everything is done before the wait; the opener may be gone after it.
QCoro::Task<> LegalPageOpener::openLegalPage(LegalPage page) {
    if (!navigator_) co_return;
    auto model = std::make_unique<LegalWebViewPageModel>(std::move(page), webViews_);
    // The move below empties `model`; this reference still reaches the view-model once the route
    // content owns it.
    LegalWebViewPageModel& shown = *model;
    Route& route = navigator_->pushRoute(
        RouteContent{.type = QStringLiteral("LegalWebViewPage"), .viewModel = std::move(model)},
        QString::fromLatin1(kLegalRouteName));
    auto closed = route.result();
    shown.load();
    co_await closed;
}

// The strings are copied into a LegalPage that the coroutine holds by value, so the caller's
// references need not outlive this call.
void LegalPageOpener::open(const QString& title, const QString& url) { base::detach(openLegalPage({title, url})); }

void LegalPageOpener::openUserAgreement() { base::detach(openLegalPage(LegalPages::userAgreement())); }

void LegalPageOpener::openPrivacyPolicy() { base::detach(openLegalPage(LegalPages::privacyPolicy())); }

void LegalPageOpener::openDocument(LegalDocument::Kind kind) { base::detach(openLegalPage(legalPageFor(kind))); }

}  // namespace orvane::app::ui
