// The agreement dialog's rows and its answer.
#include "app/ui/pages/login_agreement_dialog.h"

#include "base/qt/detach.h"

#include <algorithm>

namespace orvane::app::ui {

// Builds the agreement dialog's link rows, shows the dialog through the navigator and reduces its
// result to yes or no. The view-model fixes its rows at construction; opening one hands its page
// to the LegalPageOpener and leaves the dialog's own answer untouched.
std::vector<LoginAgreementRow> loginAgreementRows(HuaweiAgreement huawei) {
    std::vector<LoginAgreementRow> rows{{QStringLiteral("用户协议"), LegalPages::userAgreement()},
                                        {QStringLiteral("隐私协议"), LegalPages::privacyPolicy()}};
    if (huawei == HuaweiAgreement::included)
        rows.push_back({QStringLiteral("华为账号用户认证协议"), LegalPages::huaweiAuthenticationTerms()});
    return rows;
}

// A window 500 high gives 452, one 700 high gives 560; the cap takes over from 608 upwards.
qreal loginAgreementMaxHeight(qreal windowHeight) { return std::min(windowHeight - 48, 560.0); }

QCoro::Task<bool> showLoginAgreementDialog(Navigator& navigator, LegalPageOpener& legalPages,
                                           HuaweiAgreement huawei) {
    RouteContent content{.type = QStringLiteral("LoginAgreementDialog"),
                         .viewModel = std::make_unique<LoginAgreementDialogModel>(huawei, legalPages)};
    const std::optional<bool> answer =
        co_await navigator.showDialog<bool>(std::move(content), BarrierDismiss::dismissible);
    // A dialog that ends without a value counts as a refusal, so only an explicit true lets the
    // sign-in go on.
    co_return answer.value_or(false);
}

LoginAgreementDialogModel::LoginAgreementDialogModel(HuaweiAgreement huawei, LegalPageOpener& legalPages,
                                                     QObject* parent)
    : QObject(parent), rows_(loginAgreementRows(huawei)), legalPages_(&legalPages) {}

QStringList LoginAgreementDialogModel::rowLabels() const {
    QStringList labels;
    for (const LoginAgreementRow& row : rows_) labels.append(row.label);
    return labels;
}

void LoginAgreementDialogModel::openRow(int index) {
    // Without the Huawei terms there are two rows, so index 2 does nothing. The opener is held
    // weakly and may already be gone.
    if (index < 0 || static_cast<std::size_t>(index) >= rows_.size() || !legalPages_) return;
    // The page is copied into the detached task, which can therefore outlast this dialog and its
    // rows.
    base::detach(legalPages_->openLegalPage(rows_[static_cast<std::size_t>(index)].page));
}

}  // namespace orvane::app::ui
