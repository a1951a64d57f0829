// Masking of secrets in text bound for logs, crash diagnostics and channel
// traces.
#pragma once

#include <string>
#include <string_view>

namespace orvane::base {

// The text with every secret value replaced by "***"; everything else is kept
// byte for byte. Masked:
// - values of secret keys in JSON and JSON-like text, double or single quoted,
//   also inside escaped JSON (\"access_token\":\"...\"), whatever the spacing;
// - key=value and "Key: value" pairs in free text, URLs, form bodies and
//   headers (secret keys below);
// - whole values of "Authorization", "Proxy-Authorization", "Cookie" and
//   "Set-Cookie" (the scheme word such as "Bearer" is kept);
// - "Bearer <token>" anywhere;
// - passwords in URLs (scheme://user:password@host);
// - JSON web tokens (eyJ...eyJ...) anywhere.
// Secret keys, compared without case, "_" and "-": any name ending in "token",
// "password" or "secret" (access_token, refreshToken, csrf-token...), passwd,
// api_key, x-api-key, private_key, one-time login codes (sms_code,
// verification_code, verify_code, phone_code, otp) and the four header names above; in
// URL queries and fragments also sig, signature, key and code.
// Over-masking is preferred to a leak: a harmless value under such a key is
// masked too.
std::string redactSecrets(std::string_view text);

}  // namespace orvane::base
