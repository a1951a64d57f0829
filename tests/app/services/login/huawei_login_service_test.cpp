// The Huawei sign-in bridge over a real channel pair, with a recording peer in
// the place of the native HarmonyOS side.
#include <optional>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QCoro/QCoroTask>

#include <gtest/gtest.h>

#include "app/services/login/huawei_login_service.h"
#include "platform/channels/channel_names.h"
#include "platform/channels/messenger_link.h"
#include "platform/channels/recording_channel_peer.h"

namespace orvane::app {
namespace {

using channels::MethodResponse;
using channels::Value;
using channels::ValueMap;

// Runs a HuaweiLoginService at one end of a messenger link and a recording peer at the other, so
// outgoing calls and incoming events pass through real channel code. A test picks a platform with
// serviceOn, scripts the peer's answers before calling the service, or sends events from the peer
// and turns the event loop with deliver before looking at the results. The link and peer outlive a
// replaced service, so recorded calls add up within a test.
class HuaweiLoginServiceTest : public ::testing::Test {
protected:
    // emplace destroys the previous service before building the next one on the same link, so a
    // reference from an earlier call dangles once this runs again.
    HuaweiLoginService& serviceOn(const char* platform) {
        service_.emplace(link_.application(), ui::PlatformProfile{QString::fromUtf8(platform)});
        return *service_;
    }

    // Turns the event loop until the link has carried what was sent.
    static void deliver() {
        // processEvents returns as soon as nothing is pending, so one turn may miss events posted
        // by a later hop. The fixed count also ends the wait when nothing was sent, which the
        // silent cases rely on.
        for (int turn = 0; turn < 10; ++turn) QCoreApplication::processEvents();
    }

    // The failure's message, or none when the task succeeds. Caught inside a
    // coroutine: an exception must not cross QCoro::waitFor's event loop.
    template <typename T>
    static std::optional<std::string> failureOf(QCoro::Task<T> task) {
        std::optional<std::string> failure;
        // The lambda captures nothing and takes the task and result as parameters, because a
        // coroutine frame keeps its parameters but not the closure's captures. The reference stays
        // valid since waitFor does not return before the coroutine ends.
        QCoro::waitFor([](QCoro::Task<T> inner, std::optional<std::string>& caught) -> QCoro::Task<> {
            try {
                co_await std::move(inner);
            } catch (const HuaweiLoginCallFailed& error) {
                // Joins both parts into one string, so a code of 1005300001 with the message
                // agreement reads "1005300001: agreement" and one comparison checks both.
                caught = error.code() + ": " + error.what();
            }
        }(std::move(task), failure));
        return failure;
    }

    // Declared first because peer_ is built from its host side and the service from its
    // application side; reverse destruction then takes the service and peer down before the link.
    channels::MessengerLink link_;
    channels::RecordingChannelPeer peer_{link_.host(), std::string(channels::kHuaweiLoginChannel)};
    std::optional<HuaweiLoginService> service_;
};

TEST_F(HuaweiLoginServiceTest, OnMacosNothingIsSent) {
    // The last two names are near misses: "harmonyos" is not the accepted name, and " ohos" shows
    // that surrounding space is not trimmed away.
    for (const char* platform : {"macos", "ios", "harmonyos", " ohos"}) {
        HuaweiLoginService& service = serviceOn(platform);
        EXPECT_FALSE(service.isSupported()) << platform;
        EXPECT_TRUE(QCoro::waitFor(service.fetchAnonymousPhone()).empty());
        // An unsupported platform completes quietly here: an exception from the task would fail
        // the test, as nothing catches it.
        QCoro::waitFor(service.setAgreementAccepted(true));
        deliver();
        EXPECT_TRUE(peer_.calls().empty()) << platform;
    }
}

TEST_F(HuaweiLoginServiceTest, OnHarmonyOsTheCallsGoOutAndTheirAnswersComeBack) {
    // Upper case on purpose: the platform name is matched without regard to case.
    HuaweiLoginService& service = serviceOn("OHOS");
    ASSERT_TRUE(service.isSupported());
    // The entry keyed by the integer 7 must vanish from the result, since entries whose key is not
    // a string are dropped while the rest of the map is kept.
    peer_.script("getAnonymousPhone",
                 MethodResponse::success(ValueMap{{"anonymousPhone", "138****0000"}, {Value(std::int64_t{7}), "x"}}));
    EXPECT_EQ(QCoro::waitFor(service.fetchAnonymousPhone()), (ValueMap{{"anonymousPhone", "138****0000"}}));
    // An answer of the wrong type gives an empty map rather than an exception.
    peer_.script("getAnonymousPhone", MethodResponse::success(Value("not a map")));
    EXPECT_TRUE(QCoro::waitFor(service.fetchAnonymousPhone()).empty());

    peer_.script("setAgreementAccepted", MethodResponse::success({}));
    EXPECT_EQ(failureOf(service.setAgreementAccepted(true)), std::nullopt);
    // Two fetches and one agreement call make three. The assertion stops the test before the
    // indexing below could run past the end.
    ASSERT_EQ(peer_.calls().size(), 3u);
    EXPECT_EQ(peer_.calls()[2].method, "setAgreementAccepted");
    EXPECT_EQ(peer_.calls()[2].arguments, Value(ValueMap{{"accepted", true}}));
    EXPECT_TRUE(peer_.calls()[0].arguments.isNull());

    peer_.script("setAgreementAccepted", MethodResponse::failure({"1005300001", "agreement", {}}));
    EXPECT_EQ(failureOf(service.setAgreementAccepted(false)), "1005300001: agreement");
}

// One event from the peer and what listeners should hear; with both optionals empty, neither
// listener may be called.
struct IncomingCase {
    const char* name;
    const char* method;
    Value arguments;
    std::optional<HuaweiLoginCredential> credential;
    std::optional<HuaweiLoginFailure> failure;
};

TEST_F(HuaweiLoginServiceTest, IncomingResultsBecomeCredentialsAndFailures) {
    // Values are trimmed and numbers become text, so " ac " gives "ac" and 12345 gives "12345". A
    // null idToken does not hide the id_token "t". A success event without a usable code turns
    // into a failure with code -1. Error codes may arrive as text, but 3.5 is not cut down to 3
    // and falls back to -1.
    const IncomingCase cases[] = {
        {"code as a number", "onHuaweiLoginSuccess", ValueMap{{"code", std::int64_t{12345}}},
         HuaweiLoginCredential{"12345"}, std::nullopt},
        {"aliases, first present wins", "onHuaweiLoginSuccess",
         ValueMap{{"authorization_code", " ac "}, {"code", "ignored"}, {"openID", "o"}, {"union_id", "u"},
                  {"anonymous_phone", "138"}, {"id_token", "t"}, {"idToken", Value()}},
         HuaweiLoginCredential{"ac", "o", "u", "138", "t"}, std::nullopt},
        {"blank code", "onHuaweiLoginSuccess", ValueMap{{"authorizationCode", "   "}}, std::nullopt,
         HuaweiLoginFailure{-1, "华为授权结果为空，请重试"}},
        {"success without a map", "onHuaweiLoginSuccess", Value("oops"), std::nullopt,
         HuaweiLoginFailure{-1, "华为授权结果为空，请重试"}},
        {"code as text", "onHuaweiLoginError", ValueMap{{"code", "1001502012"}, {"message", "cancel"}}, std::nullopt,
         HuaweiLoginFailure{1001502012, "cancel"}},
        {"no code, no message", "onHuaweiLoginError", ValueMap{}, std::nullopt,
         HuaweiLoginFailure{-1, "华为一键登录失败，请稍后重试"}},
        {"real code", "onHuaweiLoginError", ValueMap{{"code", 3.5}}, std::nullopt, HuaweiLoginFailure{-1, "华为一键登录失败，请稍后重试"}},
        {"unknown method", "onSomethingElse", ValueMap{{"code", "1"}}, std::nullopt, std::nullopt},
    };
    // Incoming events are handled on macos too, although outgoing calls are suppressed there.
    for (const char* platform : {"macos", "ohos"}) {
        HuaweiLoginService& service = serviceOn(platform);
        std::vector<HuaweiLoginCredential> credentials;
        std::vector<HuaweiLoginFailure> failures;
        // Declared after the vectors that the callbacks write to, so it is destroyed before them.
        QObject listener;
        service.onCredential(&listener, [&](const HuaweiLoginCredential& c) { credentials.push_back(c); });
        service.onFailure(&listener, [&](const HuaweiLoginFailure& f) { failures.push_back(f); });
        for (const IncomingCase& c : cases) {
            SCOPED_TRACE(std::string(platform) + ": " + c.name);
            credentials.clear();
            failures.clear();
            peer_.sendEvent(c.method, c.arguments);
            deliver();
            // Comparing whole vectors also checks the count: a result delivered twice, or one sent
            // to both listeners, fails.
            EXPECT_EQ(credentials, c.credential ? std::vector{*c.credential} : std::vector<HuaweiLoginCredential>{});
            EXPECT_EQ(failures, c.failure ? std::vector{*c.failure} : std::vector<HuaweiLoginFailure>{});
        }
    }
}

TEST_F(HuaweiLoginServiceTest, AListenerGetsOnlyWhatArrivesWhileItListens) {
    HuaweiLoginService& service = serviceOn("ohos");
    std::vector<HuaweiLoginFailure> early;
    QObject earlyListener;
    service.onFailure(&earlyListener, [&](const HuaweiLoginFailure& f) { early.push_back(f); });
    // Must be delivered before the second listener is added, or that listener would rightly
    // receive code 1 as well.
    peer_.sendEvent("onHuaweiLoginError", ValueMap{{"code", std::int64_t{1}}});
    deliver();
    std::vector<HuaweiLoginFailure> late;
    QObject lateListener;
    service.onFailure(&lateListener, [&](const HuaweiLoginFailure& f) { late.push_back(f); });
    // Registering replays nothing: the early listener ends with codes 1 and 2, the late one with
    // just 2.
    EXPECT_TRUE(late.empty());
    peer_.sendEvent("onHuaweiLoginError", ValueMap{{"code", std::int64_t{2}}});
    deliver();
    EXPECT_EQ(early.size(), 2u);
    ASSERT_EQ(late.size(), 1u);
    EXPECT_EQ(late[0].code, 2);
}

// A listed code wins over the failure's own message, so "x" and "cancel" are replaced by fixed
// texts. For 1001502002, which has no text of its own, a non-empty message is shown as it is and
// an empty one gives the general retry text.
TEST(HuaweiLoginFriendlyMessage, KnownCodesThenTheFailuresOwnMessage) {
    const std::pair<HuaweiLoginFailure, const char*> cases[] = {
        {{12300001, "x"}, "设备暂不支持华为账号一键登录"},
        {{1001500001, ""}, "应用签名证书指纹未通过校验，请检查 AppGallery Connect 配置"},
        {{1001500003, ""}, "华为账号一键登录能力暂不支持当前应用配置或设备环境"},
        {{1001502001, ""}, "请先在系统中登录华为账号后再试"},
        {{1001502003, ""}, "华为账号 Client ID 或签名 Profile 不匹配，请检查 AppGallery Connect 配置"},
        {{1001502005, ""}, "网络连接异常，请检查网络后重试"},
        {{1001502009, ""}, "华为账号授权服务正忙，请稍后重试"},
        {{1001502012, "cancel"}, "已取消华为一键登录"},
        {{1001502014, ""}, "华为账号一键登录权限未开通或尚未同步"},
        {{1005300001, ""}, "请先阅读并确认相关协议"},
        {{1001502002, ""}, "华为一键登录失败，请稍后重试"},
        {{1001502002, "自定义"}, "自定义"},
        {{-1, ""}, "华为一键登录失败，请稍后重试"},
    };
    for (const auto& [failure, text] : cases) {
        EXPECT_EQ(HuaweiLoginService::friendlyMessageFor(failure).toStdString(), text) << failure.code;
    }
}

}  // namespace
}  // namespace orvane::app
