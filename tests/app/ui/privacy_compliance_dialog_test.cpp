// The privacy consent dialog with real input: only its two buttons answer,
// its links open the legal pages above it, and its content scrolls within
// the window's share.
#include "app/app_config.h"
#include "app/ui/pages/legal_page_opener.h"
#include "app/ui/pages/privacy_compliance_dialog.h"
#include "platform/web_view/recording_web_view.h"
#include "tests/support/view/awaited.h"
#include "tests/support/view/view_test.h"

#include <QWheelEvent>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>

namespace orvane::testing {
namespace {

using ::testing::ElementsAre;

// Shows the consent dialog on a view's navigator and keeps its pending result in answer_, so a
// test can tell "still waiting" from "answered true or false". Web pages go to a recording
// platform, which lets a test check the requested addresses. Each test calls open() first, then
// acts through clicks, keys or wheel events, and checks both the answer and the navigator's stack
// of routes. The dialog itself appears in that stack as a route with an empty name.
class PrivacyComplianceDialogTest : public ViewTest {
protected:
    // The order matters: the view supplies the navigator, the opener is built on it, and the
    // dialog needs both. The closing processEvents lets the dialog appear before a test looks for
    // its items.
    void open(QSize window = {1120, 760}) {
        view({.windowSize = window});
        opener_.emplace(view().navigator(), webViews_);
        answer_ = startAwaiting(app::ui::showPrivacyComplianceDialog(view().navigator(), *opener_));
        view().processEvents();
    }
    QQuickItem& content() { return view().item(QStringLiteral("consentContent")); }
    // Sends a wheel turn to the window at the centre of the content, so it takes the normal route
    // to the item below. An angle delta of -240 is two notches of 120 towards the end of the
    // content; the 500 ms let the movement settle.
    void scrollContent() {
        const QPointF centre = content().mapToScene(QPointF(content().width() / 2, content().height() / 2));
        QWheelEvent wheel(centre, centre, QPoint(), QPoint(0, -240), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                          false);
        QCoreApplication::sendEvent(&view().window(), &wheel);
        view().stepAnimations(std::chrono::milliseconds(500));
    }

    // Declared before opener_, which is built with it, so it is destroyed after the opener.
    web_view::RecordingWebViewPlatform webViews_;
    // Optional because the navigator it needs exists only once open() has created the view.
    std::optional<app::ui::LegalPageOpener> opener_;
    std::shared_ptr<Awaited<bool>> answer_;
};

TEST_F(PrivacyComplianceDialogTest, TheBarrierAndEscapeLeaveItOpen) {
    open();
    view().clickAt(QPointF(10, 10));
    view().pressKey(Qt::Key_Escape);
    // An unfinished answer matters as much as the visible dialog: a dismissal must not be taken
    // for a refusal.
    EXPECT_FALSE(answer_->finished());
    EXPECT_NE(view().findItem(QStringLiteral("privacyComplianceDialog")), nullptr);
    EXPECT_EQ(view().read(QStringLiteral("consentTitle"), "text").toString(), QStringLiteral("隐私保护提示"));
    EXPECT_LE(content().width(), 420);
    view().saveScreenshots("consent-dialog");
}

// `button` is an ASCII object name, while `label` is UTF-8 text, which is why the test converts
// them differently.
struct ButtonCase {
    const char* button;
    const char* label;
    bool answer;
};

class ConsentButtonTest : public PrivacyComplianceDialogTest, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(ConsentButtonTest, EachButtonAnswersAndCloses) {
    open();
    QQuickItem& button = view().item(QString::fromLatin1(GetParam().button));
    EXPECT_EQ(view().accessibleName(button), QString::fromUtf8(GetParam().label));
    view().click(button);
    // Stops here if the dialog is still waiting, since the value below means nothing until then.
    ASSERT_TRUE(answer_->finished());
    EXPECT_EQ(answer_->value, std::optional<bool>(GetParam().answer));
    // Answering also takes the dialog's route away, so the stack ends empty.
    EXPECT_TRUE(view().navigator().routeNames().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Buttons, ConsentButtonTest,
                         ::testing::Values(ButtonCase{"consentAcceptButton", "同意", true},
                                           ButtonCase{"consentDeclineButton", "不同意", false}),
                         [](const ::testing::TestParamInfo<ButtonCase>& info) {
                             // Test names come from the answer alone, so "Accept" and "Decline"
                             // stay unique only while each answer occurs once; a further case
                             // needs another naming rule, because duplicate names are rejected.
                             return std::string(info.param.answer ? "Accept" : "Decline");
                         });

TEST_F(PrivacyComplianceDialogTest, ALinkOpensItsPageAboveAndClosingItReturnsToTheWaitingDialog) {
    open();
    view().click(view().item(QStringLiteral("privacyPolicyLink")));
    // The unnamed route is the dialog, still open below the legal page.
    EXPECT_THAT(view().navigator().routeNames(), ElementsAre(QString(), QStringLiteral("legal")));
    EXPECT_EQ(view().read(QStringLiteral("legalTitle"), "text").toString(), QStringLiteral("隐私政策"));
    EXPECT_THAT(webViews_.requests(),
                ElementsAre(QUrl(QString::fromStdString(app::AppConfig::privacyPolicyUrl()))));
    // The accept button lies under the page, which takes the click.
    view().click(view().item(QStringLiteral("consentAcceptButton")));
    EXPECT_FALSE(answer_->finished());

    view().click(view().item(QStringLiteral("legalBackButton")));
    // Back removes only the upper route; the dialog keeps its place and its pending answer.
    EXPECT_THAT(view().navigator().routeNames(), ElementsAre(QString()));
    EXPECT_FALSE(answer_->finished());

    view().click(view().item(QStringLiteral("userAgreementLink")));
    EXPECT_EQ(view().read(QStringLiteral("legalTitle"), "text").toString(), QStringLiteral("用户协议"));
    // Escape, which the dialog alone ignores, closes the legal page. The accept click below proves
    // it, as it would otherwise land on the page again.
    view().pressKey(Qt::Key_Escape);
    EXPECT_FALSE(answer_->finished());

    view().click(view().item(QStringLiteral("consentAcceptButton")));
    ASSERT_TRUE(answer_->finished());
    EXPECT_EQ(answer_->value, std::optional<bool>(true));
}

TEST_F(PrivacyComplianceDialogTest, OnALowWindowTheContentIsAtMost310HighAndScrolls) {
    open({1120, 500});
    // 310 is 0.62 of the window's height of 500.
    EXPECT_DOUBLE_EQ(content().height(), 310);
    // The text is longer than the visible part, without which the scroll check below would prove
    // nothing.
    EXPECT_GT(content().property("contentHeight").toDouble(), 310);
    view().saveScreenshots("low-window");
    scrollContent();
    EXPECT_GT(content().property("contentY").toDouble(), 0);
}

TEST_F(PrivacyComplianceDialogTest, OnATallNarrowWindowTheContentStopsAt520) {
    open({360, 1400});
    // The narrow window wraps the text to more than 520, so the next check sees the limit at work
    // and not merely a short text. The share of 0.62 would allow 868 here, so 520 is what decides.
    EXPECT_GT(content().property("contentHeight").toDouble(), 520);
    EXPECT_DOUBLE_EQ(content().height(), 520);
}

TEST_F(PrivacyComplianceDialogTest, ATornDownDialogAnswersFalse) {
    open();
    // Closing the view under an open dialog must still finish the wait, with false, so that a
    // caller is neither left hanging nor given a consent nobody gave.
    closeView();
    ASSERT_TRUE(answer_->finished());
    EXPECT_EQ(answer_->value, std::optional<bool>(false));
}

}  // namespace
}  // namespace orvane::testing
