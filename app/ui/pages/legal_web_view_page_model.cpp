// Loading the legal document and turning failures into the error view.
#include "app/ui/pages/legal_web_view_page_model.h"

#include "base/qt/detach.h"

namespace orvane::app::ui {

// Loads one document into a web view controller and turns the outcome into progress or an error
// for QML. A load checks the address, obtains the controller, resets to loading, awaits the
// request and then reports its result. The controller is made once and reused by later loads,
// while a generation counter decides which load may still report.
LegalWebViewPageModel::LegalWebViewPageModel(LegalPage page, web_view::WebViewPlatform& platform, QObject* parent)
    : QObject(parent), page_(std::move(page)), platform_(platform) {}

LegalWebViewPageModel::~LegalWebViewPageModel() = default;

bool LegalWebViewPageModel::ensureController() {
    if (controller_) return true;
    web_view::ControllerOrUnavailable made = platform_.createController();
    if (auto* unavailable = std::get_if<web_view::Unavailable>(&made)) {
        // Kept for loadDocument to show; controller_ stays null, so the next load asks the
        // platform again.
        unavailableMessage_ = unavailable->message;
        return false;
    }
    controller_ = std::move(std::get<std::unique_ptr<web_view::WebViewController>>(made));
    connect(controller_.get(), &web_view::WebViewController::progressChanged, this,
            [this] { setProgress(controller_->progress()); });
    emit webViewChanged();
    return true;
}

void LegalWebViewPageModel::load() { base::detach(loadDocument()); }

// After the wait only a live model of the same load is touched.
QCoro::Task<> LegalWebViewPageModel::loadDocument() {
    // Numbers this load. If load 1 is still waiting when a retry starts load 2, load 1 resumes
    // with 1 against 2 and leaves the state alone.
    const int generation = ++loadGeneration_;
    const std::optional<QUrl> url = legalDocumentUrl(page_.url);
    if (!url) {
        showError(QStringLiteral("协议链接无效"));
        co_return;
    }
    if (!ensureController()) {
        showError(unavailableMessage_);
        co_return;
    }
    showLoading();
    const QPointer<LegalWebViewPageModel> alive(this);
    // Holding the failure until after the try block lets one check below guard both outcomes, so
    // an outdated load cannot show its error either.
    std::optional<QString> failure;
    try {
        co_await controller_->loadRequest(*url);
    } catch (const std::exception& error) {
        failure = QString::fromUtf8(error.what());
    }
    // `alive` must be tested first: loadGeneration_ is a member and cannot be read once the model
    // is destroyed.
    if (!alive || generation != loadGeneration_) co_return;
    if (failure) {
        showError(*failure);
        co_return;
    }
    // A finished page is shown whole even when the last report was short of it.
    setProgress(100);
}

void LegalWebViewPageModel::showError(const QString& message) {
    hasError_ = true;
    errorMessage_ = message;
    progress_ = 100;
    emit stateChanged();
}

void LegalWebViewPageModel::showLoading() {
    hasError_ = false;
    errorMessage_.clear();
    progress_ = 0;
    emit stateChanged();
}

void LegalWebViewPageModel::setProgress(int progress) {
    // Keeps stateChanged quiet when the controller has already reported 100 before the load
    // completes.
    if (progress == progress_) return;
    progress_ = progress;
    emit stateChanged();
}

}  // namespace orvane::app::ui
