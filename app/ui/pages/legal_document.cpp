// Which page each named document is.
#include "app/ui/pages/legal_document.h"

namespace orvane::app::ui {

// Turns a document kind into its title and address by asking LegalPages, so callers name a
// document without knowing either.
LegalPage legalPageFor(LegalDocument::Kind kind) {
    switch (kind) {
        case LegalDocument::UserAgreement: return LegalPages::userAgreement();
        case LegalDocument::PrivacyPolicy: return LegalPages::privacyPolicy();
        case LegalDocument::HuaweiAuthenticationTerms: return LegalPages::huaweiAuthenticationTerms();
    }
    // A number converted to Kind may match none of the enumerators; it then opens the user
    // agreement.
    return LegalPages::userAgreement();
}

}  // namespace orvane::app::ui
