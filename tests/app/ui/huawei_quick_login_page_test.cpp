// The Huawei quick sign-in page with real input: on this platform its one
// button answers that the device cannot sign in this way; under "ohos" it
// fetches the bound number, guards the native button with the agreements
// and hands the native side's credential to the caller. A recording peer
// stands in for the native side of the channel.
#include "app/services/client/api_exception.h"
#include "app/services/login/huawei_login_service.h"
#include "app/ui/pages/huawei_quick_login_page_model.h"
#include "base/qt/shared_promise.h"
#include "platform/channels/channel_names.h"
#include "platform/channels/messenger_link.h"
#include "platform/channels/recording_channel_peer.h"
#include "tests/app/controller/road_view_support.h"
#include "tests/support/view/awaited.h"
#include "tests/support/view/view_test.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

namespace orvane::testing {
namespace {

using namespace std::chrono_literals;
using app::HuaweiLoginCredential;
using channels::MethodResponse;
using channels::Value;
using channels::ValueMap;
using ::testing::ElementsAre;

// Opens the quick sign-in page in a test view and plays the parties around it: the native side
// through a recording channel peer, the agreement dialog through promises, and the caller's
// sign-in through a coroutine that can wait, refuse or accept. Answers to the number fetch are
// scripted or held before open(), because under "ohos" the page asks for the number as it opens.
// Tests then send an input, turn the event loop and read items by object name; the page's own
// answer is taken from result_.
const QString kUnsupported = QStringLiteral("当前设备暂不支持华为账号一键登录，请使用其他方式登录");

// The agreement dialog as the page sees it: each call waits until the test answers.
class ScriptedAgreementGate {
public:
    // The returned callable captures this, so the gate must outlive the page that holds it.
    std::function<QCoro::Task<bool>()> gate() {
        return [this]() -> QCoro::Task<bool> {
            // Held by both the list and the waiting coroutine, so the promise stays valid
            // whichever lets go first.
            auto answer = std::make_shared<base::SharedPromise<bool>>();
            pending_.push_back(answer);
            co_return co_await answer->wait();
        };
    }
    // Answered promises stay in the list, so this counts the dialogs shown so far and not those
    // still open.
    int shown() const { return static_cast<int>(pending_.size()); }
    // Needs at least one dialog, as back() on an empty vector is undefined; the tests assert on
    // shown() first.
    void answerLast(bool accepted) { pending_.back()->setValue(accepted); }

private:
    std::vector<std::shared_ptr<base::SharedPromise<bool>>> pending_;
};

class HuaweiQuickLoginPageTest : public ViewTest {
protected:
    // The service is emplaced before its address goes to the page. A second call replaces that
    // service, so the page that uses it has to be closed first.
    void open(const char* platform, QString initialPhone = {}) {
        view({.windowSize = {400, 800}});
        service_.emplace(link_.application(), app::ui::PlatformProfile{QString::fromUtf8(platform)});
        app::ui::HuaweiQuickLoginPageSettings settings{
            .onHuaweiQuickLogin = [this](HuaweiLoginCredential credential) { return signIn(std::move(credential)); },
            .appName = QStringLiteral("OrvaneAI输入法"),
            .initialPhone = std::move(initialPhone),
        };
        // With the view's own scheduler, the time-out of the number fetch moves with advanceTime
        // and can be seen in pendingCount.
        app::ui::HuaweiQuickLoginPageServices services{
            .service = &*service_,
            .scheduler = view().scheduler(),
            .confirmAgreements = gate_.gate(),
            .openLegalPage = [this](app::ui::LegalPage page) { openedLegalPages_.push_back(page.title); },
        };
        // Holds the page's running coroutine, so the test can go on while the page is open and
        // look at its answer later.
        result_ = startAwaiting(app::ui::openHuaweiQuickLoginPage(view().navigator(), settings, services));
        turn();
    }

    // The controller's callback in this build: every credential is refused.
    QCoro::Task<> signIn(HuaweiLoginCredential credential) {
        // Recorded before the wait and the refusal, so the list counts credentials handed over,
        // not sign-ins that succeeded.
        credentials_.push_back(credential);
        if (holdSignIn_) co_await holdSignIn_->wait();
        if (!acceptCredential_) throw app::ApiException("华为账号一键登录仅支持 HarmonyOS");
    }

    // Several rounds, because handling one event may post the next. This suits checks that nothing
    // changed, where there is no condition to wait for.
    void turn() {
        for (int i = 0; i < 5; ++i) view().processEvents();
    }
    template <typename Predicate>
    void turnUntil(Predicate done) {
        // A fatal assertion leaves only this helper, so after a failed wait the test body still
        // runs on.
        ASSERT_TRUE(app::testing::turnUntil(view(), done));
    }
    QString text(const char* objectName) { return view().read(QString::fromLatin1(objectName), "text").toString(); }
    bool visible(const char* objectName) { return view().item(QString::fromLatin1(objectName)).isVisible(); }
    void click(const char* objectName) { view().click(view().item(QString::fromLatin1(objectName))); }

    // The page's error line.
    QString errorShown() {
        // A hidden box counts as no error, whatever text it still holds.
        QQuickItem& box = view().item(QStringLiteral("huaweiErrorMessage"));
        return box.isVisible() ? box.property("text").toString() : QString();
    }
    void tick() { click("agreementCheckBox"); }
    std::vector<std::string> methods() const { return peer_.methodNames(); }
    // The flags of every "setAgreementAccepted" call, in order.
    std::vector<bool> agreementReports() const {
        std::vector<bool> reports;
        for (const channels::MethodCall& call : peer_.calls()) {
            // Relies on each such call carrying a bool under "accepted".
            if (call.method == "setAgreementAccepted") reports.push_back(*call.arguments.asMapOrEmpty().get("accepted").asBool());
        }
        return reports;
    }
    void sendCredential(ValueMap arguments) {
        peer_.sendEvent("onHuaweiLoginSuccess", std::move(arguments));
        turn();
    }

    // Members are destroyed in reverse order, so the link outlives the peer and the service built
    // on it.
    channels::MessengerLink link_;
    channels::RecordingChannelPeer peer_{link_.host(), std::string(channels::kHuaweiLoginChannel)};
    std::optional<app::HuaweiLoginService> service_;
    ScriptedAgreementGate gate_;
    std::vector<QString> openedLegalPages_;
    std::vector<HuaweiLoginCredential> credentials_;
    // Null lets signIn go straight on; a promise here keeps the page in its submitting state until
    // the test sets it.
    std::shared_ptr<base::SharedPromise<>> holdSignIn_;
    bool acceptCredential_ = false;
    std::shared_ptr<Awaited<bool>> result_;
};

TEST_F(HuaweiQuickLoginPageTest, OnThisPlatformTheButtonAnswersAfterTheAgreementsAndNothingIsSent) {
    open("macos");
    EXPECT_FALSE(visible("huaweiNativeButtonArea"));
    EXPECT_FALSE(visible("huaweiRetryButton"));
    EXPECT_EQ(text("huaweiPhoneTitle"), QStringLiteral("暂不可用"));
    EXPECT_EQ(text("huaweiPhoneCaption"), QStringLiteral("请使用其他方式登录"));

    // Declining the agreements leaves the page as it was.
    click("huaweiPrimaryButton");
    ASSERT_EQ(gate_.shown(), 1);
    // A decline is not remembered as an answer: the next press has to open a second dialog.
    gate_.answerLast(false);
    turn();
    EXPECT_EQ(errorShown(), QString());

    click("huaweiPrimaryButton");
    ASSERT_EQ(gate_.shown(), 2);
    gate_.answerLast(true);
    turn();
    EXPECT_EQ(errorShown(), kUnsupported);
    view().saveScreenshots("unsupported");
    view().resizeWindow({1120, 760});
    view().processEvents();
    view().saveScreenshots("unsupported-desktop");

    // Accepted once, the next press needs no dialog.
    click("huaweiPrimaryButton");
    EXPECT_EQ(gate_.shown(), 2);
    // Two presses got past the agreements, yet the channel saw no call, not even the flag report
    // and the fetch that "ohos" makes on opening.
    EXPECT_TRUE(peer_.calls().empty());
    EXPECT_FALSE(result_->finished());
}

TEST_F(HuaweiQuickLoginPageTest, BackAndOtherWaysAnswerFalse) {
    for (const char* button : {"huaweiBackButton", "huaweiOtherWaysButton"}) {
        open("macos");
        click(button);
        ASSERT_TRUE(result_->finished()) << button;
        // Leaving is an answer of its own: the value holds false and is not left empty.
        EXPECT_EQ(result_->value, std::optional<bool>(false)) << button;
        EXPECT_TRUE(view().navigator().routeNames().isEmpty());
        // The page must be gone before the next round, as open() replaces the service it uses.
        closeView();
    }
}

struct FetchCase {
    const char* name;
    MethodResponse answer;
    const char* title;
    const char* caption;
    bool retryVisible;
};

// Only the parameter interface is added, because TestWithParam would bring in a second
// ::testing::Test base.
class HuaweiPhoneFetchTest : public HuaweiQuickLoginPageTest, public ::testing::WithParamInterface<FetchCase> {};

TEST_P(HuaweiPhoneFetchTest, ShowsTheNumberOrWhyThereIsNone) {
    peer_.script("getAnonymousPhone", GetParam().answer);
    open("ohos");
    // Waits for the spinner to go and not for a text, since the rows end in different texts.
    turnUntil([&] { return !view().read(QStringLiteral("huaweiPhoneSpinner"), "visible").toBool(); });
    EXPECT_EQ(text("huaweiPhoneTitle"), QString::fromUtf8(GetParam().title));
    EXPECT_EQ(text("huaweiPhoneCaption"), QString::fromUtf8(GetParam().caption));
    EXPECT_EQ(visible("huaweiRetryButton"), GetParam().retryVisible);
    EXPECT_TRUE(visible("huaweiNativeButtonArea"));
    EXPECT_FALSE(visible("huaweiPrimaryButton"));
    EXPECT_EQ(view().scheduler().pendingCount(), 0u) << "the time-out went with the answer";
}

// Both spellings of the key are read, and the number is trimmed and masked: 8613800138000 keeps
// its last 11 digits and shows 138******00. A bare string is not a map, so it counts as no number
// even though it looks like one. A failed call has a caption of its own, and both of these cases
// offer the retry.
INSTANTIATE_TEST_SUITE_P(
    Answers, HuaweiPhoneFetchTest,
    ::testing::Values(
        FetchCase{"AlreadyMasked", MethodResponse::success(ValueMap{{"anonymousPhone", " 138****0000 "}}),
                  "138****0000", "华为账号绑定号码", false},
        FetchCase{"ThirteenDigitsWithPrefix", MethodResponse::success(ValueMap{{"anonymous_phone", "8613800138000"}}),
                  "138******00", "华为账号绑定号码", false},
        FetchCase{"NotAMap", MethodResponse::success(Value("13800138000")), "暂不可用", "暂未获取到华为账号绑定号码",
                  true},
        FetchCase{"Failed", MethodResponse::failure({"1001502005", std::string("network"), {}}), "暂不可用",
                  "华为账号服务暂不可用，请稍后重试", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HuaweiQuickLoginPageTest, AFetchHeldPastEightSecondsShowsNoNumberAndLeavesNoTimer) {
    // The call stays unanswered, so only the time-out can end this fetch.
    peer_.hold("getAnonymousPhone");
    open("ohos");
    EXPECT_TRUE(visible("huaweiPhoneSpinner"));
    EXPECT_EQ(text("huaweiPhoneCaption"), QStringLiteral("正在获取华为账号绑定号码"));
    EXPECT_EQ(view().accessibleName(view().item(QStringLiteral("huaweiRetryButton"))), QStringLiteral("正在重新获取号码"));
    EXPECT_FALSE(view().item(QStringLiteral("huaweiRetryButton")).isEnabled());

    // 7999 ms and then 1 ms place the limit at exactly eight seconds.
    view().advanceTime(7999ms);
    EXPECT_TRUE(visible("huaweiPhoneSpinner"));
    view().advanceTime(1ms);
    turn();
    EXPECT_EQ(text("huaweiPhoneTitle"), QStringLiteral("暂不可用"));
    EXPECT_EQ(text("huaweiPhoneCaption"), QStringLiteral("暂未获取到华为账号绑定号码"));
    EXPECT_EQ(view().accessibleName(view().item(QStringLiteral("huaweiRetryButton"))), QStringLiteral("重新获取号码"));

    // The late answer changes nothing.
    ASSERT_EQ(peer_.pending().size(), 1u);
    // The peer still holds the call after the page has given it up. Its number must not appear
    // now, as the page has already told the user that there is none.
    peer_.pending().front().success(ValueMap{{"anonymousPhone", "139****1111"}});
    turn();
    EXPECT_EQ(text("huaweiPhoneTitle"), QStringLiteral("暂不可用"));
    view().saveScreenshots("no-number");
}

TEST_F(HuaweiQuickLoginPageTest, AStoredNumberStaysWhenTheFetchFindsNone) {
    peer_.hold("getAnonymousPhone");
    open("ohos", QStringLiteral(" 13800138000 "));
    view().advanceTime(8s);
    turn();
    // The stored number is trimmed and masked like a fetched one. With a number to show, the
    // failed fetch offers no retry.
    EXPECT_EQ(text("huaweiPhoneTitle"), QStringLiteral("138******00"));
    EXPECT_FALSE(visible("huaweiRetryButton"));
}

TEST_F(HuaweiQuickLoginPageTest, ClosingDuringTheFetchLeavesNoTimer) {
    peer_.hold("getAnonymousPhone");
    open("ohos");
    // The one pending entry is the time-out of the held fetch; closing the page has to take it
    // away.
    EXPECT_EQ(view().scheduler().pendingCount(), 1u);
    click("huaweiBackButton");
    turn();
    EXPECT_EQ(result_->value, std::optional<bool>(false));
    EXPECT_EQ(view().scheduler().pendingCount(), 0u);
    // Answered after the page has closed, so the reply has no page left to update.
    peer_.pending().front().success(ValueMap{{"anonymousPhone", "139****1111"}});
    turn();
}

TEST_F(HuaweiQuickLoginPageTest, AFailedFetchCanBeRetried) {
    peer_.script("getAnonymousPhone", MethodResponse::failure({"500", std::string("busy"), {}}));
    open("ohos");
    turnUntil([&] { return text("huaweiPhoneCaption") == QStringLiteral("华为账号服务暂不可用，请稍后重试"); });
    // The wait above shows that the first answer has been used, so this one is for the retry.
    peer_.script("getAnonymousPhone", MethodResponse::success(ValueMap{{"anonymousPhone", "13912345678"}}));
    click("huaweiRetryButton");
    turnUntil([&] { return text("huaweiPhoneTitle") == QStringLiteral("139******78"); });
    // The flag goes out once on opening, ahead of the fetch; a retry repeats the fetch alone.
    EXPECT_THAT(methods(), ElementsAre("setAgreementAccepted", "getAnonymousPhone", "getAnonymousPhone"));
    EXPECT_FALSE(visible("huaweiRetryButton"));
    view().saveScreenshots("masked-number");
    view().resizeWindow({1120, 760});
    view().processEvents();
    view().saveScreenshots("masked-number-desktop");
}

TEST_F(HuaweiQuickLoginPageTest, TheTickIsReportedAtTheStartOnEachChangeAndAfterTheDialog) {
    peer_.script("getAnonymousPhone", MethodResponse::success(ValueMap{{"anonymousPhone", "138****5678"}}));
    peer_.script("setAgreementAccepted", MethodResponse::success(Value()));
    open("ohos");
    turnUntil([&] { return agreementReports().size() == 1; });
    EXPECT_THAT(agreementReports(), ElementsAre(false));

    // On and then off again: both changes must be reported, though the box ends where it began.
    tick();
    tick();
    turnUntil([&] { return agreementReports().size() == 3; });
    EXPECT_THAT(agreementReports(), ElementsAre(false, true, false));
    // The native button's own flag has to agree with the last report.
    EXPECT_FALSE(view().read(QStringLiteral("huaweiNativeButton"), "agreementAccepted").toBool());

    // The native button's area opens the dialog while unticked; accepting ticks the box.
    click("huaweiNativeButtonArea");
    ASSERT_EQ(gate_.shown(), 1);
    gate_.answerLast(true);
    turnUntil([&] { return agreementReports().size() == 4; });
    EXPECT_THAT(agreementReports(), ElementsAre(false, true, false, true));
    EXPECT_TRUE(view().read(QStringLiteral("huaweiNativeButton"), "agreementAccepted").toBool());
    // While unticked, the guard lies over the native button and turns a tap into the dialog. Once
    // the box is ticked it goes, so that taps can reach the button. Accepting the dialog is not a
    // sign-in, hence no credential yet.
    EXPECT_FALSE(visible("huaweiAgreementGuard"));
    EXPECT_TRUE(credentials_.empty());
}

TEST_F(HuaweiQuickLoginPageTest, TheAgreementLinksOpenTheirDocuments) {
    open("macos");
    click("agreementHuaweiLink");
    EXPECT_THAT(openedLegalPages_, ElementsAre(QStringLiteral("华为账号用户认证协议")));
    // Reading a document does not ask for agreement.
    EXPECT_EQ(gate_.shown(), 0);
}

TEST_F(HuaweiQuickLoginPageTest, ACredentialGoesToTheCallerWithThePreparedNumberAndItsRefusalIsShown) {
    peer_.script("getAnonymousPhone", MethodResponse::success(ValueMap{{"anonymousPhone", "138****5678"}}));
    peer_.script("setAgreementAccepted", MethodResponse::success(Value()));
    open("ohos");
    turnUntil([&] { return text("huaweiPhoneTitle") == QStringLiteral("138****5678"); });
    // Ticked beforehand, so the credential goes to the caller without a dialog in between.
    tick();

    // The event names no number, so the page adds the fetched 138****5678; the code arrives
    // without its spaces.
    sendCredential(ValueMap{{"authorizationCode", " auth-1 "}, {"openId", "open-1"}});
    turnUntil([&] { return !errorShown().isEmpty(); });
    ASSERT_EQ(credentials_.size(), 1u);
    EXPECT_EQ(credentials_[0].authorizationCode, "auth-1");
    EXPECT_EQ(credentials_[0].openId, std::optional<std::string>("open-1"));
    EXPECT_EQ(credentials_[0].anonymousPhone, std::optional<std::string>("138****5678"));
    EXPECT_EQ(errorShown(), QStringLiteral("华为账号一键登录仅支持 HarmonyOS"));
    EXPECT_FALSE(visible("huaweiSubmittingLayer"));
    // A refusal leaves the page open, so another credential can follow.
    EXPECT_FALSE(result_->finished());

    // A credential carrying its own number keeps it.
    sendCredential(ValueMap{{"code", "auth-2"}, {"anonymous_phone", "139****0000"}});
    turnUntil([&] { return credentials_.size() == 2; });
    EXPECT_EQ(credentials_[1].anonymousPhone, std::optional<std::string>("139****0000"));
}

TEST_F(HuaweiQuickLoginPageTest, ACredentialBeforeTheAgreementsAsksFirstAndADeclineSendsNothing) {
    // An empty map is a valid answer without a number, so the page has none to add to a
    // credential.
    peer_.script("getAnonymousPhone", MethodResponse::success(ValueMap{}));
    peer_.script("setAgreementAccepted", MethodResponse::success(Value()));
    open("ohos");
    sendCredential(ValueMap{{"authorizationCode", "auth-1"}});
    ASSERT_EQ(gate_.shown(), 1);
    gate_.answerLast(false);
    turn();
    EXPECT_TRUE(credentials_.empty());

    // The declined auth-1 is dropped, not kept: after the second dialog auth-2 is the one
    // credential handed over.
    sendCredential(ValueMap{{"authorizationCode", "auth-2"}});
    ASSERT_EQ(gate_.shown(), 2);
    gate_.answerLast(true);
    turnUntil([&] { return credentials_.size() == 1; });
    EXPECT_EQ(credentials_[0].authorizationCode, "auth-2");
    EXPECT_EQ(credentials_[0].anonymousPhone, std::nullopt) << "no number was prepared";
}

TEST_F(HuaweiQuickLoginPageTest, ASecondCredentialWhileTheFirstIsHandledIsIgnoredAndSuccessAnswersTrue) {
    peer_.script("getAnonymousPhone", MethodResponse::success(ValueMap{}));
    peer_.script("setAgreementAccepted", MethodResponse::success(Value()));
    // signIn records the credential and then stops here, which holds the page in its submitting
    // state for the checks below.
    holdSignIn_ = std::make_shared<base::SharedPromise<>>();
    acceptCredential_ = true;
    open("ohos");
    tick();
    sendCredential(ValueMap{{"authorizationCode", "auth-1"}});
    turnUntil([&] { return credentials_.size() == 1; });
    EXPECT_TRUE(visible("huaweiSubmittingLayer"));
    EXPECT_FALSE(view().item(QStringLiteral("huaweiOtherWaysButton")).isEnabled());
    view().saveScreenshots("submitting");

    sendCredential(ValueMap{{"authorizationCode", "auth-2"}});
    EXPECT_EQ(credentials_.size(), 1u);

    holdSignIn_->setValue();
    turnUntil([&] { return result_->finished(); });
    EXPECT_EQ(result_->value, std::optional<bool>(true));
    // Still one after the first sign-in has ended, so the second credential was dropped and not
    // queued.
    EXPECT_EQ(credentials_.size(), 1u);
}

struct FailureCase {
    const char* name;
    // The code may come as a number or as text, as the rows show.
    ValueMap report;
    const char* shown;
};

class HuaweiFailureReportTest : public HuaweiQuickLoginPageTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(HuaweiFailureReportTest, ShowsTheFriendlyText) {
    peer_.script("getAnonymousPhone", MethodResponse::success(ValueMap{}));
    peer_.script("setAgreementAccepted", MethodResponse::success(Value()));
    open("ohos");
    // The box was not ticked in this test: a failure is shown without asking for the agreements
    // first.
    peer_.sendEvent("onHuaweiLoginError", GetParam().report);
    turnUntil([&] { return !errorShown().isEmpty(); });
    EXPECT_EQ(errorShown(), QString::fromUtf8(GetParam().shown));
}

// A known code picks a fixed text, as number or string alike: "1001502001" wins over its message
// "x". The unknown 7 falls back to the report's own message, and an empty report to the general
// text.
INSTANTIATE_TEST_SUITE_P(
    Reports, HuaweiFailureReportTest,
    ::testing::Values(FailureCase{"Cancelled", ValueMap{{"code", 1001502012}}, "已取消华为一键登录"},
                      FailureCase{"CodeAsText", ValueMap{{"code", "1001502001"}, {"message", "x"}},
                                  "请先在系统中登录华为账号后再试"},
                      FailureCase{"UnknownCodeOwnMessage", ValueMap{{"code", 7}, {"message", "设备忙"}}, "设备忙"},
                      FailureCase{"Nothing", ValueMap{}, "华为一键登录失败，请稍后重试"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HuaweiQuickLoginPageTest, AnEmptyAuthorizationIsAFailure) {
    peer_.script("getAnonymousPhone", MethodResponse::success(ValueMap{}));
    peer_.script("setAgreementAccepted", MethodResponse::success(Value()));
    open("ohos");
    tick();
    // Two spaces trim to nothing, and the page stops before calling signIn, so the caller never
    // sees an empty code. The tick above keeps the agreement dialog out of the way.
    sendCredential(ValueMap{{"authorizationCode", "  "}});
    turnUntil([&] { return !errorShown().isEmpty(); });
    EXPECT_EQ(errorShown(), QStringLiteral("华为授权结果为空，请重试"));
    EXPECT_TRUE(credentials_.empty());
}

}  // namespace
}  // namespace orvane::testing
