// The login page and the login agreement dialog with real clicks and typing
// on the view harness, against callbacks of the test's own: the send-code
// cooldown, the phone rule, the quick sign-in entry, and the dialog's rows,
// barrier and documents.
#include "app/app_config.h"
#include "app/ui/pages/auth_login_page_model.h"
#include "app/ui/pages/auth_page_route.h"
#include "app/ui/pages/legal_page_opener.h"
#include "app/ui/pages/login_agreement_dialog.h"
#include "app/ui/route.h"
#include "platform/text_input/recording_text_input.h"
#include "platform/web_view/recording_web_view.h"
#include "tests/support/view/awaited.h"
#include "tests/support/view/view_test.h"

#include <QClipboard>
#include <QGuiApplication>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace orvane::testing {
namespace {

using namespace std::chrono_literals;
using app::ui::AuthLoginPageModel;
using ::testing::ElementsAre;

// Searches depth first and returns the first visible item with the name, or null. An item with the
// right name that is hidden is passed over, so a test cannot click or read something the user does
// not see.
QQuickItem* shownNamed(QQuickItem& item, const QString& name) {
    // Qt counts an item as invisible when one of its parents is hidden, so a field inside a hidden
    // row does not match either.
    if (item.objectName() == name && item.isVisible()) return &item;
    for (QQuickItem* child : item.childItems()) {
        if (QQuickItem* found = shownNamed(*child, name)) return found;
    }
    return nullptr;
}

// Shows the real login page with recorded text input, recorded web views and a send-code callback
// that notes its calls. The services are members because the page model is given references to
// them and uses them after open() has returned.
class LoginPageTest : public ViewTest {
protected:
    // The order matters: the harness supplies the clock and navigator for the services, the
    // services go into the model, and the model goes into the route. The platform name decides
    // which sign-in entries the page offers.
    void open(QSize window = {1120, 760}, QString platform = QStringLiteral("macos")) {
        ViewHarness& harness = view({.windowSize = window});
        textInput_.emplace(harness.clock());
        legalPages_.emplace(harness.navigator(), webViews_);
        // The strings are taken by value, so the coroutine owns them. It answers at once with a
        // fixed code, and sends_ keeps one "phone purpose" line for each call.
        app::ui::AuthCallbacks callbacks{
            .sendCode = [this](std::string phone, std::string purpose) -> QCoro::Task<std::optional<std::string>> {
                sends_.push_back(phone + " " + purpose);
                co_return std::optional<std::string>("246810");
            }};
        auto model = std::make_unique<AuthLoginPageModel>(
            std::move(callbacks),
            app::ui::AuthPageServices{.navigator = harness.navigator(),
                                      .legalPages = *legalPages_,
                                      .textInput = *textInput_,
                                      .profile = {.platformName = platform}});
        // The model moves into the route here, so this function has no further access to it and
        // the tests work through the shown items.
        app::ui::pushAuthPageRoute(harness.navigator(), QStringLiteral("AuthLoginPage"), std::move(model),
                                   QStringLiteral("auth"));
        harness.processEvents();
    }

    QQuickItem& shown(const char* name) {
        QQuickItem* found = shownNamed(view().root(), QString::fromLatin1(name));
        // Throwing names the missing item in the test's output, and no null reference reaches the
        // caller. Use isShown() where absence is an expected result.
        if (found == nullptr) throw std::runtime_error(std::string("nothing shown named ") + name);
        return *found;
    }
    bool isShown(const char* name) { return shownNamed(view().root(), QString::fromLatin1(name)) != nullptr; }
    // The named field is a wrapper; the item that takes clicks, keys and text is in its "input"
    // property.
    QQuickItem& input(const char* field) { return *qvariant_cast<QQuickItem*>(shown(field).property("input")); }
    QQuickItem& sendButton() { return shown("authSendCodeButton"); }
    // The desktop card at 1120×760 and the column at 400×800.
    void saveAtBothSizes(const std::string& state) {
        view().saveScreenshots(state + "-1120");
        view().resizeWindow({400, 800});
        view().saveScreenshots(state + "-400");
        // Goes back to the desktop size so that the rest of the test runs in the layout it started
        // with.
        view().resizeWindow({1120, 760});
    }
    QString sendLabel() { return sendButton().property("text").toString(); }

    web_view::RecordingWebViewPlatform webViews_;
    std::optional<text_input::RecordingTextInput> textInput_;
    std::optional<app::ui::LegalPageOpener> legalPages_;
    std::vector<std::string> sends_;
};

// Follows one cooldown from 60 through a switch to password mode and back, lets it run out, then
// starts another and leaves the page while it is running.
TEST_F(LoginPageTest, TheCooldownCountsFromSixtyThroughAModeSwitchAndGoesWithThePage) {
    open();
    view().click(input("loginPhoneField"));
    view().typeText(QStringLiteral("13912345678"));
    view().click(sendButton());
    EXPECT_THAT(sends_, ElementsAre("13912345678 verification-login"));
    EXPECT_EQ(shown("authMessage").property("text").toString(), QStringLiteral("开发验证码：246810"));
    // The code appears in the message but is not filled into the code field.
    EXPECT_TRUE(input("authCodeField").property("text").toString().isEmpty());
    EXPECT_EQ(sendLabel(), QStringLiteral("60秒后重发"));
    EXPECT_FALSE(sendButton().isEnabled());
    saveAtBothSizes("code-sent");

    // Time moves on the harness's clock, so the 60 seconds pass without real waiting.
    view().advanceTime(1s);
    EXPECT_EQ(sendLabel(), QStringLiteral("59秒后重发"));
    view().click(shown("authPasswordTab"));
    EXPECT_FALSE(isShown("loginCodeRow"));
    EXPECT_FALSE(isShown("authMessage")) << "a mode change clears the message";
    saveAtBothSizes("password-mode");
    // This second passes while the code row is hidden. The label goes on from 59 to 58, so the
    // countdown does not depend on the row being shown.
    view().advanceTime(1s);
    view().click(shown("authCodeTab"));
    EXPECT_EQ(sendLabel(), QStringLiteral("58秒后重发")) << "the switch kept it counting";
    EXPECT_EQ(input("loginPhoneField").property("text").toString(), QStringLiteral("13912345678"));

    // 1 + 1 + 58 makes the full 60 seconds, at which the button gets its first label back and can
    // be pressed again.
    view().advanceTime(58s);
    EXPECT_EQ(sendLabel(), QStringLiteral("获取验证码"));
    EXPECT_TRUE(sendButton().isEnabled());

    // A second cooldown is started so that a timer is running when the page closes; otherwise the
    // check for pending timers would prove nothing.
    view().click(sendButton());
    EXPECT_EQ(sendLabel(), QStringLiteral("60秒后重发"));
    view().click(shown("authBackButton"));
    EXPECT_TRUE(view().navigator().routeNames().isEmpty());
    view().processEvents();  // the route's deferred deletion
    EXPECT_EQ(view().scheduler().pendingCount(), 0u) << "leaving the page leaves no timer";
}

TEST_F(LoginPageTest, APhoneFieldKeepsTheFirstElevenDigitsTypedOrPasted) {
    open();
    QQuickItem& phone = input("loginPhoneField");
    view().click(phone);
    // There are 14 digits here. The separators are dropped first and the limit of 11 applies to
    // digits alone, so the last three, 901, are cut.
    view().typeText(QStringLiteral("139-1234 5678 901"));
    EXPECT_EQ(phone.property("text").toString(), QStringLiteral("13912345678"));

    // Empties the field so that the next text is not cut by the 11 digits already there.
    view().pressKey(Qt::Key_A, Qt::ControlModifier);
    view().pressKey(Qt::Key_Delete);
    view().typeText(QStringLiteral("13a9b"));
    EXPECT_EQ(phone.property("text").toString(), QStringLiteral("139")) << "letters are dropped";

    // Selects the 139 left from before, so that the paste replaces it instead of adding to it.
    view().pressKey(Qt::Key_A, Qt::ControlModifier);
    // Pasting brings in the whole string at once instead of key by key, and the same rule must
    // give the same 11 digits.
    QGuiApplication::clipboard()->setText(QStringLiteral("139-1234 5678 901"));
    view().pressKey(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(phone.property("text").toString(), QStringLiteral("13912345678"));
    view().click(shown("authPrimaryButton"));  // an unticked box asks first
    ASSERT_TRUE(isShown("loginAgreementDialog"));
    // A click near the window's corner lands on the barrier and not on the dialog's card. Refusing
    // the agreement this way must not send a code.
    view().clickAt({5, 5});
    EXPECT_TRUE(sends_.empty());
}

TEST_F(LoginPageTest, TheQuickSignInEntryShowsOnlyWhereTheSignInExists) {
    for (const char* platform : {"macos", "ohos"}) {
        SCOPED_TRACE(platform);
        open({400, 800}, QString::fromLatin1(platform));
        // The entry is expected on "ohos" and must be absent on "macos", so both outcomes are
        // checked by the one line.
        EXPECT_EQ(isShown("huaweiEntryButton"), std::string_view(platform) == "ohos");
        // Ends this view so that the next platform starts with a fresh page.
        closeView();
    }
}

// The dialog alone, as the login pages show it.
class LoginAgreementDialogTest : public ViewTest {
protected:
    // Shows the dialog without a login page under it. answer_ stays unfinished while the dialog is
    // open and then holds the user's choice.
    void open(app::ui::HuaweiAgreement huawei, QSize window = {1120, 760}) {
        ViewHarness& harness = view({.windowSize = window});
        legalPages_.emplace(harness.navigator(), webViews_);
        answer_ = startAwaiting(app::ui::showLoginAgreementDialog(harness.navigator(), *legalPages_, huawei));
        harness.processEvents();
    }
    // Collects the labels in the order findItems() gives them, so comparing the list checks the
    // order of the rows as well as their texts.
    QStringList rowLabels() {
        QStringList labels;
        for (QQuickItem* label : view().findItems(QStringLiteral("loginAgreementRowLabel")))
            labels << label->property("text").toString();
        return labels;
    }

    web_view::RecordingWebViewPlatform webViews_;
    std::optional<app::ui::LegalPageOpener> legalPages_;
    std::shared_ptr<Awaited<bool>> answer_;
};

TEST_F(LoginAgreementDialogTest, TwoRowsOrThreeWithTheHuaweiTermsLast) {
    struct Case {
        app::ui::HuaweiAgreement huawei;
        QStringList labels;
        const char* screenshot;
    };
    const Case cases[] = {
        {app::ui::HuaweiAgreement::excluded, {QStringLiteral("用户协议"), QStringLiteral("隐私协议")}, "two-rows"},
        {app::ui::HuaweiAgreement::included,
         {QStringLiteral("用户协议"), QStringLiteral("隐私协议"), QStringLiteral("华为账号用户认证协议")},
         "three-rows"},
    };
    // Two row sets in two windows make four rounds. The width goes into the screenshot's name, as
    // in two-rows-1120, so the rounds do not overwrite each other.
    for (const Case& c : cases) {
        for (const QSize window : {QSize(1120, 760), QSize(400, 800)}) {
            SCOPED_TRACE(c.screenshot);
            open(c.huawei, window);
            EXPECT_EQ(rowLabels(), c.labels);
            EXPECT_EQ(view().read(QStringLiteral("loginAgreementTitle"), "text").toString(), QStringLiteral("请先同意协议"));
            // 392 is the upper limit in both windows; in the 400-wide one it leaves at least 8
            // beside the card.
            EXPECT_LE(view().item(QStringLiteral("loginAgreementCard")).width(), 392);
            view().saveScreenshots(std::string(c.screenshot) + "-" + std::to_string(window.width()));
            closeView();
        }
    }
}

TEST_F(LoginAgreementDialogTest, TheButtonsAnswerAndTheBarrierAnswersFalse) {
    struct Case {
        const char* how;
        bool answer;
    };
    // Three ways out with two answers: the accept button gives true, while cancel and a click on
    // the barrier both give false.
    for (const Case c : {Case{"loginAgreementAccept", true}, Case{"loginAgreementCancel", false}, Case{"barrier", false}}) {
        SCOPED_TRACE(c.how);
        open(app::ui::HuaweiAgreement::excluded);
        if (std::string_view(c.how) == "barrier") {
            view().clickAt({5, 5});
        } else {
            view().click(view().item(QString::fromLatin1(c.how)));
        }
        // The value is read only once the task has finished, since an open dialog has no answer
        // yet.
        ASSERT_TRUE(answer_->finished());
        EXPECT_EQ(answer_->value, std::optional<bool>(c.answer));
        // Whatever the answer, the dialog must also take its own route away.
        EXPECT_TRUE(view().navigator().routeNames().isEmpty());
        closeView();
    }
}

TEST_F(LoginAgreementDialogTest, ThePrivacyRowOpensThePrivacyPolicyAboveTheStillWaitingDialog) {
    open(app::ui::HuaweiAgreement::included);
    // The rows come in the order of their labels: index 1 is the privacy policy and index 2 the
    // Huawei terms, which are there because the dialog was opened with them included.
    const QList<QQuickItem*> rows = view().findItems(QStringLiteral("loginAgreementRow"));
    ASSERT_EQ(rows.size(), 3);
    view().click(*rows[1]);
    // The dialog's route has no name, so it appears as an empty string, with the legal page above
    // it.
    EXPECT_THAT(view().navigator().routeNames(), ElementsAre(QString(), QStringLiteral("legal")));
    EXPECT_EQ(view().read(QStringLiteral("legalTitle"), "text").toString(), QStringLiteral("隐私政策"));
    view().click(view().item(QStringLiteral("legalBackButton")));
    EXPECT_THAT(view().navigator().routeNames(), ElementsAre(QString()));
    EXPECT_FALSE(answer_->finished()) << "the dialog still waits";

    // The row pointers found earlier still hold, because the dialog stayed open under the legal
    // page.
    view().click(*rows[2]);
    EXPECT_EQ(view().read(QStringLiteral("legalTitle"), "text").toString(), QStringLiteral("华为账号用户认证协议"));
    // Escape goes to the top route: it closes the document and leaves the dialog waiting, as the
    // check below confirms.
    view().pressKey(Qt::Key_Escape);
    // Each row opened its own address, in the order of the clicks, and going back loaded nothing
    // more.
    EXPECT_THAT(webViews_.requests(),
                ElementsAre(QUrl(QString::fromStdString(app::AppConfig::privacyPolicyUrl())),
                            QUrl(QString::fromStdString(app::AppConfig::huaweiAuthenticationTermsUrl()))));
    EXPECT_FALSE(answer_->finished());
    // After two documents have been opened and closed, the dialog still takes an answer and
    // finishes its task.
    view().click(view().item(QStringLiteral("loginAgreementAccept")));
    ASSERT_TRUE(answer_->finished());
    EXPECT_EQ(answer_->value, std::optional<bool>(true));
}

}  // namespace
}  // namespace orvane::testing
