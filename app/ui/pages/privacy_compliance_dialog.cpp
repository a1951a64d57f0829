// Showing the consent dialog and reading its answer.
#include "app/ui/pages/privacy_compliance_dialog.h"

#include <algorithm>

namespace orvane::app::ui {

// Opens the consent route around a view-model that forwards link presses to the legal page opener,
// then reduces the navigator's answer to a plain bool. The height helper also backs the
// view-model's contentMaxHeight: a window 700 high gives 434, and from about 839 up the cap of 520
// holds.
qreal consentContentMaxHeight(qreal windowHeight) { return std::min(windowHeight * 0.62, 520.0); }

QCoro::Task<bool> showPrivacyComplianceDialog(Navigator& navigator, LegalPageOpener& legalPages) {
    RouteContent content{.type = QStringLiteral("PrivacyComplianceDialog"),
                         .viewModel = std::make_unique<PrivacyComplianceDialogModel>(legalPages)};
    const std::optional<bool> answer =
        co_await navigator.showDialog<bool>(std::move(content), BarrierDismiss::notDismissible);
    co_return answer.value_or(false);
}

PrivacyComplianceDialogModel::PrivacyComplianceDialogModel(LegalPageOpener& legalPages, QObject* parent)
    : QObject(parent), legalPages_(&legalPages) {}

void PrivacyComplianceDialogModel::openUserAgreement() {
    // A QPointer reads as null once the opener is destroyed, so a late press on the link does
    // nothing.
    if (legalPages_) legalPages_->openUserAgreement();
}

void PrivacyComplianceDialogModel::openPrivacyPolicy() {
    if (legalPages_) legalPages_->openPrivacyPolicy();
}

}  // namespace orvane::app::ui
