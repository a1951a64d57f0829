// Legal documents, their addresses and the page's small display rules.
#include "app/ui/pages/legal_page.h"

#include "app/app_config.h"

namespace orvane::app::ui {

// Pairs fixed titles with addresses taken from the configuration, and decides how the page
// displays them. Addresses stay plain text until legalDocumentUrl parses them, so a bad one
// surfaces when the page loads, not when it is built.
LegalPage LegalPages::userAgreement() {
    return {QStringLiteral("用户协议"), QString::fromStdString(AppConfig::termsUrl())};
}

LegalPage LegalPages::privacyPolicy() {
    return {QStringLiteral("隐私政策"), QString::fromStdString(AppConfig::privacyPolicyUrl())};
}

LegalPage LegalPages::huaweiAuthenticationTerms() {
    return {QStringLiteral("华为账号用户认证协议"), QString::fromStdString(AppConfig::huaweiAuthenticationTermsUrl())};
}

std::optional<QUrl> legalDocumentUrl(const QString& address) {
    const QString trimmed = address.trimmed();
    if (trimmed.isEmpty()) return std::nullopt;
    const QUrl url(trimmed, QUrl::StrictMode);
    // StrictMode refuses malformed text instead of repairing it. Text such as "terms/user" still
    // parses as a relative reference, so the scheme test is what rejects it.
    if (!url.isValid() || url.scheme().isEmpty()) return std::nullopt;
    return url;
}

bool legalProgressBarVisible(bool hasError, int progress) { return !hasError && progress >= 1 && progress <= 99; }

QString legalErrorHeading(const QString& title) { return title + QStringLiteral("加载失败"); }

QString legalErrorText(const QString& message) {
    return message.isEmpty() ? QStringLiteral("请检查网络或后端服务状态。") : message;
}

}  // namespace orvane::app::ui
