// The sign-in frame and form controls with real clicks and typing: the
// layout switch at 880 that keeps what was typed, the desktop card on a low
// window, the masked field, and the keyboard requests of a focused field.
#include "app/ui/pages/auth_text_field_model.h"
#include "tests/support/view/view_test.h"

#include <QQmlContext>
#include <QQmlProperty>
#include <QWheelEvent>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <vector>

namespace orvane::testing {
namespace {

using namespace std::chrono_literals;
using app::ui::AuthTextFieldModel;
using ::testing::ElementsAre;

// A page in the frame: a phone field and a password field, and a tip card.
// `topBarTitle` is left out when the test asks for the page title there.
QByteArray framedPage(bool withTopBarTitle) {
    // The page is made of two raw strings with the optional line between them. That line lands
    // among the properties of the scaffold, so it brings its own indent and line break. Both field
    // models are required properties, and the page cannot be created without them.
    return QByteArray(R"(
import QtQuick
import Orvane.Ui
AuthScaffold {
    id: page
    required property AuthTextFieldModel phone
    required property AuthTextFieldModel password
    title: "找回密码"
    subtitle: "两步完成，密码更新后重新登录。"
    brandTitle: "账号安全"
    brandSubtitle: "验证手机号后设置新密码"
    heroMarkLabel: "重置密码图标"
    panelMarkLabel: "重置密码图标"
)") + (withTopBarTitle ? "    topBarTitle: \"重置密码\"\n" : "") + R"(
    form: Column {
        spacing: 12
        MiniResetSteps {}
        AuthTextField { objectName: "phoneField"; width: parent.width; model: page.phone; label: "手机号"; icon: "phone_iphone" }
        AuthTextField { objectName: "passwordField"; width: parent.width; model: page.password; label: "新密码"; icon: "lock_reset" }
        PasswordHint { width: parent.width; tooShort: true }
        AuthPrimaryButton { objectName: "submit"; width: parent.width; label: "重置密码" }
    }
    tipCard: AuthTipCard {
        title: "轻量两步提示"
        body: "重置密码保留必要提示即可，不在首屏占用大块流程说明。"
    }
}
)";
}

// The fixture owns the two field models and the log of their keyboard requests. The page only
// borrows the models, so tests can check the same text from both sides: what the field shows and
// what the model holds.
class AuthControlsTest : public ViewTest {
protected:
    // The view has to be created first, because makeField takes its scheduler from it. Each call
    // replaces both models, so a page that is still open must be closed before the next load.
    void load(QSize window, bool withTopBarTitle = true) {
        ViewHarness& harness = view({.windowSize = window});
        phone_ = makeField(AuthTextFieldModel::Masking::plain);
        password_ = makeField(AuthTextFieldModel::Masking::masked);
        harness.loadSource(framedPage(withTopBarTitle), {{QStringLiteral("phone"), QVariant::fromValue(phone_.get())},
                                                         {QStringLiteral("password"), QVariant::fromValue(password_.get())}});
    }

    std::unique_ptr<AuthTextFieldModel> makeField(AuthTextFieldModel::Masking masking) {
        // The model runs its timers on the view's scheduler, so they fire only as virtual time
        // moves. The callback logs each keyboard request with the masking mode, which tells the
        // two fields apart.
        return std::make_unique<AuthTextFieldModel>(
            AuthTextFieldModel::Options{.masking = masking}, view().scheduler(), [this, masking] {
                requests_.push_back({masking, std::chrono::duration_cast<std::chrono::milliseconds>(
                                                  view().clock().steadyNow().time_since_epoch())});
            });
    }

    // The named item is the whole control. Focus, text and echo mode belong to the inner item that
    // it exposes as "input", so the tests click and read that one.
    QQuickItem& input(const char* field) {
        return *qvariant_cast<QQuickItem*>(view().item(QString::fromLatin1(field)).property("input"));
    }
    bool shown(const char* name) { return view().item(QString::fromLatin1(name)).isVisible(); }

    // Each keyboard request: which field asked, at which virtual time.
    struct Request {
        AuthTextFieldModel::Masking field;
        std::chrono::milliseconds at;
    };
    // Times are given relative to the start the caller passes in. Requests from both fields are
    // included, so a request from the wrong field would show up as an extra entry.
    std::vector<std::chrono::milliseconds> requestTimes(std::chrono::milliseconds since) const {
        std::vector<std::chrono::milliseconds> times;
        for (const Request& request : requests_) times.push_back(request.at - since);
        return times;
    }
    // Reads the same virtual clock that stamps the requests, so the two can be subtracted.
    std::chrono::milliseconds now() {
        return std::chrono::duration_cast<std::chrono::milliseconds>(view().clock().steadyNow().time_since_epoch());
    }

    std::unique_ptr<AuthTextFieldModel> phone_;
    std::unique_ptr<AuthTextFieldModel> password_;
    std::vector<Request> requests_;
};

// 880 is the first width with the desktop card and 879 the last with the column. The test crosses
// the limit in both directions with text already in the field.
TEST_F(AuthControlsTest, At880TheCardShowsAt879TheColumnAndTypedInputAndFocusStay) {
    load({880, 760});
    EXPECT_TRUE(shown("authDesktopCard"));
    EXPECT_FALSE(shown("authCompactLayout"));
    view().click(input("phoneField"));
    view().typeText(QStringLiteral("13800"));
    view().saveScreenshots("desktop-880");

    view().resizeWindow({879, 760});
    EXPECT_TRUE(shown("authCompactLayout"));
    EXPECT_FALSE(shown("authDesktopLayout"));
    EXPECT_EQ(input("phoneField").property("text").toString(), QStringLiteral("13800"));
    EXPECT_TRUE(input("phoneField").hasActiveFocus());
    // There is no click before this typing, so the digits arrive only if focus survived the
    // switch: "13800" and "138000" join to the full number.
    view().typeText(QStringLiteral("138000"));
    EXPECT_EQ(phone_->text(), QStringLiteral("13800138000"));
    view().saveScreenshots("compact-879");

    view().resizeWindow({880, 760});
    EXPECT_TRUE(shown("authDesktopCard"));
    EXPECT_EQ(input("phoneField").property("text").toString(), QStringLiteral("13800138000"));
}

TEST_F(AuthControlsTest, WithoutItsOwnTitleTheTopBarShowsThePageTitle) {
    for (const bool own : {true, false}) {
        SCOPED_TRACE(own ? "own title" : "page title");
        load({400, 800}, own);
        const QString expected = own ? QStringLiteral("重置密码") : QStringLiteral("找回密码");
        EXPECT_EQ(view().read(QStringLiteral("authTopBarTitle"), "text").toString(), expected);
        // The page holds pointers to the current models, and the next load replaces them, so the
        // page has to go first.
        closeView();
    }
}

TEST_F(AuthControlsTest, OnALowWindowTheDesktopCardScrollsAndFillsTheHeightBelowTheBar) {
    load({1120, 500});
    QQuickItem& scroll = view().item(QStringLiteral("authDesktopScroll"));
    QQuickItem& card = view().item(QStringLiteral("authDesktopCard"));
    // The card keeps a height of at least 500 even when the window leaves less room below the bar.
    // The content is then taller than the scroll area, and that makes it scrollable.
    EXPECT_GE(card.height(), 500);
    EXPECT_GE(card.height(), scroll.height() - 64);
    EXPECT_GT(scroll.property("contentHeight").toDouble(), scroll.height());
    view().saveScreenshots("low-window");

    // The wheel event is sent to the window, so the centre of the scroll area has to be given in
    // scene coordinates.
    const QPointF centre = scroll.mapToScene(QPointF(scroll.width() / 2, scroll.height() / 2));
    // One wheel notch is 120 units, so -360 means three notches towards the user, which moves the
    // content up and makes contentY grow.
    QWheelEvent wheel(centre, centre, QPoint(), QPoint(0, -360), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&view().window(), &wheel);
    // The scroll may be animated, so contentY is read only after time has moved on.
    view().stepAnimations(500ms);
    EXPECT_GT(scroll.property("contentY").toDouble(), 0);

    // A tall window stretches the card to the height below the bar, minus 64.
    view().resizeWindow({1120, 1000});
    view().processEvents();
    EXPECT_DOUBLE_EQ(card.height(), scroll.height() - 64);
}

TEST_F(AuthControlsTest, TheMaskedFieldShowsBulletsTextBulletsAndTheModelHoldsTheRealText) {
    load({400, 800});
    QQuickItem& field = input("passwordField");
    view().click(field);
    // Five characters plus an emoji of two UTF-16 units give seven units, hence the seven bullets
    // expected below.
    const QString typed = QStringLiteral("pa ss") + QString::fromUtf8("😀");
    view().typeText(typed);
    // Both fields contain a button with this name, so it is looked up inside the password field.
    // In the plain field it exists too, but is hidden.
    QQuickItem& eye = *view().item(QStringLiteral("passwordField")).findChild<QQuickItem*>(
        QStringLiteral("authFieldVisibilityButton"));
    EXPECT_FALSE(view().item(QStringLiteral("phoneField"))
                     .findChild<QQuickItem*>(QStringLiteral("authFieldVisibilityButton"))
                     ->isVisible());

    struct Step {
        const char* shown;  // what the field displays
        const char* tooltip;
        bool hiddenHints;
    };
    // The emoji is a surrogate pair: the toolkit's echo shows two bullets for it.
    const Step steps[] = {{"•••••••", "显示密码", true}, {"pa ss😀", "隐藏密码", false}, {"•••••••", "显示密码", true}};
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(i);
        // The first round checks the field as it loads, and each later round clicks the eye once,
        // so the states go hidden, shown, hidden.
        if (i > 0) view().click(eye);
        EXPECT_EQ(field.property("displayText").toString(), QString::fromUtf8(steps[i].shown));
        // ToolTip.text is an attached property, and its name can only be resolved with the QML
        // context in which the type is imported.
        EXPECT_EQ(QQmlProperty(&eye, QStringLiteral("ToolTip.text"), qmlContext(&eye)).read().toString(),
                  QString::fromUtf8(steps[i].tooltip));
        EXPECT_EQ(view().accessibleName(eye), QString::fromUtf8(steps[i].tooltip));
        // Switching the display must not touch the stored text, so this is checked in each of the
        // three states.
        EXPECT_EQ(password_->text(), typed);
        // Hidden: the toolkit's password echo, marked hidden and sensitive;
        // shown: still sensitive and kept out of predictions.
        const auto hints = Qt::InputMethodHints(field.property("inputMethodHints").toInt());
        EXPECT_EQ(field.property("echoMode").toInt(), steps[i].hiddenHints ? 2 /* Password */ : 0 /* Normal */);
        EXPECT_EQ(hints.testFlag(Qt::ImhHiddenText), steps[i].hiddenHints);
        EXPECT_TRUE(hints.testFlag(Qt::ImhSensitiveData));
        EXPECT_TRUE(hints.testFlag(Qt::ImhNoPredictiveText));
        if (i == 1) view().saveScreenshots("password-shown");
    }
    EXPECT_EQ(password_->enterKeyType(), Qt::EnterKeyDone) << "a masked field keeps \"done\"";
    // The plain field must not carry the sensitive mark, which shows that the mark follows the
    // masking mode.
    EXPECT_FALSE(Qt::InputMethodHints(input("phoneField").property("inputMethodHints").toInt())
                     .testFlag(Qt::ImhSensitiveData));
    view().saveScreenshots("password-hidden");
}

TEST_F(AuthControlsTest, AFocusedFieldAsksForTheKeyboardSevenTimesOverEightSeconds) {
    load({1120, 760});
    // Taken before the click. Virtual time does not move during the click, so the first request is
    // expected at exactly 0 ms.
    const auto start = now();
    view().click(input("phoneField"));
    view().advanceTime(10s);
    // The gaps between requests grow: 90, 260, 620, 1200, 2200 and 3600 ms, which add up to 7970.
    EXPECT_THAT(requestTimes(start), ElementsAre(0ms, 90ms, 350ms, 970ms, 2170ms, 4370ms, 7970ms));
    // Nothing is left waiting after the seventh request, so the series ends by itself even though
    // the field keeps its focus.
    EXPECT_EQ(view().scheduler().pendingCount(), 0u);
}

TEST_F(AuthControlsTest, UnfocusingAfterTheSecondRequestLeavesTwo) {
    load({1120, 760});
    const auto start = now();
    view().click(input("phoneField"));
    // Advancing by exactly 90 ms includes the request due at that moment, so two have been made
    // and the third is still ahead.
    view().advanceTime(90ms);
    ASSERT_EQ(requests_.size(), 2u);
    // A tap on the backdrop takes the focus away after the next frame.
    view().clickAt({10, 300});
    view().processEvents();
    ASSERT_FALSE(input("phoneField").hasActiveFocus());
    // Ten seconds reach past the last slot at 7970 ms, so any request that survived the loss of
    // focus would be logged by now.
    view().advanceTime(10s);
    EXPECT_THAT(requestTimes(start), ElementsAre(0ms, 90ms));
    // The waiting request must be cancelled as well, not just ignored when its time comes.
    EXPECT_EQ(view().scheduler().pendingCount(), 0u);
}

}  // namespace
}  // namespace orvane::testing
