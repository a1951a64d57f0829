// The legal documents the sign-in views link to, by name, for QML.
#pragma once

#include "app/ui/pages/legal_page.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace orvane::app::ui {

// QML: LegalDocument.UserAgreement and its siblings.
class LegalDocument : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Only its values are used")

public:
    enum Kind { UserAgreement, PrivacyPolicy, HuaweiAuthenticationTerms };
    Q_ENUM(Kind)
};

// The page `kind` opens, built anew from the configuration on each call.
LegalPage legalPageFor(LegalDocument::Kind kind);

}  // namespace orvane::app::ui
