// The REST side of the service client against the loopback reference service:
// what goes on the wire, how replies and failures come back, and the limits.
#include "tests/app/services/service_client_fixture.h"

#include "app/services/client/api_exception.h"
#include "app/services/client/network_error.h"
#include "app/services/client/service_endpoint.h"
#include "base/outside_json.h"
#include "base/qt/with_timeout.h"

#include <QFile>
#include <QNetworkReply>
#include <QTcpServer>
#include <QTemporaryDir>

#include <functional>

namespace orvane::app::testing {
namespace {

using tools::RecordedRequest;
using tools::ScriptedReply;
using Json = base::Json;

// Only status, body and content type are set here. The timing and fault fields of the reply keep
// their defaults, so tests that need a slow or broken reply build a ScriptedReply themselves, and
// RedirectsAreNotFollowed adds its headers afterwards.
ScriptedReply replyWith(int status, QByteArray body, QByteArray contentType = "application/json; charset=utf-8") {
    ScriptedReply reply;
    reply.status = status;
    reply.body = std::move(body);
    reply.contentType = std::move(contentType);
    return reply;
}

// Returns a visible marker for a header that was not sent, so a table can expect "<absent>" and
// still tell it apart from a header sent with an empty value.
std::string header(const RecordedRequest& request, const char* name) {
    const auto value = request.header(name);
    return value ? value->toStdString() : "<absent>";
}

// ---------------------------------------------------------------- wire shape

struct WireCase {
    // Also becomes the suffix of the generated test name, so it must be unique in the table and
    // hold only characters GoogleTest accepts there: letters, digits and underscores.
    const char* name;
    // Every operation is brought to a task without a result, so one table can hold them all.
    // Operations that return a value are wrapped in discard().
    std::function<QCoro::Task<>(const DictationApiClient&)> call;
    const char* path;         // as the service decodes it
    const char* reply;        // scripted 200 body
    const char* method;
    // Compared before any decoding: the device id "dev 1+2" must appear as dev+1%2B2.
    const char* query;        // raw
    const char* contentType;  // "<absent>" when the call sends none
    const char* body;         // compact JSON, exactly; empty for none
};

// GoogleTest finds this overload by argument-dependent lookup. Without it, a failing case would be
// reported as a dump of the struct's bytes.
void PrintTo(const WireCase& c, std::ostream* out) { *out << c.name; }

// Takes the task by value so that the coroutine frame owns it; a reference would dangle once the
// calling lambda had returned. The result is dropped, but an exception from the awaited task still
// reaches the caller.
template <typename T>
QCoro::Task<> discard(QCoro::Task<T> task) {
    co_await std::move(task);
}

AuthSession sessionWith(std::string accessToken, std::string refreshToken) {
    AuthSession session;
    session.accessToken = std::move(accessToken);
    session.refreshToken = std::move(refreshToken);
    return session;
}

class WireShape : public ServiceClientFixture, public ::testing::WithParamInterface<WireCase> {};

// The token and the device id are given with surrounding blanks, and the id also holds an inner
// blank and a plus sign. The expected texts therefore show both the trimming and the encoding:
// "dev 1+2" in a JSON body, dev+1%2B2 in a query.
TEST_P(WireShape, MethodPathQueryHeadersAndBody) {
    const WireCase& c = GetParam();
    // The reply must be scripted before the call runs. The decoded path serves as the key both
    // here and in requestsTo(), which is why the clipboard deletion is listed under "a b/7" and
    // not under its percent-encoded form.
    service.scriptReply(QString::fromUtf8(c.path), replyWith(200, c.reply));
    const DictationApiClient api = client(" tok-1 ", " dev 1+2 ");
    run(c.call(api));

    const auto requests = service.requestsTo(QString::fromUtf8(c.path));
    // Has to stop the test on failure, because front() on an empty list is undefined behaviour.
    ASSERT_EQ(requests.size(), 1u);
    const RecordedRequest& request = requests.front();
    EXPECT_EQ(request.method.toStdString(), c.method);
    EXPECT_EQ(request.query.toStdString(), c.query);
    EXPECT_EQ(header(request, "Content-Type"), c.contentType);
    EXPECT_EQ(request.body.toStdString(), c.body);
}

// At namespace scope, so the lambdas in the table can use it without a capture. The Authorization
// header is compared in AuthorizationFollowsTheTokenRules, not in this suite.
const std::string kStoredToken = "  stored-token";

// Bodies are compared as exact text, so the order of the keys and the lack of whitespace count. An
// empty object is enough of a reply for most operations, but the account read gets a user object,
// since a user of the wrong type makes it fail.
INSTANTIATE_TEST_SUITE_P(
    Operations, WireShape,
    ::testing::Values(
        WireCase{"Login", [](auto& api) { return discard(api.login("13800138000", "pw")); }, "/v1/auth/login", "{}",
                 "POST", "", "application/json",
                 R"({"project_key":"duvur-odozu-vidaru","username":"13800138000","password":"pw"})"},
        WireCase{"VerificationLogin", [](auto& api) { return discard(api.verificationLogin("139", "4321", "pw")); },
                 "/v1/auth/register", "{}", "POST", "", "application/json",
                 R"({"project_key":"duvur-odozu-vidaru","username":"139","phone":"139","phone_code":"4321","password":"pw","display_name":"139"})"},
        WireCase{"SmsCode", [](auto& api) { return discard(api.sendSmsCode("139", "reset-password")); },
                 "/v1/auth/sms-code", "{}", "POST", "", "application/json",
                 R"({"project_key":"duvur-odozu-vidaru","phone":"139","purpose":"reset-password"})"},
        WireCase{"ResetPassword", [](auto& api) { return api.resetPassword("139", "4321", "new"); },
                 "/v1/auth/reset-password", "{}", "POST", "", "application/json",
                 R"({"project_key":"duvur-odozu-vidaru","phone":"139","phone_code":"4321","password":"new"})"},
        WireCase{"Refresh", [](auto& api) { return discard(api.refreshSession(sessionWith("a", " r-1 "))); },
                 "/v1/auth/refresh", "{}", "POST", "", "application/json", R"({"refresh_token":"r-1"})"},
        WireCase{"Deactivate",
                 [](auto& api) { return api.deactivateAccount(sessionWith(kStoredToken, "r"), " 8888 "); },
                 "/v1/auth/deactivate", "{}", "POST", "", "application/json",
                 R"({"project_key":"duvur-odozu-vidaru","phone_code":"8888"})"},
        WireCase{"Me", [](auto& api) { return discard(api.me(sessionWith(kStoredToken, "r"))); }, "/v1/auth/me",
                 R"({"user":{}})", "GET", "", "<absent>", ""},
        WireCase{"UsageQuota", [](auto& api) { return discard(api.usageQuota()); },
                 "/v1/account/usage-quota/duvur-odozu-vidaru", "{}", "GET",
                 "anonymous_device_id=dev+1%2B2&client_platform=macos", "application/json", ""},
        WireCase{"RuntimeConfig", [](auto& api) { return discard(api.runtimeConfig()); },
                 "/v1/runtime-config/duvur-odozu-vidaru", "{}", "GET", "", "<absent>", ""},
        WireCase{"Health", [](auto& api) { return discard(api.health()); }, "/health", "{}", "GET", "", "<absent>", ""},
        WireCase{"CheckVersion", [](auto& api) { return discard(api.checkVersion(" 43 ", " 1.0.12 ", "macos")); },
                 "/v1/projects/duvur-odozu-vidaru/versions/check", "{}", "GET",
                 "platform=macos&channel=stable&current_version=1.0.12&build_number=43", "application/json", ""},
        WireCase{"ClientStartup",
                 [](auto& api) {
                     // The six values are, in order, the OS type, OS version, device name, device
                     // model, app version and install channel of the expected body. The client
                     // adds the project key, the source and its own trimmed device id.
                     return api.reportClientStartup({"macos", "14.5", "Mac", "Mac15,3", "1.0.12+43", "direct"});
                 },
                 "/v1/client/startup", "{}", "POST", "", "application/json",
                 R"({"project_key":"duvur-odozu-vidaru","source":"app","device_id":"dev 1+2","os_type":"macos","os_version":"14.5","device_name":"Mac","device_model":"Mac15,3","app_version":"1.0.12+43","install_channel":"direct"})"},
        WireCase{"Feedback", [](auto& api) { return api.submitFeedback(" bug ", " me@x ", " 崩溃了 "); },
                 "/v1/feedback", "{}", "POST", "", "application/json",
                 R"({"project_key":"duvur-odozu-vidaru","anonymous_device_id":"dev 1+2","client_platform":"macos","app_version":"1.0.12+43","category":"bug","content":"崩溃了","contact":"me@x"})"},
        WireCase{"LoadPhrases", [](auto& api) { return discard(api.loadPhraseEntries()); }, "/v1/phrases", "{}", "GET",
                 "", "application/json", ""},
        WireCase{"SavePhrases",
                 [](auto& api) {
                     // Four entries become two. " 你好 " is trimmed and its code "Ab-C1" is reduced
                     // to "abc"; the second "你好" is a duplicate, so the first one's code stays;
                     // the entry without text is dropped; "再见" is kept with an empty code. The
                     // plain phrase list and the entry list carry the same texts in the same
                     // order.
                     return discard(api.savePhraseEntries({{" 你好 ", "Ab-C1"}, {"你好", "x"}, {"", "y"}, {"再见", ""}}));
                 },
                 "/v1/phrases", "{}", "PUT", "", "application/json",
                 R"({"project_key":"duvur-odozu-vidaru","phrases":["你好","再见"],"phrase_entries":[{"text":"你好","code":"abc"},{"text":"再见","code":""}]})"},
        WireCase{"ClipboardItems", [](auto& api) { return discard(api.loadClipboardItems()); }, "/v1/clipboard/items",
                 "{}", "GET", "since_ms=0&limit=30", "application/json", ""},
        WireCase{"DeleteClipboardItem", [](auto& api) { return api.deleteClipboardItem("a b/7"); },
                 "/v1/clipboard/items/a b/7", "{}", "DELETE", "project_key=duvur-odozu-vidaru", "application/json",
                 ""}),
    [](const auto& info) { return std::string(info.param.name); });

// The two calls take their token from different places: usageQuota() from the client, me() from
// the session passed in. They also treat blanks differently, as the first trims the token and
// sends no header when nothing is left, while the second sends the stored text.
TEST_F(ServiceClientFixture, AuthorizationFollowsTheTokenRules) {
    struct Case {
        // nullopt stands for a client built without a token. The account read still sends the
        // session's token in that case.
        std::optional<std::string> clientToken;
        std::string sessionToken;
        std::string jsonCall;  // Authorization of a JSON call
        std::string meCall;    // Authorization of the account read
    };
    // The last row shows that the rule for line breaks extends to other control characters, here
    // 0x01 and 0x7f. A token holding one leaves the header out, but the request itself still goes
    // out.
    const Case cases[] = {
        {" tok ", "tok", "Bearer tok", "Bearer tok"},
        {std::nullopt, "tok", "<absent>", "Bearer tok"},
        {"   ", "   ", "<absent>", "Bearer"},  // blanks: the stored text, which HTTP trims
        // A line break would end the header early and let the token inject others.
        {"tok\r\nX-Injected: 1", "tok\r\nX-Injected: 1", "<absent>", "<absent>"},
        {"tok\x01", "tok\x7f", "<absent>", "<absent>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clientToken.value_or("<none>"));
        // The service keeps recording across the rows, so without this the count of two below
        // would hold for the first row only.
        service.clearRequests();
        // A scripted reply answers one request and is then used up, so both are set again for each
        // row.
        service.scriptReply("/v1/auth/me", replyWith(200, R"({"user":{}})"));
        service.scriptReply("/v1/account/usage-quota/duvur-odozu-vidaru", replyWith(200, "{}"));
        const DictationApiClient api = client(c.clientToken);
        run(api.usageQuota());
        run(api.me(sessionWith(c.sessionToken, "")));
        const auto requests = service.requests();
        // The calls run one after the other, which fixes the indexes: 0 is the quota request and 1
        // the account read.
        ASSERT_EQ(requests.size(), 2u);
        EXPECT_EQ(header(requests[0], "Authorization"), c.jsonCall);
        EXPECT_EQ(header(requests[1], "Authorization"), c.meCall);
        EXPECT_EQ(header(requests[1], "X-Injected"), "<absent>");
    }
}

// ------------------------------------------------------------------- results

TEST_F(ServiceClientFixture, SignInAccountReadAndRefreshAgainstTheDemoAccount) {
    // Nothing is scripted, so the reference service itself answers. Signing in needs no token on
    // the client.
    const AuthSession session = run(client().login("13800138000", "orvane-demo"));
    ASSERT_FALSE(session.accessToken.empty());
    EXPECT_EQ(session.projectKey, "duvur-odozu-vidaru");

    // The account read returns a whole session: the tokens and the expiry have to come through
    // unchanged from the one passed in.
    const AuthSession read = run(client(session.accessToken).me(session));
    EXPECT_EQ(read.accessToken, session.accessToken);
    EXPECT_EQ(read.refreshToken, session.refreshToken);
    EXPECT_EQ(read.expiresAt, session.expiresAt);
    EXPECT_EQ(read.user, session.user);

    const AuthSession refreshed = run(client().refreshSession(session));
    EXPECT_FALSE(refreshed.accessToken.empty());
    EXPECT_NE(refreshed.accessToken, session.accessToken);
}

// A reply replaces a field only with a value of the right type. The project key 3 is not a string,
// so "own-project" stays, while the user with id 7 is taken over.
TEST_F(ServiceClientFixture, AccountReadKeepsWhatTheReplyDoesNotReplace) {
    AuthSession session = sessionWith("tok", "r");
    session.projectKey = "own-project";
    service.scriptReply("/v1/auth/me", replyWith(200, R"({"user":{"id":7},"project":{"project_key":3}})"));
    const AuthSession read = run(client().me(session));
    EXPECT_EQ(read.projectKey, "own-project");
    EXPECT_EQ(read.user.id, 7);

    // A user that is not an object is an error, unlike the unusable project key above: the
    // session's earlier user is not silently kept.
    service.scriptReply("/v1/auth/me", replyWith(200, R"({"user":"nobody"})"));
    EXPECT_TRUE(failureOf<base::JsonTypeError>(*this, client().me(session)));
}

// A token of blanks counts as missing. The client makes the exception itself and gives it status
// 401, although no service has answered.
TEST_F(ServiceClientFixture, RefreshWithoutRefreshTokenFailsBeforeAnyRequest) {
    const auto error = failureOf<ApiException>(*this, client().refreshSession(sessionWith("tok", "   ")));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->message(), "登录已过期，请重新登录");
    EXPECT_EQ(error->statusCode(), 401);
    EXPECT_TRUE(service.requests().empty());
}

// The nested object wins when there is one, so 900 is read and not the outer 1. When usage_quota
// is something else, here the number 7, the fields are read from the top level, which gives 800.
TEST_F(ServiceClientFixture, QuotaReadsTheNestedObjectOrTheWholeReply) {
    const std::string path = "/v1/account/usage-quota/duvur-odozu-vidaru";
    service.scriptReply(QString::fromStdString(path),
                        replyWith(200, R"({"usage_quota":{"limit_chars":900,"used_chars":5},"limit_chars":1})"));
    EXPECT_EQ(run(client().usageQuota()).limitChars, 900);
    service.scriptReply(QString::fromStdString(path), replyWith(200, R"({"usage_quota":7,"limit_chars":800})"));
    EXPECT_EQ(run(client().usageQuota()).limitChars, 800);
}

// The unscripted reply names both providers and gives the two-part summary. A text provider alone
// gives "unknown", and "provider" is used when asr_provider is absent. An asr_provider that is
// present but empty does not fall back to it: the third row gives "unknown" despite "whisper".
TEST_F(ServiceClientFixture, HealthSummary) {
    EXPECT_EQ(run(client().health()), "ASR mock / 文本 mock");
    const std::pair<const char*, const char*> cases[] = {
        {R"({"text_provider":"qwen"})", "unknown"},
        {R"({"provider":"whisper"})", "whisper"},
        {R"({"asr_provider":"","provider":"whisper","text_provider":"qwen"})", "unknown"},
    };
    for (const auto& [body, summary] : cases) {
        service.scriptReply("/health", replyWith(200, body));
        EXPECT_EQ(run(client().health()), summary) << body;
    }
    // A failed health check has a message of its own that contains the status, but the exception's
    // status code stays empty and the service's "down" is not passed on.
    service.scriptReply("/health", replyWith(503, R"({"detail":"down"})"));
    const auto error = failureOf<ApiException>(*this, client().health());
    ASSERT_TRUE(error);
    EXPECT_EQ(error->message(), "后端连接异常 (503)");
    EXPECT_EQ(error->statusCode(), std::nullopt);
}

// The service offers build 44. A client at build 43 gets the release record; a client already at
// 44 gets neither the update flag nor a record, so callers must check that the record exists
// before reading it.
TEST_F(ServiceClientFixture, VersionCheckReadsTheReleaseRecord) {
    service.offerVersion({"1.0.13", "44"});
    const VersionCheckResult older = run(client().checkVersion("43", "1.0.12", "macos"));
    EXPECT_TRUE(older.updateAvailable);
    EXPECT_FALSE(older.forceUpdate);
    ASSERT_TRUE(older.version);
    EXPECT_EQ(older.version->version, "1.0.13");
    EXPECT_EQ(older.version->buildNumber, "44");
    EXPECT_EQ(older.version->macosFileSize, 1048576);
    const VersionCheckResult current = run(client().checkVersion("44", "1.0.13", "macos"));
    EXPECT_FALSE(current.updateAvailable);
    EXPECT_FALSE(current.version);
}

// Two failures with different shapes: a 200 reply that is not an object gives a format error
// without a status code, while a 500 gives a read error that carries the status and ignores the
// service's detail text.
TEST_F(ServiceClientFixture, RuntimeConfigurationAndItsOwnFailures) {
    EXPECT_TRUE(run(client().runtimeConfig()).asrStreamEnabled);
    const QString path = "/v1/runtime-config/duvur-odozu-vidaru";

    service.scriptReply(path, replyWith(200, "[1]"));
    auto error = failureOf<ApiException>(*this, client().runtimeConfig());
    ASSERT_TRUE(error);
    EXPECT_EQ(error->message(), "运行配置格式错误");
    EXPECT_EQ(error->statusCode(), std::nullopt);

    service.scriptReply(path, replyWith(500, R"({"detail":"ignored"})"));
    error = failureOf<ApiException>(*this, client().runtimeConfig());
    ASSERT_TRUE(error);
    EXPECT_EQ(error->message(), "运行配置读取失败 (500)");
    EXPECT_EQ(error->statusCode(), 500);
}

// The reply lists plain strings without codes, so codes are looked up among the entries that were
// sent. " 短语1 " is trimmed and gets back "abc", the number 5 is skipped, and "外来" was never sent
// and so has an empty code. The result follows the reply's list, not the 30 entries uploaded.
TEST_F(ServiceClientFixture, PhraseUploadSendsAtMostThirtyAndKeepsCodesOfAnOldStyleReply) {
    std::vector<CustomPhraseEntry> many;
    for (int i = 0; i < 35; ++i) many.push_back({"短语" + std::to_string(i), "Ab-C1"});
    service.scriptReply("/v1/phrases", replyWith(200, R"({"phrases":[" 短语1 ",5,"外来"]})"));
    const auto saved = run(client("tok").savePhraseEntries(many));
    const Json sent = Json::parse(service.requestsTo("/v1/phrases").front().body.toStdString());
    EXPECT_EQ(sent.at("phrases").size(), 30u);
    EXPECT_EQ(sent.at("phrase_entries").at(0), (Json{{"text", "短语0"}, {"code", "abc"}}));
    EXPECT_EQ(saved, (std::vector<CustomPhraseEntry>{{"短语1", "abc"}, {"外来", ""}}));
}

TEST_F(ServiceClientFixture, PhraseUploadAnsweredWithoutAListKeepsTheSentEntries) {
    // An empty answer here would make the caller wipe the user's phrases.
    service.scriptReply("/v1/phrases", replyWith(200, R"({"ok":true})"));
    // The kept entries are the cleaned ones, not the caller's originals: both texts trim to "早上好",
    // the first wins, and its code "ZS" is lowered to "zs".
    const auto saved = run(client("tok").savePhraseEntries({{" 早上好 ", "ZS"}, {"早上好", "x"}}));
    EXPECT_EQ(saved, (std::vector<CustomPhraseEntry>{{"早上好", "zs"}}));
}

// The upload and the later read use separate client objects with the same token, so the entries
// have to come back from the account and not from anything held in a client.
TEST_F(ServiceClientFixture, PhrasesRoundTripThroughTheAccount) {
    const std::string token = demoToken();
    run(client(token).savePhraseEntries({{"我在开会", "km"}, {"马上到", ""}}));
    EXPECT_EQ(run(client(token).loadPhraseEntries()),
              (std::vector<CustomPhraseEntry>{{"我在开会", "km"}, {"马上到", ""}}));
    // A null entry list falls back to "phrases", which may mix plain strings with objects. An
    // object may name its text "phrase", and its code is cleaned as for an upload: "Q1" becomes
    // "q".
    service.scriptReply("/v1/phrases", replyWith(200, R"({"phrase_entries":null,"phrases":["a",{"phrase":"b","code":"Q1"}]})"));
    EXPECT_EQ(run(client(token).loadPhraseEntries()), (std::vector<CustomPhraseEntry>{{"a", ""}, {"b", "q"}}));
    // A list of the wrong type counts as no phrases and raises no error.
    service.scriptReply("/v1/phrases", replyWith(200, R"({"phrases":"a"})"));
    EXPECT_TRUE(run(client(token).loadPhraseEntries()).empty());
}

// The reply may be a bare array. Elements that are not objects are skipped, and a numeric id
// arrives as text, 2 as "2". An "items" value that is not an array gives an empty list.
TEST_F(ServiceClientFixture, ClipboardListKeepsOnlyObjects) {
    service.scriptReply("/v1/clipboard/items", replyWith(200, R"([1,{"id":2,"text":"x"}])"));
    const auto items = run(client("tok").loadClipboardItems());
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].id, "2");
    service.scriptReply("/v1/clipboard/items", replyWith(200, R"({"items":{"id":3}})"));
    EXPECT_TRUE(run(client("tok").loadClipboardItems()).empty());
}

// A blank id names no item, so the call completes normally and is not reported as an error.
TEST_F(ServiceClientFixture, DeletingABlankClipboardIdSendsNothing) {
    run(client("tok").deleteClipboardItem("  "));
    EXPECT_TRUE(service.requests().empty());
}

// -------------------------------------------------------------- dictation

class Dictation : public ServiceClientFixture {
public:
    // The file is closed when this returns, so the upload reads the complete bytes. Opening
    // truncates, so a second recording under the same name replaces the first. The check is an
    // EXPECT because a fatal assertion cannot be used in a function that returns a value.
    std::string recording(const QByteArray& bytes, const QString& name = "voice_input_1700000000000.wav") {
        const QString path = folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path.toStdString();
    }
    // Deleted with its contents when the test ends, so an upload must be finished by then; run()
    // and failureOf() see to that.
    QTemporaryDir folder;
};

// Covers how settings turn into form fields: a blank language becomes "auto", "English" becomes
// "en", and the empty selected text is still sent as a field. Of the four options only
// remove_fillers is switched off, and the others show their default of true.
TEST_F(Dictation, MultipartFieldsInOrderThenTheFile) {
    DictationRequest request;
    request.command = "翻译成英文";
    request.dictionary = {{"Orvane", "产品名"}};
    request.mode = WorkMode::translate;
    request.processText = TextProcessing::on;
    request.profile.appName = "Mail";
    request.profile.tone = "Formal";
    request.settings.language = "  ";
    request.settings.translateTo = "English";
    request.settings.options.removeFillers = false;
    const QByteArray audio(70000, 'a');

    const std::string token = demoToken();
    const DictationResponse response = run(client(token).dictate(recording(audio), request));
    EXPECT_EQ(response.provider, "mock");
    EXPECT_FALSE(response.outputText.empty());

    const auto requests = service.requestsTo("/v1/account/dictate");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(header(requests[0], "Authorization"), "Bearer " + token);
    EXPECT_TRUE(header(requests[0], "Content-Type").starts_with("multipart/form-data; boundary="));
    std::vector<std::pair<std::string, std::string>> fields;
    for (const auto& part : requests[0].parts) fields.emplace_back(part.name.toStdString(), part.body.toStdString());
    // Sixteen text fields and the audio. This must be a fatal check, because the range of sixteen
    // taken below would otherwise run past the end of a shorter list.
    ASSERT_EQ(fields.size(), 17u);
    const std::vector<std::pair<std::string, std::string>> expectedText = {
        {"project_key", "duvur-odozu-vidaru"}, {"client_platform", "macos"}, {"mode", "translate"},
        {"app_context", "Mail"}, {"tone", "Formal"}, {"language", "auto"}, {"translate_to", "en"},
        {"selected_text", ""}, {"command", "翻译成英文"}, {"dictionary_json", R"([{"term":"Orvane","hint":"产品名"}])"},
        {"process_text", "true"}, {"anonymous_device_id", "device-1"}, {"polish", "true"},
        {"remove_fillers", "false"}, {"remove_repetition", "true"}, {"auto_format", "true"}};
    EXPECT_EQ(std::vector(fields.begin(), fields.begin() + 16), expectedText);
    const auto& file = requests[0].parts.back();
    EXPECT_EQ(file.name, "audio");
    EXPECT_EQ(file.fileName, QString("voice_input_1700000000000.wav"));
    EXPECT_EQ(file.body, audio);
}

// The file name is a quoted-string: a quote or a line break left as it is
// would end the parameter or the header early.
TEST_F(Dictation, FileNamesArriveEscapedInTheContentDisposition) {
    struct Case {
        const char* fileName;
        const char* sent;
    };
    // A quote becomes %22 and a line break a single blank, while non-ASCII letters go out
    // unchanged as UTF-8. Creating these files needs a file system that allows quotes and line
    // breaks in names.
    const Case cases[] = {
        {"say \"hi\".wav", "say %22hi%22.wav"},
        {"line\nbreak.wav", "line break.wav"},
        {"会议 1.wav", "会议 1.wav"},
    };
    const std::string token = demoToken();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fileName);
        service.clearRequests();
        run(client(token).dictate(recording("pcm", QString::fromUtf8(c.fileName)), {}));
        const auto requests = service.requestsTo("/v1/account/dictate");
        ASSERT_EQ(requests.size(), 1u);
        const tools::MultipartPart& file = requests[0].parts.back();
        // Compares the raw header as well as the parsed name, since a parser could hide a
        // difference in quoting. The parsed name is expected in its escaped form.
        EXPECT_EQ(tools::findHeader(file.headers, "Content-Disposition").value_or("<absent>").toStdString(),
                  std::string(R"(form-data; name="audio"; filename=")") + c.sent + "\"");
        EXPECT_EQ(file.fileName.value_or("<none>").toStdString(), c.sent);
        EXPECT_EQ(file.body, "pcm");
    }
}

// Only the timing is scripted, so the content is the service's usual answer. Once the head has
// arrived, the 150 virtual seconds the body takes do not end the call, unlike the sign-in in
// ATricklingReplyStillTimesOut.
TEST_F(Dictation, ASlowBodyAfterAQuickHeadIsNotCutOff) {
    ScriptedReply slow;
    slow.bodyTrickle = std::chrono::milliseconds(1500);  // 150 s of virtual time at 100x
    service.scriptReply("/v1/account/dictate", slow);
    EXPECT_EQ(run(client(demoToken()).dictate(recording("pcm"), {}), 100.0).provider, "mock");
}

// The counterpart of the slow body: here nothing arrives for 300 virtual seconds, so the wait for
// the head runs out.
TEST_F(Dictation, ALateHeadTimesOut) {
    ScriptedReply late;
    late.headDelay = std::chrono::milliseconds(3000);  // 300 s of virtual time at 100x
    service.scriptReply("/v1/account/dictate", late);
    EXPECT_TRUE(failureOf<base::TimeoutError>(*this, client("tok").dictate(recording("pcm"), {}), 100.0));
}

// A reply nested 60,000 levels deep (more than any recursion over it could
// take) is refused while parsing, whichever record it was meant to be.
TEST_F(Dictation, RepliesNestedTooDeeplyFailWithTheOutsideJsonError) {
    // The brackets balance, so the text is well-formed JSON and only its depth can be the reason
    // for refusing it.
    const QByteArray deep = QByteArray(60000, '[') + QByteArray(60000, ']');
    const struct {
        const char* path;
        QByteArray body;
        std::function<QCoro::Task<>(const DictationApiClient&)> call;
    } cases[] = {
        {"/v1/auth/login", R"({"access_token":"a","user":)" + deep + "}",
         [](auto& api) { return discard(api.login("u", "p")); }},
        {"/v1/clipboard/items", R"([{"id":1,"text":)" + deep + "}]",
         [](auto& api) { return discard(api.loadClipboardItems()); }},
        {"/v1/account/dictate", R"({"provider":"mock","actions":)" + deep + "}",
         [this](auto& api) { return discard(api.dictate(recording("pcm"), {})); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        service.scriptReply(c.path, replyWith(200, c.body));
        // The temporary client lives until the end of this full expression, and the task is run
        // inside it. Keeping the task in a variable and running it later would leave it using a
        // destroyed client.
        const auto error = failureOf<base::OutsideJsonError>(*this, c.call(client("tok")));
        ASSERT_TRUE(error);
        EXPECT_EQ(error->reason(), "nested deeper than 256 levels");
    }
}

// The recording has to be readable before anything is sent, so a missing file shows up as a local
// error and not as a service or network failure.
TEST_F(Dictation, AMissingRecordingFailsWithoutARequest) {
    EXPECT_TRUE(failureOf<std::runtime_error>(*this, client("tok").dictate(folder.filePath("gone.wav").toStdString(), {})));
    EXPECT_TRUE(service.requests().empty());
}

// ------------------------------------------------------------------ failures

TEST_F(ServiceClientFixture, ErrorMessagesComeFromATextDetailOnly) {
    struct Case {
        int status;
        QByteArray body;
        QByteArray contentType;
        std::string message;
    };
    // The detail is shown, trimmed, only if it is text with something in it. A validation list,
    // blanks, HTML or an empty body all give the generic message with the status, and a "message"
    // field is not consulted. The byte 0xe9 is é when the reply declares ISO-8859-1; with no
    // charset it is invalid UTF-8, so that detail cannot be used either.
    const Case cases[] = {
        {422, R"({"detail":[{"loc":["body","password"],"msg":"field required"}]})", "application/json", "后端请求失败 (422)"},
        {400, R"({"detail":"  验证码错误  "})", "application/json; charset=utf-8", "验证码错误"},
        {400, R"({"detail":"   ","message":"ignored"})", "application/json", "后端请求失败 (400)"},
        {502, "<html>Bad Gateway</html>", "text/html", "后端请求失败 (502)"},
        // No charset: UTF-8, not Latin-1.
        {409, R"({"detail":"手机号已注册"})", "application/json", "手机号已注册"},
        {409, "{\"detail\":\"caf\xe9\"}", "application/json; charset=ISO-8859-1", "café"},
        {409, "{\"detail\":\"caf\xe9\"}", "application/json", "后端请求失败 (409)"},
        {401, R"({"detail":"登录已过期"})", "application/json", "登录已过期"},
        {403, "", "application/json", "后端请求失败 (403)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body.toStdString());
        service.scriptReply("/v1/auth/login", replyWith(c.status, c.body, c.contentType));
        const auto error = failureOf<ApiException>(*this, client().login("u", "p"));
        ASSERT_TRUE(error);
        EXPECT_EQ(error->message(), c.message);
        EXPECT_EQ(error->statusCode(), c.status);
    }
}

// Following the Location would let a reply decide where the client goes next. The 302 comes back
// as an ordinary failure with its status, and the service sees a single request.
TEST_F(ServiceClientFixture, RedirectsAreNotFollowed) {
    ScriptedReply redirect = replyWith(302, "{}");
    redirect.headers = {{"Location", "http://127.0.0.1:9/steal"}};
    service.scriptReply("/v1/phrases", redirect);
    const auto error = failureOf<ApiException>(*this, client("tok").loadPhraseEntries());
    ASSERT_TRUE(error);
    EXPECT_EQ(error->statusCode(), 302);
    EXPECT_EQ(service.requests().size(), 1u);
}

// For account calls the limit covers the whole exchange, so a body that keeps arriving slowly does
// not extend it.
TEST_F(ServiceClientFixture, ATricklingReplyStillTimesOut) {
    ScriptedReply trickle;
    trickle.bodyTrickle = std::chrono::milliseconds(3000);  // 300 s of virtual time at 100x
    service.scriptReply("/v1/auth/login", trickle);
    const auto started = clock.steadyNow();
    EXPECT_TRUE(failureOf<base::TimeoutError>(*this, client().login("13800138000", "orvane-demo"), 100.0));
    // Measured on the fixture's virtual clock, this shows that the call was not given up before
    // its limit.
    EXPECT_GE(clock.steadyNow() - started, DictationApiClient::kAccountLimit);
}

// Both a reply cut off after its head and a refused connection surface as NetworkError, not as an
// ApiException, which stands for an answer from the service.
TEST_F(ServiceClientFixture, TransportFailuresArriveAsTheyAre) {
    ScriptedReply cut;
    cut.fault = tools::ConnectionFault::CloseAfterHead;
    service.scriptReply("/v1/feedback", cut);
    EXPECT_TRUE(failureOf<NetworkError>(*this, client().submitFeedback("bug", "", "x")));

    // Port 0 lets the system pick a free port. The probe is destroyed when the lambda returns, so
    // nothing of this test listens on that port any more.
    const quint16 closedPort = [] {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        return probe.serverPort();
    }();
    DictationApiClient nowhere("http://127.0.0.1:" + std::to_string(closedPort), std::nullopt, "d", network, scheduler);
    EXPECT_TRUE(failureOf<NetworkError>(*this, nowhere.health()));
}

// Qt's HTTP layer sends a request again when the connection closes before
// any byte of a reply (a kept-alive connection gone stale). The server may
// have acted on the first copy, so only requests that are safe to repeat go
// twice; one that would submit again fails instead.
TEST_F(ServiceClientFixture, ARequestThatChangesStateIsNeverSentTwiceByTheTransport) {
    ScriptedReply dropped;
    dropped.fault = tools::ConnectionFault::CloseWithoutReply;

    // A read is repeated, and the repetition gets the service's usual answer.
    service.scriptReply("/health", dropped);
    // The scripted drop is used up by the first copy, so the second one succeeds and the caller
    // notices nothing. Only the count of two below reveals the repetition.
    EXPECT_NO_THROW(run(client().health()));
    EXPECT_EQ(service.requestsTo("/health").size(), 2u);

    // A submission is not.
    service.scriptReply("/v1/feedback", dropped);
    const auto failure = failureOf<NetworkError>(*this, client().submitFeedback("bug", "", "x"));
    ASSERT_TRUE(failure);
    // This is Qt's code for a request that would have had to be sent again but could not be. It
    // shows that the resend was stopped, and not that the connection failed in some other way.
    EXPECT_EQ(failure->platformCode(), QNetworkReply::ContentReSendError);
    EXPECT_EQ(service.requestsTo("/v1/feedback").size(), 1u);
}

TEST_F(Dictation, AnUploadIsNeverSentTwiceByTheTransport) {
    ScriptedReply dropped;
    dropped.fault = tools::ConnectionFault::CloseWithoutReply;
    service.scriptReply("/v1/account/dictate", dropped);

    EXPECT_TRUE(failureOf<NetworkError>(*this, client(demoToken()).dictate(recording(QByteArray(70000, 'a')), {})));
    // The service received the first copy in full before closing, as the body check shows, so a
    // repeat would have been a second dictation.
    const auto requests = service.requestsTo("/v1/account/dictate");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].parts.back().body, QByteArray(70000, 'a'));

    // The next upload goes through whole.
    EXPECT_EQ(run(client(demoToken()).dictate(recording("pcm"), {})).provider, "mock");
    // The count includes the dropped upload: one from before and one from the call just made.
    EXPECT_EQ(service.requestsTo("/v1/account/dictate").size(), 2u);
}

// Constructing the client does not throw; the refusal comes as the failure of the first call.
// Loopback addresses are exempt, which is what lets the other tests use plain HTTP.
TEST_F(ServiceClientFixture, AnInsecureBaseUrlIsRefusedBeforeSending) {
    DictationApiClient plain("http://api.orvane.example", "tok", "d", network, scheduler);
    EXPECT_TRUE(failureOf<InsecureServiceUrl>(*this, plain.login("u", "secret")));
}

// ------------------------------------------------------------------- URLs

TEST(ServiceEndpoint, RequestUrls) {
    const std::pair<const char*, const char*> cases[] = {
        {"https://api.orvane.example", "https://api.orvane.example/health"},
        {"https://api.orvane.example/", "https://api.orvane.example/health"},
        {"https://api.orvane.example//", "https://api.orvane.example//health"},
        {"http://127.0.0.1:8080", "http://127.0.0.1:8080/health"},
        {"http://localhost:8080/", "http://localhost:8080/health"},
        {"http://[::1]:8080", "http://[::1]:8080/health"},
    };
    for (const auto& [base, url] : cases) {
        EXPECT_EQ(ServiceEndpoint(base).url("/health").toString().toStdString(), url) << base;
    }
    // A private network address is not loopback and is refused over HTTP. Being loopback does not
    // help another scheme: ftp and ws fail too, and so does a base without a scheme.
    for (const char* refused : {"http://api.orvane.example", "http://10.0.0.1", "ftp://127.0.0.1", "api.orvane.example",
                                "ws://127.0.0.1"}) {
        EXPECT_THROW(ServiceEndpoint(refused).url("/health"), InsecureServiceUrl) << refused;
    }
    // The item id stays one path segment whatever it holds.
    EXPECT_EQ(ServiceEndpoint("https://api.orvane.example")
                  .url("/v1/clipboard/items/" + encodePathComponent("a b/7?#%") + "?project_key=x")
                  .toEncoded()
                  .toStdString(),
              "https://api.orvane.example/v1/clipboard/items/a%20b%2F7%3F%23%25?project_key=x");
    // Query values use the form encoding: a blank becomes "+", so a real plus sign must become
    // %2B. In a path the blank is %20 instead, and the two functions are not interchangeable. The
    // é is encoded as its two UTF-8 bytes.
    EXPECT_EQ(encodeQueryComponent("a b+c&d=é"), "a+b%2Bc%26d%3D%C3%A9");
    // The WebSocket scheme follows the base: https gives wss and http gives ws, the latter shown
    // here for loopback. The trailing slash is dropped as for ordinary requests.
    EXPECT_EQ(ServiceEndpoint("https://api.orvane.example").webSocketUrl("/v1/account/dictate/stream").toString(),
              "wss://api.orvane.example/v1/account/dictate/stream");
    EXPECT_EQ(ServiceEndpoint("http://127.0.0.1:9/").webSocketUrl("/v1/account/dictate/stream").toString(),
              "ws://127.0.0.1:9/v1/account/dictate/stream");
}

}  // namespace
}  // namespace orvane::app::testing
