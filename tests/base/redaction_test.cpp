// redactSecrets: secrets of every shape we log never survive; the text around
// them does.
#include "base/redaction.h"

#include <gtest/gtest.h>

#include <string>

namespace orvane::base {
namespace {

struct RedactionCase {
    const char* name;
    const char* input;
    const char* expected;
};

class RedactionTest : public ::testing::TestWithParam<RedactionCase> {};

TEST_P(RedactionTest, MasksExactlyTheSecret) { EXPECT_EQ(redactSecrets(GetParam().input), GetParam().expected); }

INSTANTIATE_TEST_SUITE_P(
    Shapes, RedactionTest,
    ::testing::Values(
        RedactionCase{"SessionJsonCompact", R"({"access_token":"at-123","refresh_token":"rt-456","user":{"id":7}})",
                      R"({"access_token":"***","refresh_token":"***","user":{"id":7}})"},
        RedactionCase{"SessionJsonSpaced", "{ \"access_token\" :\t\"at 123\" ,\n  \"password\":   \"p@ss\\\"word\" }",
                      "{ \"access_token\" :\t\"***\" ,\n  \"password\":   \"***\" }"},
        RedactionCase{"JsonNonStringValue", R"({"token": 123456, "expires_in": 3600})",
                      R"({"token": ***, "expires_in": 3600})"},
        RedactionCase{"JsonListAndObjectValues",
                      R"({"tokens_seen":2,"token": ["t-1", "t]2"], "client_secret": {"v": "s-3"}, "id": 7})",
                      R"({"tokens_seen":2,"token": ***, "client_secret": ***, "id": 7})"},
        RedactionCase{"EscapedJsonListValue", R"(body="{\"refresh_token\":[\"rt-1\"],\"id\":1}")",
                      R"(body="{\"refresh_token\":***,\"id\":1}")"},
        RedactionCase{"JsonEmptyTokenStaysVisible", R"({"access_token":""})", R"({"access_token":""})"},
        RedactionCase{"JsonAuthorizationKey", R"({"Authorization": "Bearer abc.def"})",
                      R"({"Authorization": "***"})"},
        RedactionCase{"JsonCamelCase", R"({"accessToken":"a1","clientSecret":"s2","name":"x"})",
                      R"({"accessToken":"***","clientSecret":"***","name":"x"})"},
        RedactionCase{"EscapedJsonInsideString", R"(body="{\"refresh_token\":\"rt-9\",\"id\":1}")",
                      R"(body="{\"refresh_token\":\"***\",\"id\":1}")"},
        // The value ends in an escaped backslash: the quote after it closes.
        RedactionCase{"JsonBackslashBeforeClosingQuote", R"({"password":"a\\","user":"bob"})",
                      R"({"password":"***","user":"bob"})"},
        // The same inside a JSON string, after an escaped quote: {"password":"q\"a\\",...}.
        RedactionCase{"EscapedJsonBackslashBeforeClosingQuote",
                      R"(body="{\"password\":\"q\\\"a\\\\\",\"user\":\"bob\"}")",
                      R"(body="{\"password\":\"***\",\"user\":\"bob\"}")"},
        RedactionCase{"SingleQuotedDict", "{'password': 'hunter2', 'user': 'li'}", "{'password': '***', 'user': 'li'}"},
        RedactionCase{"LoginCodes", R"({"phone":"13800000000","sms_code":"123456"} verify_code=654321)",
                      R"({"phone":"13800000000","sms_code":"***"} verify_code=***)"},
        RedactionCase{"ServiceLoginCodeField", R"({"phone":"13800000000","phone_code":"123456","password":"p"})",
                      R"({"phone":"13800000000","phone_code":"***","password":"***"})"},
        RedactionCase{"HarmlessJsonCodeKept", R"({"text":"你好","code":"nh"})", R"({"text":"你好","code":"nh"})"},
        RedactionCase{"AuthorizationHeader", "Authorization: Bearer eyJhbGciOi.x-y_z\nAccept: */*",
                      "Authorization: Bearer ***\nAccept: */*"},
        RedactionCase{"AuthorizationBasic", "authorization=Basic dXNlcjpwYXNz", "authorization=Basic ***"},
        RedactionCase{"AuthorizationNoScheme", "Authorization: raw-secret-value", "Authorization: ***"},
        RedactionCase{"AuthorizationDigest", "Authorization: Digest username=\"li\", response=\"ab\"\nnext",
                      "Authorization: Digest ***\nnext"},
        RedactionCase{"CookieHeader", "Cookie: session=abc; theme=dark", "Cookie: ***"},
        RedactionCase{"BearerInFreeText", "retrying with bearer abc123== after 401",
                      "retrying with bearer *** after 401"},
        RedactionCase{"UrlAccessToken", "GET https://api.example.com/v1/x?access_token=abc&limit=30",
                      "GET https://api.example.com/v1/x?access_token=***&limit=30"},
        RedactionCase{"UrlSignatureAndKey", "https://cdn.example.com/a.png?key=K1&sig=S2&X-Amz-Signature=S3#top",
                      "https://cdn.example.com/a.png?key=***&sig=***&X-Amz-Signature=***#top"},
        RedactionCase{"UrlTokenInFragment", "https://x.test/cb#token=abc&state=1",
                      "https://x.test/cb#token=***&state=1"},
        RedactionCase{"UrlPassword", "ws://li:s3cret@host:8080/stream", "ws://li:***@host:8080/stream"},
        RedactionCase{"NestedEncodedUrl", "next=https%3A%2F%2Fy.test%2Fcb%3Faccess_token%3Dab%2Bc%26lang%3Dzh",
                      "next=https%3A%2F%2Fy.test%2Fcb%3Faccess_token%3D***%26lang%3Dzh"},
        RedactionCase{"HeaderTuple", R"(QPair("Authorization", "raw-token") QPair("Accept", "*/*"))",
                      R"(QPair("Authorization", "***") QPair("Accept", "*/*"))"},
        RedactionCase{"FormBody", "grant_type=refresh_token&refresh_token=rt-1&password=pw",
                      "grant_type=refresh_token&refresh_token=***&password=***"},
        RedactionCase{"JsonWebTokenAlone", "token eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiIxIn0.c2lnbmF0dXJl seen",
                      "token *** seen"},
        RedactionCase{"DiagnosticKeyValueKept", "commit begin output=你好 key=49 code=0",
                      "commit begin output=你好 key=49 code=0"},
        RedactionCase{"CountsAreNotTokens", "max_tokens=5 token_count=7 tokenizer: ok",
                      "max_tokens=5 token_count=7 tokenizer: ok"},
        RedactionCase{"UnterminatedSecretMaskedToEnd", R"({"password":"abc)", R"({"password":"***)"},
        RedactionCase{"NothingSecret", "", ""}),
    [](const ::testing::TestParamInfo<RedactionCase>& info) { return std::string(info.param.name); });

TEST(RedactionTest, LongValuesDoNotBreakTheScan) {
    // A Base64 image in a diagnostic must neither crash the scan nor hide the
    // token beside it.
    const std::string image(2'000'000, 'A');
    const std::string text = R"({"image":")" + image + R"(","access_token":"secret-at"})";
    const std::string redacted = redactSecrets(text);
    EXPECT_EQ(redacted.find("secret-at"), std::string::npos);
    EXPECT_EQ(redacted.size(), text.size() - std::string("secret-at").size() + 3);
}

}  // namespace
}  // namespace orvane::base
