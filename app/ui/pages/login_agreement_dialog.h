// The login agreement dialog: asked before a sign-in while the page's own
// agreement box is not ticked. Its rows open the documents above it.
#pragma once

#include "app/ui/navigator.h"
#include "app/ui/pages/legal_page.h"
#include "app/ui/pages/legal_page_opener.h"

// moc cannot parse the standard library's C++20 headers this pulls in.
#ifndef Q_MOC_RUN
#include <QCoro/QCoroTask>
#endif
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <cstdint>
#include <vector>

namespace orvane::app::ui {

// Whether the outside account's authentication terms are a row of their own.
enum class HuaweiAgreement : std::uint8_t { excluded, included };

// One link row: its label and the page it opens (whose title may differ).
struct LoginAgreementRow {
    QString label;
    LegalPage page;
};

// "用户协议", "隐私协议" (opening "隐私政策"), and with the Huawei terms a
// third row, last; the addresses read from the configuration now.
std::vector<LoginAgreementRow> loginAgreementRows(HuaweiAgreement huawei);

// The card's greatest height: the window's less 48, at most 560.
qreal loginAgreementMaxHeight(qreal windowHeight);

// Shows the dialog modally and answers true for "同意"; false for "取消", a
// barrier tap, Escape and a teardown. Both arguments are used only before
// the first wait.
QCoro::Task<bool> showLoginAgreementDialog(Navigator& navigator, LegalPageOpener& legalPages,
                                           HuaweiAgreement huawei);

// The dialog's view-model: its rows.
class LoginAgreementDialogModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Shown by showLoginAgreementDialog")
    Q_PROPERTY(QStringList rowLabels READ rowLabels CONSTANT)

public:
    LoginAgreementDialogModel(HuaweiAgreement huawei, LegalPageOpener& legalPages, QObject* parent = nullptr);

    QStringList rowLabels() const;
    Q_INVOKABLE qreal maxHeight(qreal windowHeight) const { return loginAgreementMaxHeight(windowHeight); }
    Q_INVOKABLE void openRow(int index);

private:
    std::vector<LoginAgreementRow> rows_;
    QPointer<LegalPageOpener> legalPages_;
};

}  // namespace orvane::app::ui
