// The legal documents the application shows as pages of their own.
#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace orvane::app::ui {

// A document: its title (app bar and error view) and its address as text.
struct LegalPage {
    QString title;
    QString url;

    bool operator==(const LegalPage&) const = default;
};

// The service's two standard documents, built anew on each call.
struct LegalPages {
    static LegalPage userAgreement();  // "用户协议" at AppConfig::termsUrl()
    static LegalPage privacyPolicy();  // "隐私政策" at AppConfig::privacyPolicyUrl()
    // "华为账号用户认证协议" at AppConfig::huaweiAuthenticationTermsUrl()
    static LegalPage huaweiAuthenticationTerms();
};

// The address trimmed and parsed; none when it does not parse or has no scheme.
std::optional<QUrl> legalDocumentUrl(const QString& address);

// The thin bar shows only while loading without an error (progress 1 to 99).
bool legalProgressBarVisible(bool hasError, int progress);

// The error view's heading: the title followed by "加载失败".
QString legalErrorHeading(const QString& title);
// The error's message, or a hint about the network when it is empty.
QString legalErrorText(const QString& message);

}  // namespace orvane::app::ui
