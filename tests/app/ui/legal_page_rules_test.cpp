// The legal page's rules without a window: which addresses load, when the
// bar shows, the error texts and the consent dialog's height.
#include "app/app_config.h"
#include "app/ui/pages/legal_page.h"
#include "app/ui/pages/privacy_compliance_dialog.h"

#include <gtest/gtest.h>

namespace orvane::app::ui {
namespace {

struct AddressCase {
    const char* address;
    const char* loaded;  // the URL loaded, or none
};

// Runs the same check for each address in the list below, so a new rule needs just one more
// AddressCase.
class LegalDocumentUrlTest : public ::testing::TestWithParam<AddressCase> {};

TEST_P(LegalDocumentUrlTest, TrimsAndNeedsAScheme) {
    const std::optional<QUrl> url = legalDocumentUrl(QString::fromUtf8(GetParam().address));
    if (GetParam().loaded == nullptr) {
        EXPECT_EQ(url, std::nullopt);
    } else {
        // Must hold before the URL is read on the next line; an empty optional has no value to
        // compare.
        ASSERT_TRUE(url.has_value());
        EXPECT_EQ(url->toString(), QString::fromUtf8(GetParam().loaded));
    }
}

// The first two load, the second after its outer spaces and newline are trimmed. Paths without a
// scheme, the empty string and blanks give no URL. The last one has a scheme but an unclosed
// bracket in its host, so having a scheme is not enough.
INSTANTIATE_TEST_SUITE_P(
    Addresses, LegalDocumentUrlTest,
    ::testing::Values(AddressCase{"https://api.orvane.example/static/terms.html",
                                  "https://api.orvane.example/static/terms.html"},
                      AddressCase{"  https://api.orvane.example/static/privacy.html\n",
                                  "https://api.orvane.example/static/privacy.html"},
                      AddressCase{"static/terms.html", nullptr}, AddressCase{"/static/terms.html", nullptr},
                      AddressCase{"", nullptr}, AddressCase{"   ", nullptr},
                      AddressCase{"https://[bad-host/static/terms.html", nullptr}));

TEST(LegalPagesTest, TheTwoDocumentsUseTheConfiguredAddresses) {
    // The comparison covers both the title and the address of the page.
    EXPECT_EQ(LegalPages::userAgreement(),
              (LegalPage{QStringLiteral("用户协议"), QString::fromStdString(AppConfig::termsUrl())}));
    EXPECT_EQ(LegalPages::privacyPolicy(),
              (LegalPage{QStringLiteral("隐私政策"), QString::fromStdString(AppConfig::privacyPolicyUrl())}));
}

TEST(LegalPageTextsTest, HeadingAndMessageFallback) {
    EXPECT_EQ(legalErrorHeading(QStringLiteral("用户协议")), QStringLiteral("用户协议加载失败"));
    // An empty message is replaced by the general hint to check the network or the service; the
    // next line shows that a given message is used unchanged.
    EXPECT_EQ(legalErrorText(QString()), QStringLiteral("请检查网络或后端服务状态。"));
    EXPECT_EQ(legalErrorText(QStringLiteral("协议链接无效")), QStringLiteral("协议链接无效"));
}

TEST(LegalProgressBarTest, ShowsOnlyWhileLoadingWithoutError) {
    // The bar shows strictly between the ends: 0 and 100 hide it, 1 and 99 show it. An error hides
    // it at 50 as well.
    EXPECT_FALSE(legalProgressBarVisible(false, 0));
    EXPECT_TRUE(legalProgressBarVisible(false, 1));
    EXPECT_TRUE(legalProgressBarVisible(false, 99));
    EXPECT_FALSE(legalProgressBarVisible(false, 100));
    EXPECT_FALSE(legalProgressBarVisible(true, 50));
}

TEST(ConsentContentHeightTest, SixtyTwoHundredthsOfTheWindowUpTo520) {
    // 500 × 0.62 = 310 and 760 × 0.62 = 471.2 stay below the limit. 1000 × 0.62 would be 620, so
    // 520 is used; the limit takes over at a window height of about 839.
    EXPECT_DOUBLE_EQ(consentContentMaxHeight(500), 310);
    EXPECT_DOUBLE_EQ(consentContentMaxHeight(760), 471.2);
    EXPECT_DOUBLE_EQ(consentContentMaxHeight(1000), 520);
}

}  // namespace
}  // namespace orvane::app::ui
