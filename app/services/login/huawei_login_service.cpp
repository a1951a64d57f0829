// The Huawei sign-in bridge: outgoing calls, the incoming results and their messages.
#include "app/services/login/huawei_login_service.h"

#include <span>
#include <string_view>

#include "base/json_reader.h"
#include "base/unicode_text.h"
#include "platform/channels/channel_names.h"
#include "platform/channels/huawei_login_channel.h"

namespace orvane::app {
namespace {

namespace keys = channels::huawei_login;

// Carries one-tap sign-in traffic both ways over a single method channel. An outgoing call checks
// isSupported(), makes sure the incoming handler is installed, awaits the native answer and turns
// any non-success answer into HuaweiLoginCallFailed. Incoming calls reach handleIncoming, which
// reads loosely typed maps through the text helpers below and emits either a credential or a
// failure signal. A failure keeps its numeric code, so friendlyMessageFor can later choose the
// text to show.
constexpr const char* kHuaweiEmptyAuthorization = "华为授权结果为空，请重试";
constexpr const char* kHuaweiGeneralFailure = "华为一键登录失败，请稍后重试";

// A value as text: texts as they are, numbers and flags written out; lists and
// maps have no text form here and read as empty.
std::string huaweiValueText(const channels::Value& value) {
    // The integer form is tried before the real one, so an integer 12300001 becomes "12300001" by
    // std::to_string and does not pass through realTextForm.
    if (const std::string* text = value.asString()) return *text;
    if (const auto integer = value.asInt64()) return std::to_string(*integer);
    if (const auto real = value.asDouble()) return base::realTextForm(*real);
    if (const auto flag = value.asBool()) return *flag ? "true" : "false";
    return {};
}

// The first key present with a non-null value, as text.
std::optional<std::string> firstHuaweiText(const channels::ValueMap& map, std::span<const std::string_view> names) {
    // The order of the names is their priority. A non-null value ends the search even when it is a
    // list or map, which gives an empty text instead of a try of the next name. No result
    // therefore means that each name was absent or null.
    for (const std::string_view name : names) {
        const channels::Value* value = map.find(name);
        if (value != nullptr && !value->isNull()) return huaweiValueText(*value);
    }
    return std::nullopt;
}

// Accepts the code as an integer or as text, since the switch in friendlyMessageFor needs a
// number: the text "1001502012" gives 1001502012, while null or a text that does not parse gives
// -1, the unknown code.
std::int64_t huaweiFailureCode(const channels::ValueMap& map) {
    const channels::Value& code = map.get(keys::kErrorCodeKey);
    if (const auto integer = code.asInt64()) return *integer;
    if (code.isNull()) return -1;
    return base::parseBase10Integer(huaweiValueText(code)).value_or(-1);
}

// Must run before the answer's value is used. An error without a message gets "<method> failed";
// an answer that is neither a success nor an error is reported under the code "not_implemented".
void throwIfHuaweiCallFailed(const channels::MethodResponse& response, std::string_view method) {
    if (response.isSuccess()) return;
    if (const channels::MethodError* error = response.error()) {
        throw HuaweiLoginCallFailed(error->code, error->message.value_or(std::string(method) + " failed"));
    }
    throw HuaweiLoginCallFailed("not_implemented", std::string(method) + " is not implemented");
}

// Built outside the coroutine: GCC 12 rejects the initializer list's array inside one.
channels::Value agreementArguments(bool accepted) {
    return channels::ValueMap{{std::string(keys::kAcceptedKey), accepted}};
}

}  // namespace

// Construction only names the channel. No incoming call is handled until ensureInitialized has
// run.
HuaweiLoginService::HuaweiLoginService(channels::BinaryMessenger& messenger, ui::PlatformProfile profile,
                                       QObject* parent)
    : QObject(parent), channel_(messenger, std::string(channels::kHuaweiLoginChannel)), profile_(std::move(profile)) {}

void HuaweiLoginService::ensureInitialized() {
    if (initialized_) return;
    // Set before the handler is registered, so a nested call during registration returns at once.
    initialized_ = true;
    // The handler holds a plain pointer to this service, so it must not run after the service is
    // destroyed.
    channel_.setMethodCallHandler([this](channels::MethodCall call, channels::MethodResponder responder) {
        handleIncoming(call);
        // Each incoming call is answered with success, also one whose method handleIncoming
        // ignores. The answer goes out after the signals, so directly connected slots have already
        // run by then.
        responder.success();
    });
}

void HuaweiLoginService::handleIncoming(const channels::MethodCall& call) {
    const channels::ValueMap& arguments = call.arguments.asMapOrEmpty();
    if (call.method == keys::kOnSuccess) {
        // The trimmed text is a view into a temporary, so it is copied into a string within the
        // same expression. A missing code, a blank one and a list or map all end up empty here.
        const std::string code(base::trimWhitespace(firstHuaweiText(arguments, keys::kAuthorizationCodeKeys).value_or("")));
        // Keeps the promise that a credential's authorizationCode is never empty: a success report
        // without a code becomes a failure.
        if (code.empty()) {
            emit failureReceived({-1, kHuaweiEmptyAuthorization});
            return;
        }
        // The optional fields stay unset when none of their keys holds a value. Unlike the code,
        // they are passed on untrimmed.
        emit credentialReceived({code, firstHuaweiText(arguments, keys::kOpenIdKeys), firstHuaweiText(arguments, keys::kUnionIdKeys),
                                 firstHuaweiText(arguments, keys::kAnonymousPhoneKeys),
                                 firstHuaweiText(arguments, keys::kIdTokenKeys)});
    } else if (call.method == keys::kOnError) {
        // firstHuaweiText takes a span of names, so even a single key needs an array. The general
        // text replaces only a missing or null message; an empty one passes through and is handled
        // in friendlyMessageFor.
        const std::string_view messageKey[] = {keys::kErrorMessageKey};
        emit failureReceived({huaweiFailureCode(arguments), firstHuaweiText(arguments, messageKey).value_or(kHuaweiGeneralFailure)});
    }
}

QCoro::Task<channels::ValueMap> HuaweiLoginService::fetchAnonymousPhone() {
    if (!isSupported()) co_return channels::ValueMap{};
    // Comes before the call, so results the native side reports while the answer is pending
    // already find a handler.
    ensureInitialized();
    const channels::MethodResponse response = co_await channel_.call(std::string(keys::kGetAnonymousPhone));
    throwIfHuaweiCallFailed(response, keys::kGetAnonymousPhone);
    channels::ValueMap phone;
    // The value is dereferenced without a test, which relies on the success check just above.
    for (const auto entry : response.value()->asMapOrEmpty()) {
        if (entry.key.asString() != nullptr) phone.set(entry.key, entry.value);
    }
    co_return phone;
}

QCoro::Task<> HuaweiLoginService::setAgreementAccepted(bool accepted) {
    if (!isSupported()) co_return;
    ensureInitialized();
    const channels::MethodResponse response =
        co_await channel_.call(std::string(keys::kSetAgreementAccepted), agreementArguments(accepted));
    throwIfHuaweiCallFailed(response, keys::kSetAgreementAccepted);
}

QString HuaweiLoginService::friendlyMessageFor(const HuaweiLoginFailure& failure) {
    // A listed code wins over the failure's own message: 1001502012 shows the cancellation text
    // whatever the message says.
    switch (failure.code) {
    case 12300001: return QStringLiteral("设备暂不支持华为账号一键登录");
    case 1001500001: return QStringLiteral("应用签名证书指纹未通过校验，请检查 AppGallery Connect 配置");
    case 1001500003: return QStringLiteral("华为账号一键登录能力暂不支持当前应用配置或设备环境");
    case 1001502001: return QStringLiteral("请先在系统中登录华为账号后再试");
    case 1001502003: return QStringLiteral("华为账号 Client ID 或签名 Profile 不匹配，请检查 AppGallery Connect 配置");
    case 1001502005: return QStringLiteral("网络连接异常，请检查网络后重试");
    case 1001502009: return QStringLiteral("华为账号授权服务正忙，请稍后重试");
    case 1001502012: return QStringLiteral("已取消华为一键登录");
    case 1001502014: return QStringLiteral("华为账号一键登录权限未开通或尚未同步");
    case 1005300001: return QStringLiteral("请先阅读并确认相关协议");
    default: break;
    }
    // The failure emitted for an empty authorization has code -1, which is not listed, so its own
    // message is shown.
    return failure.message.empty() ? QString::fromUtf8(kHuaweiGeneralFailure) : QString::fromStdString(failure.message);
}

}  // namespace orvane::app
