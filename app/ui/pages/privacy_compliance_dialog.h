// The privacy consent dialog: the start-up gate the user must accept before
// anything talks to the service. It stores nothing; the caller does.
#pragma once

#include "app/ui/navigator.h"
#include "app/ui/pages/legal_page_opener.h"

// moc cannot parse the standard library's C++20 headers this pulls in.
#ifndef Q_MOC_RUN
#include <QCoro/QCoroTask>
#endif
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace orvane::app::ui {

// Shows the dialog modally: neither a barrier tap nor Escape closes it.
// Answers true for "同意", false for "不同意" and when the dialog is torn
// down unanswered. Its links open the legal pages above it through
// `legalPages`; the dialog waits beneath them. Both arguments are used only
// before the first wait.
QCoro::Task<bool> showPrivacyComplianceDialog(Navigator& navigator, LegalPageOpener& legalPages);

// The scrolling content's greatest height: 0.62 of the window, at most 520.
qreal consentContentMaxHeight(qreal windowHeight);

// The dialog's view-model: its links.
class PrivacyComplianceDialogModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Shown by showPrivacyComplianceDialog")

public:
    explicit PrivacyComplianceDialogModel(LegalPageOpener& legalPages, QObject* parent = nullptr);

    Q_INVOKABLE qreal contentMaxHeight(qreal windowHeight) const { return consentContentMaxHeight(windowHeight); }
    Q_INVOKABLE void openUserAgreement();
    Q_INVOKABLE void openPrivacyPolicy();

private:
    QPointer<LegalPageOpener> legalPages_;
};

}  // namespace orvane::app::ui
