// The HarmonyOS Huawei sign-in channel's methods and argument keys.
#pragma once

#include <string_view>

namespace orvane::channels::huawei_login {

// Library to native.
inline constexpr std::string_view kGetAnonymousPhone = "getAnonymousPhone";
inline constexpr std::string_view kSetAgreementAccepted = "setAgreementAccepted";
inline constexpr std::string_view kAcceptedKey = "accepted";

// Native to library.
inline constexpr std::string_view kOnSuccess = "onHuaweiLoginSuccess";
inline constexpr std::string_view kOnError = "onHuaweiLoginError";

// Keys of the results, each list in the order they are looked for.
inline constexpr std::string_view kAuthorizationCodeKeys[] = {"authorizationCode", "authorization_code", "code"};
inline constexpr std::string_view kOpenIdKeys[] = {"openId", "openID", "open_id"};
inline constexpr std::string_view kUnionIdKeys[] = {"unionId", "unionID", "union_id"};
inline constexpr std::string_view kAnonymousPhoneKeys[] = {"anonymousPhone", "anonymous_phone"};
inline constexpr std::string_view kIdTokenKeys[] = {"idToken", "id_token"};
inline constexpr std::string_view kErrorCodeKey = "code";
inline constexpr std::string_view kErrorMessageKey = "message";

}  // namespace orvane::channels::huawei_login
