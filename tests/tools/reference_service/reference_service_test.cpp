// The reference service's REST endpoints, request recording and scripting,
// exercised over real loopback HTTP.
#include "tests/tools/reference_service/service_fixture.h"

#include "base/canonical_json.h"
#include "base/sha256.h"
#include "tools/reference-service/public_lexicon.h"

#include <QHttpMultiPart>
#include <QTcpSocket>

namespace orvane::tools::testing {
namespace {

// Drives a reference service over loopback and checks both what a client gets back and what the
// service recorded of the call. Most tests share the service, client and clock of ServiceFixture:
// they change settings, queue scripted replies or offer a version, send requests, and then look at
// the replies or the record. A table covers single calls, while separate tests cover flows where a
// later call depends on a code, token, quota or id from an earlier one. Raw sockets carry requests
// that need exact bytes, and the last test builds its own service to reach the admin endpoint.
const Json kLoginBody{{"project_key", "duvur-odozu-vidaru"}, {"username", "13800138000"}, {"password", "orvane-demo"}};

// One row per public endpoint: what a well-formed call gets back.
struct EndpointCase {
    const char* name;
    const char* method;
    const char* path;
    // Without a value the call is sent with no JSON at all, which LoginWithoutJson needs to get
    // its 422.
    std::optional<Json> body;
    // When set, a demo account token is fetched before the call and sent as the bearer.
    bool signedIn;
    int status;
    // Left empty, only the status is checked and expected is ignored, as in MeSignedOut.
    const char* pointer;  // a JSON pointer into the reply
    Json expected;
};

// GoogleTest finds this overload through the argument's namespace and prints the row's name in
// messages instead of the bytes of the struct.
void PrintTo(const EndpointCase& c, std::ostream* out) { *out << c.name; }

// GoogleTest builds a new fixture object for each row, so rows can be added or reordered without
// regard to their neighbours.
class Endpoints : public ServiceFixture, public ::testing::WithParamInterface<EndpointCase> {};

TEST_P(Endpoints, AnswerAsDocumented) {
    const EndpointCase& c = GetParam();
    RequestOptions options;
    options.json = c.body;
    if (c.signedIn) options.bearer = demoToken();
    const Exchange reply = client->send(c.method, c.path, options);
    // A wrong status ends the test here, because the pointer below is written for the body that
    // belongs to the expected status.
    ASSERT_EQ(reply.status, c.status) << reply.body.toStdString();
    // In JSON Pointer terms an empty string selects the whole document, so it has to be caught
    // here to mean that the body is not checked.
    if (std::string(c.pointer).empty()) return;
    const Json body = reply.json();
    // A body that does not parse arrives as a discarded value, and at() would throw on it without
    // showing the text received.
    ASSERT_FALSE(body.is_discarded()) << reply.body.toStdString();
    EXPECT_EQ(body.at(Json::json_pointer(c.pointer)), c.expected) << reply.body.toStdString();
}

// The lambda makes each row's name part of the test name, as in
// Rest/Endpoints.AnswerAsDocumented/Login, so names must be unique and free of spaces and
// punctuation. In the 422 rows, /detail/0/loc/1 picks the second element of the first error's
// location: the field at fault, such as purpose, or body when no JSON came. The two version rows
// differ in what the caller says it runs: build 42 is offered 43, while build 43 gets
// update_available false.
INSTANTIATE_TEST_SUITE_P(
    Rest, Endpoints,
    ::testing::Values(
        EndpointCase{"Login", "POST", "/v1/auth/login", kLoginBody, false, 200, "/user/id", 1001},
        EndpointCase{"LoginByWrongPassword", "POST", "/v1/auth/login",
                     Json{{"username", "13800138000"}, {"password", "nope"}}, false, 401, "/detail", "账号或密码错误"},
        EndpointCase{"LoginWithoutJson", "POST", "/v1/auth/login", std::nullopt, false, 422, "/detail/0/loc/1", "body"},
        EndpointCase{"SmsCodeForUnknownPurpose", "POST", "/v1/auth/sms-code",
                     Json{{"phone", "13800138000"}, {"purpose", "x"}}, false, 422, "/detail/0/loc/1", "purpose"},
        EndpointCase{"SmsCode", "POST", "/v1/auth/sms-code",
                     Json{{"phone", "13800138000"}, {"purpose", "reset-password"}}, false, 200, "/sent", true},
        EndpointCase{"RefreshWithUnknownToken", "POST", "/v1/auth/refresh", Json{{"refresh_token", "x"}}, false, 401,
                     "/detail", "登录已过期，请重新登录"},
        EndpointCase{"MeSignedIn", "GET", "/v1/auth/me", std::nullopt, true, 200, "/project/project_key",
                     "duvur-odozu-vidaru"},
        EndpointCase{"MeSignedOut", "GET", "/v1/auth/me", std::nullopt, false, 401, "", nullptr},
        EndpointCase{"QuotaAnonymous", "GET",
                     "/v1/account/usage-quota/duvur-odozu-vidaru?anonymous_device_id=dev-1&client_platform=macos",
                     std::nullopt, false, 200, "/usage_quota/authenticated", false},
        EndpointCase{"QuotaSignedIn", "GET", "/v1/account/usage-quota/duvur-odozu-vidaru?client_platform=macos",
                     std::nullopt, true, 200, "/usage_quota/limit_chars", 5000},
        EndpointCase{"QuotaOfOtherProject", "GET", "/v1/account/usage-quota/other", std::nullopt, false, 404, "", nullptr},
        EndpointCase{"RuntimeConfig", "GET", "/v1/runtime-config/duvur-odozu-vidaru", std::nullopt, false, 200,
                     "/asr_input_mode", "stream"},
        EndpointCase{"Health", "GET", "/health", std::nullopt, false, 200, "/asr_provider", "mock"},
        EndpointCase{"ClipboardSignedOut", "GET", "/v1/clipboard/items?since_ms=0&limit=30", std::nullopt, false, 401,
                     "", nullptr},
        EndpointCase{"ClipboardEmpty", "GET", "/v1/clipboard/items?since_ms=0&limit=30", std::nullopt, true, 200,
                     "/items", Json::array()},
        EndpointCase{"PhrasesEmpty", "GET", "/v1/phrases", std::nullopt, true, 200, "/phrase_entries", Json::array()},
        EndpointCase{"Feedback", "POST", "/v1/feedback",
                     Json{{"project_key", "duvur-odozu-vidaru"}, {"category", "bug"}, {"content", "崩溃了"}}, false,
                     200, "/ok", true},
        EndpointCase{"FeedbackWithoutContent", "POST", "/v1/feedback", Json{{"content", "  "}}, false, 422,
                     "/detail/0/loc/1", "content"},
        EndpointCase{"Startup", "POST", "/v1/client/startup", Json{{"source", "app"}}, false, 200, "/ok", true},
        EndpointCase{"CrashReport", "POST", "/v1/crash-reports", Json{{"event_id", "abc"}, {"kind", "dart_error"}},
                     false, 200, "/event_id", "abc"},
        EndpointCase{"CrashReportWithoutId", "POST", "/v1/crash-reports", Json{{"kind", "x"}}, false, 422,
                     "/accepted", false},
        EndpointCase{"LexiconVersion", "GET", "/v1/projects/duvur-odozu-vidaru/lexicon/version", std::nullopt, false,
                     200, "/schema_version", 1},
        EndpointCase{"Contributions", "POST", "/v1/lexicon/contributions",
                     Json{{"privacy_accepted", true}, {"project_key", "duvur-odozu-vidaru"}, {"device_id", "d"},
                          {"items", Json::array({Json{{"term", "参考"}}, Json{{"term", "服务"}}})}},
                     false, 200, "/accepted", 2},
        EndpointCase{"ContributionsWithoutConsent", "POST", "/v1/lexicon/contributions",
                     Json{{"privacy_accepted", false}, {"items", Json::array()}}, false, 403, "", nullptr},
        EndpointCase{"VersionCheckOld", "GET",
                     "/v1/projects/duvur-odozu-vidaru/versions/check?platform=macos&channel=stable&current_version=1.0.11&build_number=42",
                     std::nullopt, false, 200, "/version/build_number", "43"},
        EndpointCase{"VersionCheckCurrent", "GET",
                     "/v1/projects/duvur-odozu-vidaru/versions/check?platform=macos&channel=stable&current_version=1.0.12&build_number=43",
                     std::nullopt, false, 200, "/update_available", false},
        EndpointCase{"Unknown", "GET", "/v1/nothing", std::nullopt, false, 404, "/detail", "Not Found"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ServiceFixture, StaticPagesAndAppcastAreServedWithTheirTypes) {
    for (const char* path : {"/static/terms.html", "/static/privacy.html"}) {
        const Exchange page = client->send("GET", path);
        EXPECT_EQ(page.status, 200) << path;
        // Only the start of the type is compared, so a charset parameter after it does not matter.
        EXPECT_TRUE(page.contentType.startsWith("text/html")) << path;
        EXPECT_TRUE(page.body.contains("<html")) << path;
    }
    const Exchange feed = client->send("GET", "/v1/projects/duvur-odozu-vidaru/versions/macos/appcast.xml");
    EXPECT_EQ(feed.status, 200);
    EXPECT_TRUE(feed.contentType.startsWith("application/rss+xml"));
    // This element carries the build number, 43, and not the version 1.0.12, which has an element
    // of its own.
    EXPECT_TRUE(feed.body.contains("<sparkle:version>43</sparkle:version>"));
    EXPECT_TRUE(feed.body.contains("sparkle:edSignature=\"c2lnbmF0dXJl\""));
}

// The product asks with its own version; the service offers that version
// unless told to offer another.
TEST_F(ServiceFixture, TheProductFindsNoUpdateUntilANewerVersionIsOffered) {
    // The literals pin the product's version, and the query is then built from the same object, so
    // the first check compares the product with itself.
    const OfferedVersion product = OfferedVersion::product();
    EXPECT_EQ(product, (OfferedVersion{"1.0.12", "43"})) << "the bundle's CFBundleShortVersionString and CFBundleVersion";
    const std::string check = "/v1/projects/duvur-odozu-vidaru/versions/check?platform=macos&channel=stable&current_version=" +
                              product.version + "&build_number=" + product.buildNumber;
    const Json current = client->send("GET", QString::fromStdString(check)).json();
    EXPECT_EQ(current.at("update_available"), false);
    // With no update the version key is still present and holds null; at() would throw if it were
    // left out.
    EXPECT_TRUE(current.at("version").is_null());

    // The offer takes effect on the running service. The same query is sent again, so the
    // different answer can only come from 44 being offered to a caller at 43.
    service->offerVersion({"1.0.13", "44"});
    const Json newer = client->send("GET", QString::fromStdString(check)).json();
    EXPECT_EQ(newer.at("update_available"), true);
    EXPECT_EQ(newer.at("version").at("version"), "1.0.13");
    EXPECT_EQ(newer.at("version").at("build_number"), "44");
    // The file name is made from the version alone; the build number does not appear in it.
    EXPECT_EQ(newer.at("version").at("download_url"), "https://downloads.invalid/orvane-1.0.13.zip");
    // The feed has to follow the same offer as the check, or the two would announce different
    // versions.
    const Exchange feed = client->send("GET", "/v1/projects/duvur-odozu-vidaru/versions/macos/appcast.xml");
    EXPECT_TRUE(feed.body.contains("<sparkle:version>44</sparkle:version>"));
    EXPECT_TRUE(feed.body.contains("<sparkle:shortVersionString>1.0.13</sparkle:shortVersionString>"));
}

// A version is groups of digits joined by single dots, and a build is digits after a single plus.
// The whole text must fit: a leading space, a second plus or a plus with nothing after it gives no
// value. The case with a final newline matters because a dollar sign in a Perl-style pattern also
// matches just before one.
TEST(OfferedVersion, ParsesAVersionAndAnOptionalBuild) {
    struct Case {
        const char* text;
        std::optional<OfferedVersion> parsed;
    };
    const Case cases[] = {
        {"1.0.13+44", OfferedVersion{"1.0.13", "44"}},
        {"2", OfferedVersion{"2", "44"}},         // without a build: the one after the product's
        {"1.0.13", OfferedVersion{"1.0.13", "44"}},
        {"", std::nullopt},
        {"1.0.13+", std::nullopt},
        {"+44", std::nullopt},
        {" 1.0.13", std::nullopt},
        {"1.x", std::nullopt},
        {"1..3", std::nullopt},
        {"1.0.13+44+1", std::nullopt},
        {"1.0.13+4a", std::nullopt},
        {"1.0.13+44\n", std::nullopt},
    };
    // Two empty optionals compare equal, so refused and accepted texts go through the same check.
    for (const Case& c : cases) EXPECT_EQ(OfferedVersion::parse(c.text), c.parsed) << '"' << c.text << '"';
}

TEST_F(ServiceFixture, SmsCodeSignsUpThenTheNewAccountReadsItselfAndRefreshRotatesTokens) {
    const Exchange code = client->send(
        "POST", "/v1/auth/sms-code", {.json = Json{{"phone", "13900000001"}, {"purpose", "verification-login"}}});
    ASSERT_EQ(code.status, 200);
    // The service returns the code in its own reply, so the test can go on to register without any
    // message being delivered.
    const std::string smsCode = code.json().at("code");
    EXPECT_EQ(smsCode.size(), 6u);

    const Json registration{{"project_key", "duvur-odozu-vidaru"}, {"username", "13900000001"},
                            {"phone", "13900000001"}, {"phone_code", smsCode}, {"password", "secret1"},
                            {"display_name", "13900000001"}};
    const Exchange session = client->send("POST", "/v1/auth/register", {.json = registration});
    ASSERT_EQ(session.status, 200) << session.body.toStdString();
    EXPECT_EQ(client->send("POST", "/v1/auth/register", {.json = registration}).status, 400) << "a code works once";

    const QString access = QString::fromStdString(session.json().at("access_token"));
    const Exchange me = client->send("GET", "/v1/auth/me", {.bearer = access});
    ASSERT_EQ(me.status, 200);
    EXPECT_EQ(me.json().at("user").at("phone"), "13900000001");
    // 1001 is the id of the demo account, as the Login row shows, so sign-up must have made
    // another account rather than signed in to that one.
    EXPECT_NE(me.json().at("user").at("id"), 1001);

    // The body is kept because it is sent twice: the first call trades the refresh token for a new
    // pair, and the second shows that the token is spent.
    const Json refreshBody{{"refresh_token", session.json().at("refresh_token")}};
    const Exchange refreshed = client->send("POST", "/v1/auth/refresh", {.json = refreshBody});
    ASSERT_EQ(refreshed.status, 200);
    EXPECT_NE(refreshed.json().at("access_token"), session.json().at("access_token"));
    EXPECT_EQ(client->send("POST", "/v1/auth/refresh", {.json = refreshBody}).status, 401) << "old refresh token";
    // A refresh ends the old access token as well as the old refresh token, so a client has to
    // switch to both new ones at once.
    EXPECT_EQ(client->send("GET", "/v1/auth/me", {.bearer = access}).status, 401) << "old access token";
}

TEST_F(ServiceFixture, AnAccountMadeBySmsCodeHasNoPasswordThatSignsIn) {
    const Exchange code = client->send(
        "POST", "/v1/auth/sms-code", {.json = Json{{"phone", "13900000002"}, {"purpose", "verification-login"}}});
    ASSERT_EQ(code.status, 200);
    // The empty password is accepted at registration, because here the code proves who is signing
    // up.
    const Json registration{{"username", "13900000002"}, {"phone", "13900000002"},
                            {"phone_code", code.json().at("code")}, {"password", ""}};
    ASSERT_EQ(client->send("POST", "/v1/auth/register", {.json = registration}).status, 200);

    // Three ways of giving no password: an empty string, no key at all, and a number. Comparing an
    // empty input with an empty stored password would let the first one in. All must get the same
    // 401 and text as a wrong password, not a validation error.
    for (const Json& login : {Json{{"username", "13900000002"}, {"password", ""}}, Json{{"username", "13900000002"}},
                              Json{{"username", "13900000002"}, {"password", 0}}}) {
        const Exchange refused = client->send("POST", "/v1/auth/login", {.json = login});
        EXPECT_EQ(refused.status, 401) << login.dump();
        EXPECT_EQ(refused.json().value("detail", ""), "账号或密码错误") << login.dump();
    }
    // The demo account has a password: an empty one is refused there too.
    EXPECT_EQ(client->send("POST", "/v1/auth/login", {.json = Json{{"username", "13800138000"}, {"password", ""}}})
                  .status,
              401);
}

TEST_F(ServiceFixture, ResetPasswordAndDeactivationNeedTheirOwnCodes) {
    // Requests a code for the demo account's phone under the given purpose. The code is bound to
    // that purpose, which the steps below depend on.
    auto codeFor = [&](const char* purpose) {
        return client->send("POST", "/v1/auth/sms-code", {.json = Json{{"phone", "13800138000"}, {"purpose", purpose}}})
            .json()
            .at("code")
            .get<std::string>();
    };
    // A login code is real but was issued for another purpose, so the reset answers 400 and leaves
    // the password as it was.
    const std::string loginCode = codeFor("verification-login");
    EXPECT_EQ(client->send("POST", "/v1/auth/reset-password",
                           {.json = Json{{"phone", "13800138000"}, {"phone_code", loginCode}, {"password", "new-pass"}}})
                  .status,
              400);
    const std::string resetCode = codeFor("reset-password");
    EXPECT_EQ(client->send("POST", "/v1/auth/reset-password",
                           {.json = Json{{"phone", "13800138000"}, {"phone_code", resetCode}, {"password", "new-pass"}}})
                  .status,
              200);
    // The old password stops working as soon as the reset succeeds.
    EXPECT_EQ(client->send("POST", "/v1/auth/login", {.json = kLoginBody}).status, 401);
    Json newLogin = kLoginBody;
    newLogin["password"] = "new-pass";
    // Signing in with the new password also supplies the token that deactivation needs.
    const Exchange login = client->send("POST", "/v1/auth/login", {.json = newLogin});
    ASSERT_EQ(login.status, 200);
    const QString token = QString::fromStdString(login.json().at("access_token"));

    // The code is sent first without a token and then with one. The second call succeeds with the
    // same code, so a call refused for its missing token does not use the code up.
    const std::string deactivateCode = codeFor("deactivate-account");
    EXPECT_EQ(client->send("POST", "/v1/auth/deactivate", {.json = Json{{"phone_code", deactivateCode}}}).status, 401)
        << "deactivation needs the bearer token";
    EXPECT_EQ(client->send("POST", "/v1/auth/deactivate", {.bearer = token, .json = Json{{"phone_code", deactivateCode}}})
                  .status,
              200);
    // Deactivation ends both ways in: the token already held and a new login with the right
    // password.
    EXPECT_EQ(client->send("GET", "/v1/auth/me", {.bearer = token}).status, 401);
    EXPECT_EQ(client->send("POST", "/v1/auth/login", {.json = newLogin}).status, 401);
}

// Builds one plain form field. The name travels in the Content-Disposition header, from which the
// recorded part gets its name, and no content type is set.
QHttpPart textPart(const char* name, const QByteArray& value) {
    QHttpPart part;
    part.setHeader(QNetworkRequest::ContentDispositionHeader, QString("form-data; name=\"%1\"").arg(name));
    part.setBody(value);
    return part;
}

// Builds the five-part upload of a dictation call. The recording test checks the parts by index,
// so their order here must stay in step with it. The form has no parent and is returned as a raw
// pointer; callers hand it straight to sendMultipart() and do not use it again.
QHttpMultiPart* dictationForm(const QByteArray& audio, const QByteArray& deviceId) {
    auto* form = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    QHttpPart file;
    file.setHeader(QNetworkRequest::ContentDispositionHeader, R"(form-data; name="audio"; filename="take.wav")");
    file.setHeader(QNetworkRequest::ContentTypeHeader, "application/octet-stream");
    file.setBody(audio);
    form->append(file);
    form->append(textPart("project_key", "duvur-odozu-vidaru"));
    form->append(textPart("mode", "translate"));
    // The field is present but empty, and the service reports the language as auto in its reply.
    form->append(textPart("language", ""));
    form->append(textPart("anonymous_device_id", deviceId));
    return form;
}

TEST_F(ServiceFixture, MultipartDictationAnswersTheTranscriptAndIsRecordedPartByPart) {
    service->settings().transcript = QStringLiteral("参考结果");
    const QByteArray audio(3200, '\x01');
    const QString token = demoToken();
    const Exchange reply = client->sendMultipart("/v1/account/dictate", dictationForm(audio, "dev-9"), token);
    ASSERT_EQ(reply.status, 200) << reply.body.toStdString();
    const Json body = reply.json();
    EXPECT_EQ(body.at("output_text"), "参考结果");
    EXPECT_EQ(body.at("provider"), "mock");
    EXPECT_EQ(body.at("mode"), "translate");
    EXPECT_EQ(body.at("language"), "auto");
    // The 3200 bytes of audio come back as 100 ms, which is 32 bytes to a millisecond, so changing
    // the size of the take changes this number.
    EXPECT_EQ(body.at("duration_ms"), 100);
    // Quota counts characters and not bytes: the transcript has 4 characters but takes 12 bytes in
    // UTF-8.
    EXPECT_EQ(body.at("metadata").at("usage_quota").at("used_chars"), 4);

    const auto recorded = service->requestsTo("/v1/account/dictate");
    ASSERT_EQ(recorded.size(), 1u);
    // Header lookup ignores case: the name is written in lower case here and capitalised in the
    // recording test further down.
    EXPECT_EQ(recorded[0].header("authorization"), "Bearer " + token.toUtf8());
    ASSERT_EQ(recorded[0].parts.size(), 5u);
    // Parts are kept in the order they were sent, which is what lets the checks below use 0 for
    // the audio and 2 for the mode.
    const std::vector<QString> names{"audio", "project_key", "mode", "language", "anonymous_device_id"};
    for (std::size_t i = 0; i < names.size(); ++i) EXPECT_EQ(recorded[0].parts[i].name, names[i]);
    EXPECT_EQ(recorded[0].parts[0].fileName, QString("take.wav"));
    EXPECT_EQ(recorded[0].parts[0].contentType, "application/octet-stream");
    EXPECT_EQ(recorded[0].parts[0].body, audio);
    EXPECT_EQ(recorded[0].parts[2].body, "translate");
}

TEST_F(ServiceFixture, DictationBeyondTheDailyQuotaIsRefusedWith402) {
    // The quota is tested against what was used before the call, not what the call would bring it
    // to. With a limit of 10 and 6 characters a call, the first goes from 0 to 6, the second
    // starts at 6 and is still served, ending at 12, and the third starts at 12 and is refused.
    service->settings().anonymousDailyChars = 10;
    service->settings().transcript = QStringLiteral("一二三四五六");  // 6 characters
    EXPECT_EQ(client->sendMultipart("/v1/account/dictate", dictationForm("a", "dev-q"), std::nullopt).status, 200);
    EXPECT_EQ(client->sendMultipart("/v1/account/dictate", dictationForm("a", "dev-q"), std::nullopt).status, 200);
    const Exchange refused = client->sendMultipart("/v1/account/dictate", dictationForm("a", "dev-q"), std::nullopt);
    EXPECT_EQ(refused.status, 402);
    EXPECT_EQ(refused.json().at("detail"), "今日语音额度已用完");
    EXPECT_EQ(client->sendMultipart("/v1/account/dictate", dictationForm("a", "dev-other"), std::nullopt).status, 200)
        << "quota is per device";
    const Exchange quota =
        client->send("GET", "/v1/account/usage-quota/duvur-odozu-vidaru?anonymous_device_id=dev-q&client_platform=macos");
    // The count stays at 12, so the refused call added nothing. What remains is held at 0,
    // although 10 less 12 is below it.
    EXPECT_EQ(quota.json().at("usage_quota").at("used_chars"), 12);
    EXPECT_EQ(quota.json().at("usage_quota").at("remaining_chars"), 0);
}

TEST_F(ServiceFixture, DictationRefusesAnInvalidTokenAndAMissingAudioPart) {
    // A call with no token is served as anonymous, as the quota test shows, but a token the
    // service does not know is refused rather than treated as none.
    EXPECT_EQ(client->sendMultipart("/v1/account/dictate", dictationForm("a", "d"), QString("forged")).status, 401);
    auto* form = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    // The form is well formed and has a mode, so the 422 comes from the missing audio part.
    form->append(textPart("mode", "dictate"));
    EXPECT_EQ(client->sendMultipart("/v1/account/dictate", form, std::nullopt).status, 422);
}

TEST_F(ServiceFixture, ClipboardListsNewestFirstFromSinceAndDeletes) {
    const QString token = demoToken();
    std::vector<std::int64_t> ids;
    for (const char* text : {"first", "second", "third"}) {
        // The clock moves on by one second before each item, which gives the three items distinct
        // creation times. Both the order and the since_ms cut below depend on that.
        nowMs += 1000;
        const Exchange added = client->send(
            "POST", "/v1/clipboard/items",
            {.bearer = token, .json = Json{{"project_key", "duvur-odozu-vidaru"}, {"item_type", "text"}, {"text", text},
                                           {"device_id", "mac-1"}, {"platform", "macos"}}});
        ASSERT_EQ(added.status, 201) << added.body.toStdString();
        ids.push_back(added.json().at("id"));
    }
    // The refused image must leave nothing behind; the count of 3 in the next listing confirms it.
    const Exchange image = client->send(
        "POST", "/v1/clipboard/items",
        {.bearer = token, .json = Json{{"item_type", "image"}, {"image_base64", "not base64!"}}});
    EXPECT_EQ(image.status, 422);

    const Exchange all = client->send("GET", "/v1/clipboard/items?since_ms=0&limit=30", {.bearer = token});
    ASSERT_EQ(all.status, 200);
    const Json items = all.json().at("items");
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].at("text"), "third");
    EXPECT_EQ(items[2].at("text"), "first");
    EXPECT_EQ(items[0].at("created_at_ms"), nowMs);

    // since_ms includes its own moment. The value is exactly the time of the second item, so the
    // second and third are listed; a strict comparison would give only one.
    const Exchange recent = client->send(
        "GET", QString("/v1/clipboard/items?limit=30&since_ms=%1").arg(nowMs - 1000), {.bearer = token});
    EXPECT_EQ(recent.json().at("items").size(), 2u);
    EXPECT_EQ(client->send("GET", "/v1/clipboard/items?limit=1", {.bearer = token}).json().at("items").size(), 1u);

    // The id is that of the second item. Deleting it again answers 404, so a client that repeats a
    // delete must expect that status.
    const QString itemPath = QString("/v1/clipboard/items/%1?project_key=duvur-odozu-vidaru").arg(ids[1]);
    EXPECT_EQ(client->send("DELETE", itemPath, {.bearer = token}).status, 200);
    EXPECT_EQ(client->send("DELETE", itemPath, {.bearer = token}).status, 404);
    // Both since_ms and limit may be left out, and the two items that were not deleted are listed.
    EXPECT_EQ(client->send("GET", "/v1/clipboard/items", {.bearer = token}).json().at("items").size(), 2u);
}

TEST_F(ServiceFixture, PhrasesAreNormalisedAndKeptPerAccount) {
    const QString token = demoToken();
    // Follow the entries to see the rules. The first is trimmed, and its code Ab-C1 becomes abc:
    // lower case, letters only. The second has the same text once the first is trimmed, so it is
    // dropped and the earlier code wins. The third has no text and is dropped. The last is kept
    // although its code is empty.
    const Json upload{{"project_key", "duvur-odozu-vidaru"},
                      {"phrases", Json::array({" 你好 ", "你好", "再见"})},
                      {"phrase_entries", Json::array({Json{{"text", " 你好 "}, {"code", "Ab-C1"}},
                                                      Json{{"text", "你好"}, {"code", "x"}},
                                                      Json{{"text", ""}, {"code", "y"}},
                                                      Json{{"text", "再见"}, {"code", ""}}})}};
    const Exchange saved = client->send("PUT", "/v1/phrases", {.bearer = token, .json = upload});
    ASSERT_EQ(saved.status, 200);
    const Json expected = Json::array({Json{{"text", "你好"}, {"code", "abc"}}, Json{{"text", "再见"}, {"code", ""}}});
    EXPECT_EQ(saved.json().at("phrase_entries"), expected);
    // Reading the phrases back shows that the cleaned form is what was stored, and not only what
    // the upload echoed.
    const Exchange loaded = client->send("GET", "/v1/phrases", {.bearer = token});
    EXPECT_EQ(loaded.json().at("phrase_entries"), expected);
    EXPECT_EQ(loaded.json().at("phrases"), Json::array({"你好", "再见"}));
}

TEST_F(ServiceFixture, LexiconPayloadCarriesTheDigestOfItsCanonicalTerms) {
    PublicLexicon lexicon;
    lexicon.version = "v7";
    // The keys are out of order, and the term holds a quote, a tab and non-ASCII text, so that
    // sorting and escaping both show in the digest.
    lexicon.terms = Json::array({Json{{"weight", 5}, {"term", "引号\"与\t制表"}, {"reading", "yin"}, {"Z", 1}}});
    service->settings().lexicon = lexicon;
    // In the canonical text the keys are sorted by byte value, which puts the capital Z before the
    // lower-case names. There are no spaces, the quote and the tab use their short escapes, and
    // the Chinese characters stay as they are. The literal is raw, so each backslash is a real
    // character of the text.
    const std::string canonical = R"([{"Z":1,"reading":"yin","term":"引号\"与\t制表","weight":5}])";
    EXPECT_EQ(base::canonicalJsonText(lexicon.terms), canonical);

    const Exchange payload = client->send("GET", "/v1/projects/duvur-odozu-vidaru/lexicon");
    ASSERT_EQ(payload.status, 200);
    const Json body = payload.json();
    EXPECT_EQ(body.at("schema_version"), 1);
    EXPECT_EQ(body.at("version"), "v7");
    EXPECT_EQ(body.at("active_count"), 1);
    // The digest covers the terms array alone, not the version or the count around it. Whoever
    // checks it must produce the same canonical bytes, since one extra space changes the hash.
    EXPECT_EQ(body.at("sha256"), base::sha256Hex(canonical));
    EXPECT_EQ(client->send("GET", "/v1/projects/duvur-odozu-vidaru/lexicon/version").json().at("version"), "v7");
}

TEST_F(ServiceFixture, RecordsEveryRequestWithQueryHeadersAndBody) {
    // The replies are not looked at, because this test is about the record the service keeps.
    client->send("POST", "/v1/client/startup?x=1", {.bearer = QString("t0k"), .json = Json{{"source", "app"}}});
    client->send("GET", "/health");
    const auto recorded = service->requests();
    ASSERT_EQ(recorded.size(), 2u);
    EXPECT_EQ(recorded[0].method, "POST");
    EXPECT_EQ(recorded[0].path, "/v1/client/startup");
    // The target is split at the question mark, and neither half keeps it.
    EXPECT_EQ(recorded[0].query, "x=1");
    EXPECT_EQ(recorded[0].header("Authorization"), QByteArray("Bearer t0k"));
    EXPECT_EQ(recorded[0].header("content-type"), QByteArray("application/json"));
    EXPECT_EQ(Json::parse(recorded[0].body.toStdString()), (Json{{"source", "app"}}));
    EXPECT_EQ(recorded[1].path, "/health");
    // The lookup gives an optional, so a header that was not sent can be told from one sent empty.
    EXPECT_FALSE(recorded[1].header("Authorization").has_value());
}

TEST_F(ServiceFixture, ScriptedStatusReplacesTheAnswerOnceWithoutRunningTheEndpoint) {
    ScriptedReply failure;
    failure.status = 503;
    failure.body = R"({"detail":"维护中"})";
    service->scriptReply("/v1/auth/login", failure);
    // These credentials are valid, so a 503 shows that the script took the place of the endpoint.
    const Exchange scripted = client->send("POST", "/v1/auth/login", {.json = kLoginBody});
    EXPECT_EQ(scripted.status, 503);
    EXPECT_EQ(scripted.json().at("detail"), "维护中");
    EXPECT_EQ(client->send("POST", "/v1/auth/login", {.json = kLoginBody}).status, 200) << "used up";

    // With a status and no body, the scripted reply is an empty JSON object. It lacks the accepted
    // field that the endpoint itself sends.
    ScriptedReply bare;
    bare.status = 200;
    service->scriptReply("/v1/crash-reports", bare);
    const Exchange empty = client->send("POST", "/v1/crash-reports", {.json = Json{{"event_id", "e"}}});
    EXPECT_EQ(empty.body, "{}") << "a crash upload the client must not count as accepted";
    EXPECT_EQ(service->requestsTo("/v1/crash-reports").size(), 1u) << "scripted requests are still recorded";
}

TEST_F(ServiceFixture, HeadDelayTripsAWholeExchangeTimeOut) {
    ScriptedReply slow;
    // Only the delay is set. Without a scripted status the endpoint still runs, which is why the
    // patient call below gets its normal 200.
    slow.headDelay = 600ms;
    service->scriptReply("/health", slow);
    const Exchange timedOut = client->send("GET", "/health", {.transferTimeout = 150ms});
    EXPECT_EQ(timedOut.error, QNetworkReply::OperationCanceledError);
    // No head arrived before the client gave up, so there is no status to report.
    EXPECT_EQ(timedOut.status, 0);

    // The timed-out request used up the first script, so the delay has to be queued again.
    service->scriptReply("/health", slow);
    const Exchange patient = client->send("GET", "/health");
    EXPECT_EQ(patient.status, 200);
    // The bound is 50 ms under the scripted 600 ms, which leaves room for timer rounding.
    EXPECT_GE(patient.headAfter, 550ms);
}

TEST_F(ServiceFixture, TrickledBodyArrivesWellAfterItsHead) {
    ScriptedReply trickle;
    // The trickle spreads out the body and leaves the head alone, unlike the delay in the previous
    // test.
    trickle.bodyTrickle = 500ms;
    service->scriptReply("/health", trickle);
    const Exchange reply = client->send("GET", "/health");
    ASSERT_EQ(reply.status, 200);
    EXPECT_EQ(reply.json().at("status"), "ok") << "the whole body arrives";
    // The two bounds together place the wait between the head and the end of the body. Both are
    // looser than the scripted 500 ms, so that a busy machine does not fail the test.
    EXPECT_LT(reply.headAfter, 250ms);
    EXPECT_GE(reply.finishedAfter - reply.headAfter, 300ms);
}

TEST_F(ServiceFixture, DroppedConnectionsEndTheExchangeWithoutAWholeReply) {
    // The network manager resends a request whose connection closed before
    // any reply, so every attempt is dropped here.
    ScriptedReply drop;
    drop.fault = ConnectionFault::CloseWithoutReply;
    for (int attempt = 0; attempt < 5; ++attempt) service->scriptReply("/health", drop);
    const Exchange dropped = client->send("GET", "/health");
    EXPECT_EQ(dropped.status, 0);
    EXPECT_EQ(dropped.error, QNetworkReply::RemoteHostClosedError);
    // How many times the request is resent is up to the network manager, so only the lower bound
    // is fixed.
    EXPECT_GE(service->requestsTo("/health").size(), 1u);
    // Scripts that no attempt used are still queued for this path. Without clearing them, the next
    // call would get one of those instead of the cut reply.
    service->clearScripts();

    ScriptedReply cut;
    cut.fault = ConnectionFault::CloseAfterHead;
    service->scriptReply("/health", cut);
    const Exchange truncated = client->send("GET", "/health");
    // Here a head does arrive, so the status alone would not reveal the loss; the client has to
    // look at the error as well. Which error it is stays open.
    EXPECT_NE(truncated.error, QNetworkReply::NoError);
    EXPECT_TRUE(truncated.json().is_discarded());
}

// Raw exchanges the network manager would never send.
QByteArray rawExchange(const QUrl& base, const QByteArray& request) {
    // Only the port is taken from the base URL; the host is fixed to loopback. A failed connection
    // returns an empty array, which then fails the caller's check on the start of the reply.
    QTcpSocket socket;
    socket.connectToHost("127.0.0.1", quint16(base.port()));
    if (!socket.waitForConnected(2000)) return {};
    socket.write(request);
    QByteArray reply;
    // The reply is taken as complete when the service closes the connection, so no length has to
    // be parsed. The result of the wait is ignored: if it runs out, the caller judges whatever has
    // arrived.
    waitUntil([&] {
        reply += socket.readAll();
        return socket.state() == QAbstractSocket::UnconnectedState;
    });
    // One last read picks up bytes still buffered when the wait ended.
    return reply + socket.readAll();
}

TEST_F(ServiceFixture, ScriptedHeadersAreSentAsGiven) {
    ScriptedReply redirect;
    redirect.status = 302;
    redirect.headers = {{"Location", "https://elsewhere.invalid/v1/crash-reports"}};
    service->scriptReply("/v1/crash-reports", redirect);
    // A raw socket shows the status line and the header as sent, with no client in between to act
    // on the redirect.
    const QByteArray reply = rawExchange(service->baseUrl(), "POST /v1/crash-reports HTTP/1.1\r\nContent-Length: 2\r\n\r\n{}");
    EXPECT_TRUE(reply.startsWith("HTTP/1.1 302 Found\r\n")) << reply.toStdString();
    EXPECT_TRUE(reply.contains("\r\nLocation: https://elsewhere.invalid/v1/crash-reports\r\n"));
}

TEST_F(ServiceFixture, ChunkedBodiesAreReadAndMalformedRequestsRefused) {
    // The chunks hold 8, 8 and 1 bytes, and the first cut falls inside the key, between event_ and
    // id. Only a reader that joins the chunks before parsing finds the event_id that the reply
    // repeats.
    const QByteArray chunked = "POST /v1/crash-reports HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n"
                               "8\r\n{\"event_\r\n8\r\nid\":\"c1\"\r\n1\r\n}\r\n0\r\n\r\n";
    const QByteArray accepted = rawExchange(client->url("").adjusted(QUrl::RemovePath), chunked);
    EXPECT_TRUE(accepted.startsWith("HTTP/1.1 200 OK\r\n")) << accepted.toStdString();
    EXPECT_TRUE(accepted.contains(R"({"accepted":true,"event_id":"c1"})"));

    EXPECT_TRUE(rawExchange(client->url(""), "GARBAGE\r\n\r\n").startsWith("HTTP/1.1 400 "));
    // The request line is valid, so the 431 is caused by the 70000 byte header and not by the
    // syntax.
    EXPECT_TRUE(rawExchange(client->url(""), "GET / HTTP/1.1\r\nX: " + QByteArray(70000, 'a') + "\r\n\r\n")
                    .startsWith("HTTP/1.1 431 "));
    // The count is taken just before the oversized request. No body follows its head, so the 413
    // has to be decided from the declared length alone; waiting for the body would leave the
    // exchange hanging.
    const std::size_t recordedBefore = service->requests().size();
    EXPECT_TRUE(rawExchange(client->url(""), "POST /v1/feedback HTTP/1.1\r\nContent-Length: 99999999999\r\n\r\n")
                    .startsWith("HTTP/1.1 413 "));
    EXPECT_EQ(service->requests().size(), recordedBefore) << "refused requests reach no endpoint";
}

TEST_F(ServiceFixture, ABodyNestedTooDeeplyIsNotJsonToTheEndpoints) {
    // The brackets balance, so the text is valid JSON and only its depth of 60000 arrays can be
    // the reason for refusal. Its 120013 bytes are within the size limit, as the 422 in place of a
    // 413 shows.
    const QByteArray body = "{\"event_id\":" + QByteArray(60000, '[') + QByteArray(60000, ']') + "}";
    const QByteArray reply = rawExchange(client->url(""), "POST /v1/crash-reports HTTP/1.1\r\nContent-Length: " +
                                                              QByteArray::number(body.size()) + "\r\n\r\n" + body);
    EXPECT_TRUE(reply.startsWith("HTTP/1.1 422 ")) << reply.left(200).toStdString();
    EXPECT_TRUE(reply.contains("body is not valid JSON")) << reply.left(400).toStdString();
}

TEST_F(ServiceFixture, ExpectContinueGetsAnInterimAnswerBeforeTheBody) {
    QTcpSocket socket;
    socket.connectToHost("127.0.0.1", quint16(service->baseUrl().port()));
    ASSERT_TRUE(socket.waitForConnected(2000));
    // Only the head is sent here. Its length of 16 is the exact size of the body that is written
    // after the interim answer.
    socket.write("POST /v1/crash-reports HTTP/1.1\r\nContent-Length: 16\r\nExpect: 100-continue\r\n\r\n");
    QByteArray received;
    ASSERT_TRUE(waitUntil([&] {
        received += socket.readAll();
        return received.contains("\r\n\r\n");
    }));
    // The comparison is exact, so nothing of the final reply may arrive before the body has been
    // sent.
    EXPECT_EQ(received, "HTTP/1.1 100 Continue\r\n\r\n");
    socket.write(R"({"event_id":"x"})");
    ASSERT_TRUE(waitUntil([&] {
        received += socket.readAll();
        return socket.state() == QAbstractSocket::UnconnectedState;
    }));
    // The buffer still begins with the interim answer, so the final status line is searched for
    // and not expected at the start.
    EXPECT_TRUE(received.contains("HTTP/1.1 200 OK")) << received.toStdString();
}

TEST(ReferenceServiceAdmin, AnotherProcessCanScriptAndReadTheRecord) {
    ReferenceServiceOptions options;
    // The admin paths have to be switched on in the options the service is built with, which is
    // why this test does not use the fixture.
    options.admin = AdminEndpoint::Enabled;
    ReferenceService service(options);
    const auto started = service.start();
    ASSERT_TRUE(started.baseUrl);
    TestClient client(*started.baseUrl);

    // Admin calls go to the same port as the endpoints. The scripted body is given as a JSON
    // value, and the later reply to /health carries it.
    EXPECT_EQ(client.send("POST", "/__reference/script",
                          {.json = Json{{"path", "/health"}, {"status", 502}, {"body", Json{{"detail", "down"}}}}})
                  .status,
              200);
    EXPECT_EQ(client.send("PUT", "/__reference/transcript", {.json = Json{{"transcript", "脚本"}}}).status, 200);
    // WebSocket reserves 1006 for reporting a connection that was lost without a close frame, so
    // it may not be put into one. The script is refused when it is posted, not later when a stream
    // would reach it.
    EXPECT_EQ(client.send("POST", "/__reference/stream-script",
                          {.json = Json{{"after_start", Json::array({Json{{"close", 1006}}})}}})
                  .status,
              422)
        << "a close code that cannot be sent";
    const Exchange scripted = client.send("GET", "/health");
    EXPECT_EQ(scripted.status, 502);
    EXPECT_EQ(scripted.json().at("detail"), "down");
    // The transcript set over HTTP is read back from the object, so both routes change the same
    // settings.
    EXPECT_EQ(service.settings().transcript, "脚本");

    // Three admin calls and one to /health came before this one, and only the latter is in the
    // record.
    const Json recorded = client.send("GET", "/__reference/requests").json();
    ASSERT_EQ(recorded.size(), 1u) << "admin calls are not recorded";
    EXPECT_EQ(recorded[0].at("path"), "/health");

    ReferenceService closed;  // the endpoint is off unless asked for
    ASSERT_TRUE(closed.start().baseUrl);
    // With the admin endpoint off, its path answers 404 just like an unknown one.
    EXPECT_EQ(TestClient(closed.baseUrl()).send("GET", "/__reference/requests").status, 404);
}

}  // namespace
}  // namespace orvane::tools::testing
