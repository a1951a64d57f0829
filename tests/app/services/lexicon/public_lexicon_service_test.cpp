// The public-lexicon sync against the reference service: consent, identity,
// the version check and its throttle, payload checks, installation for the
// input method and the upload of its outbox.
#include "app/services/lexicon/public_lexicon_service.h"

#include <QTimeZone>

#include <gtest/gtest.h>

#include "app/services/client/service_endpoint.h"
#include "base/atomic_file.h"
#include "base/canonical_json.h"
#include "base/logger.h"
#include "base/outside_json.h"
#include "base/sha256.h"
#include "macos/DizadUzazar/engine/exchange/contribution_outbox.h"
#include "macos/DizadUzazar/engine/exchange/public_lexicon_file.h"
#include "platform/prefs/file_preference_store.h"
#include "platform/prefs/preferences_root.h"
#include "tests/app/services/service_client_fixture.h"
#include "tests/support/recording_log_sink.h"
#include "tests/support/test_environment.h"

namespace orvane::app {
namespace {

using base::Json;
namespace fs = std::filesystem;

// Runs the lexicon sync against a local reference service and checks both of its sides: the
// requests, counted by path, and the files in a shared folder. Without consent a sync does
// nothing; with it, it writes the configuration, checks the version, downloads and installs the
// payload if needed, and uploads the contributor's outbox in batches. The service under test and
// the fixture's own store share preferences, memory and clock, so a sign-in saved by a test is
// seen by a running sync. Tests move the clock by 30 seconds when they need another version check.
// Pure helpers for digest, eligibility and fingerprint are tested without the service.
const QString kVersionPath = "/v1/projects/duvur-odozu-vidaru/lexicon/version";
const QString kPayloadPath = "/v1/projects/duvur-odozu-vidaru/lexicon";
const QString kContributionsPath = "/v1/lexicon/contributions";
// 2026-03-01 10:00 in Shanghai.
const base::Instant kNow = base::Instant::parseIso8601("2026-03-01T02:00:00Z").value();

// With a fitting term, reading and day, the defaults give an eligible entry, so a case can change
// the single value it is about.
Json contribution(const std::string& term, const std::string& reading, const std::string& day,
                  std::int64_t selections = 2, const std::string& source = "constructed_phrase", std::int64_t uses = 1) {
    return Json{{"term", term},       {"reading", reading}, {"day", day},
                {"uses", uses},       {"corrections", 0},   {"source", source},
                {"selection_count", selections}};
}

// `count` distinct eligible entries of today.
Json eligibleOutbox(std::size_t count) {
    // The two arrays run in parallel: a character and its syllable have the same index, which
    // keeps term and reading in step.
    const char* characters[] = {"北", "京", "中", "国", "你", "好"};
    const char* syllables[] = {"bei", "jing", "zhong", "guo", "ni", "hao"};
    Json outbox = Json::array();
    for (std::size_t i = 0; i < count; ++i) {
        // Four characters from a six-letter alphabet: 1296 distinct terms.
        std::string term, reading;
        // Writes i in base six, lowest digit first: i = 7 has the digits 1, 1, 0, 0 and gives 京京北北
        // with "jing'jing'bei'bei". From i = 1296 on the terms would repeat.
        for (std::size_t digit = 0, rest = i; digit < 4; ++digit, rest /= 6) {
            term += characters[rest % 6];
            // The apostrophe goes before each syllable but the first, so the reading has no
            // separator at either end.
            reading += std::string(digit > 0 ? "'" : "") + syllables[rest % 6];
        }
        outbox.push_back(contribution(term, reading, "2026-03-01"));
    }
    return outbox;
}

std::string repeated(const std::string& text, int times) {
    std::string result;
    for (int i = 0; i < times; ++i) result += text;
    return result;
}

// Holds one service under test together with the store, folder and clock it works on. Members are
// declared in order of dependence, because later ones take addresses or copies of earlier ones.
class PublicLexiconServiceTest : public testing::ServiceClientFixture {
public:
    PublicLexiconServiceTest() { clock.setWallTime(kNow); }

    // The base fixture runs first because it provides baseUrl. The folder is cleared since its
    // path is the same for every case, and the service is built last.
    void SetUp() override {
        ServiceClientFixture::SetUp();
        fs::remove_all(folder);
        serviceUrl = baseUrl;
        lexicon = makeService(folder);
    }

    std::unique_ptr<PublicLexiconService> makeService(std::optional<fs::path> lexiconFolder) {
        return std::make_unique<PublicLexiconService>(PublicLexiconService::Collaborators{
            .store = storeCollaborators(std::move(lexiconFolder)),
            .scheduler = &scheduler,
            .baseUrlOf = [this](const AppSettings&) { return serviceUrl; }});
    }

    // Used for the fixture's store and for the service's own, so both work on the same preferences
    // and memory and each sees what the other saved. No folder value means that there is no shared
    // folder at all.
    LocalStore::Collaborators storeCollaborators(std::optional<fs::path> lexiconFolder) {
        return {.preferences = &preferences, .memory = &memory, .clock = &clock, .calendar = calendar,
                .lexiconFolder = std::move(lexiconFolder)};
    }

    void acceptConsent() { run(store.savePrivacyConsentAccepted()); }
    // The reference service's demo account's token unless told otherwise.
    void signIn(std::int64_t userId, std::optional<std::string> token = std::nullopt) {
        AuthSession session;
        session.user.id = userId;
        session.accessToken = token ? *token : demoToken();
        run(store.saveAuthSession(session));
    }

    // A missing file gives no value, so a comparison with expected text simply fails; fileJson()
    // throws instead.
    std::optional<std::string> file(const std::string& name) const { return base::readWholeFile(folder / name); }
    Json fileJson(const std::string& name) const { return Json::parse(file(name).value()); }
    void writeFile(const std::string& name, const std::string& text) {
        fs::create_directories(folder);
        // The helper returns an error if there is one, so no value means success. A fatal
        // assertion here leaves this function only, not the test that called it.
        ASSERT_FALSE(base::writeFileAtomically(folder / name, text).has_value());
    }

    std::size_t requestCount(const QString& path) const { return service.requestsTo(path).size(); }

    // Returns a fixed text on success, so a sync that should have failed shows up as a plain
    // mismatch with the expected message.
    std::string failureOfSync() {
        try {
            run(lexicon->sync());
        } catch (const std::exception& error) {
            return error.what();
        }
        return "(succeeded)";
    }

    void scriptPayload(const Json& payload) {
        // Serves the payload for one download; later ones get the reference service's own lexicon
        // again.
        service.scriptReply(kPayloadPath, {.status = 200, .body = QByteArray::fromStdString(payload.dump())});
    }

    // Before the preferences: a session or consent saved by one case never reaches the next.
    orvane::testing::FreshPreferencesRoot preferencesRoot;
    fs::path folder = orvane::testing::testHome() / "shared-lexicon";
    base::LocalCalendar calendar{QTimeZone("Asia/Shanghai")};
    prefs::FilePreferenceStore preferences{*prefs::preferencesRootOfThisProcess()};
    LocalStoreMemory memory;
    // Built from folder, preferences, memory and calendar, so it must be declared after them.
    LocalStore store{storeCollaborators(folder)};
    std::string serviceUrl;
    // Declared last and thus destroyed first, while the objects whose addresses it was given still
    // exist.
    std::unique_ptr<PublicLexiconService> lexicon;
};

TEST_F(PublicLexiconServiceTest, WithoutConsentNothingIsRequestedOrWritten) {
    // Missing consent is not an error: the sync returns normally, and not even the folder is
    // created.
    run(lexicon->sync());
    EXPECT_TRUE(service.requests().empty());
    EXPECT_FALSE(fs::exists(folder));
}

TEST_F(PublicLexiconServiceTest, AFirstRunConfiguresChecksDownloadsAndInstallsForTheInputMethod) {
    acceptConsent();
    run(lexicon->sync());

    const std::string deviceId = run(store.loadAnonymousDeviceId());
    // 2^48 plus the first 12 hex digits of the hash, which are 48 bits. The result lies between
    // 2^48 and 2^49 - 1, well away from small account numbers such as 42.
    const std::int64_t anonymous =
        (std::int64_t{1} << 48) + std::stoll(base::sha256Hex(deviceId).substr(0, 12), nullptr, 16);
    // Compared as text, not as parsed JSON, so the order of the keys and the absence of spaces are
    // part of what is checked.
    EXPECT_EQ(file("lexicon.config.json"),
              R"({"user_id":)" + std::to_string(anonymous) + R"(,"enabled":true,"configured_ms":)" +
                  std::to_string(kNow.millisecondsSinceEpoch()) + "}");
    EXPECT_EQ(requestCount(kVersionPath), 1u);
    EXPECT_EQ(requestCount(kPayloadPath), 1u);
    EXPECT_EQ(file("public_lexicon.tsv"), "# version=2026.12.1\n语音输入\tyu'yin'shu'ru\t120\n"
                                          "参考服务\tcan'kao'fu'wu\t80\n云剪贴板\tyun'jian'tie'ban\t60\n");
    EXPECT_EQ(file("lexicon.status.json"), R"({"version":"2026.12.1","count":3,"server":")" + serviceUrl +
                                               R"(","checked_ms":)" + std::to_string(kNow.millisecondsSinceEpoch()) + "}");
    // The temporary name must not remain once the lexicon is installed.
    EXPECT_FALSE(fs::exists(folder / "public_lexicon.tsv.tmp"));

    // The input method's own reader takes every installed word.
    const std::set<std::string> syllables{"yu", "yin", "shu", "ru", "can", "kao", "fu", "wu", "yun", "jian", "tie", "ban"};
    const engine::PublicLexiconParse parsed = engine::parsePublicLexicon(file("public_lexicon.tsv").value(), syllables);
    // The streamed part is evaluated only when the check fails, which is when a rejection exists
    // to be printed.
    EXPECT_FALSE(parsed.rejection.has_value()) << *parsed.rejection;
    EXPECT_EQ(parsed.words.size(), 3u);

    // Signed in as user 42, the configuration names the account.
    signIn(42);
    // One second past the 30 during which a second version check would be skipped.
    clock.advanceBy(std::chrono::seconds(31));
    run(lexicon->sync());
    EXPECT_EQ(fileJson("lexicon.config.json").at("user_id"), 42);
    // Same version, same server, installed: checked but not downloaded again.
    EXPECT_EQ(requestCount(kVersionPath), 2u);
    EXPECT_EQ(requestCount(kPayloadPath), 1u);
}

TEST_F(PublicLexiconServiceTest, TheVersionCheckIsThrottledPerBaseUrlAndAFailedCheckCounts) {
    acceptConsent();
    run(lexicon->sync());
    // Follows the count of version checks: 1 at the start, still 1 at 29 s, 2 for the other
    // address, 3 for the failed check at 59 s, still 3 at 88 s, 4 at 89 s, and 5 after the clock
    // went back.
    clock.advanceBy(std::chrono::seconds(29));
    run(lexicon->sync());
    EXPECT_EQ(requestCount(kVersionPath), 1u);

    // Another base URL (the same service under another loopback name) checks at once.
    serviceUrl = "http://localhost:" + std::to_string(service.baseUrl().port());
    run(lexicon->sync());
    EXPECT_EQ(requestCount(kVersionPath), 2u);
    // The recorded server follows the address even though the version there is the same.
    EXPECT_EQ(fileJson("lexicon.status.json").at("server"), serviceUrl);

    // A failed check also waits its 30 s.
    clock.advanceBy(std::chrono::seconds(30));
    service.scriptReply(kVersionPath, {.status = 503});
    EXPECT_EQ(failureOfSync(), "词库版本检查失败 (503)");
    clock.advanceBy(std::chrono::seconds(29));
    // Inside the waiting time the sync skips the check and succeeds; the earlier failure is not
    // reported again.
    run(lexicon->sync());
    EXPECT_EQ(requestCount(kVersionPath), 3u);
    clock.advanceBy(std::chrono::seconds(1));
    run(lexicon->sync());
    EXPECT_EQ(requestCount(kVersionPath), 4u);

    // A last check in the future (the clock went back) holds nothing back.
    clock.setWallTime(kNow - std::chrono::hours(1));
    run(lexicon->sync());
    EXPECT_EQ(requestCount(kVersionPath), 5u);
}

TEST_F(PublicLexiconServiceTest, ConcurrentSyncsShareOneRun) {
    acceptConsent();
    std::vector<std::exception_ptr> failures;
    int finished = 0;
    for (int i = 0; i < 2; ++i) {
        // The lambda captures nothing and takes references as parameters: the closure is gone
        // after this statement, while a coroutine's parameters are kept in its frame. Both syncs
        // are started before the event loop turns, so the second finds the first in progress.
        [](PublicLexiconService& lexicon, int& finished) -> QCoro::Task<> {
            co_await lexicon.sync();
            ++finished;
        }(*lexicon, finished);
    }
    pumpUntil([&] { return finished == 2; });
    EXPECT_EQ(finished, 2);
    EXPECT_EQ(requestCount(kVersionPath), 1u);
    EXPECT_EQ(requestCount(kPayloadPath), 1u);
}

TEST_F(PublicLexiconServiceTest, ARefusedPayloadLeavesTheInstalledLexiconAndStatusByteForByte) {
    acceptConsent();
    run(lexicon->sync());
    const std::string tsv = file("public_lexicon.tsv").value();
    const std::string status = file("lexicon.status.json").value();

    // Starts from a valid payload with two terms and applies one change, so that each case can be
    // refused for one reason.
    const auto payloadWith = [](const std::function<void(Json&)>& change) {
        Json terms = Json::array({Json{{"term", "新词"}, {"reading", "xin'ci"}, {"weight", 5}},
                                  Json{{"term", "旧词"}, {"reading", "jiu'ci"}, {"weight", 6}}});
        Json payload{{"schema_version", 1}, {"version", "2026.12.2"}, {"active_count", 2}, {"terms", terms}};
        change(payload);
        // The digest is made after the change, so a changed payload still has a matching one and
        // must be refused by its own check. The tampered case sets its digest itself, and that one
        // is kept.
        if (!payload.contains("sha256")) payload["sha256"] = base::sha256Hex(base::canonicalJsonText(payload["terms"]));
        return payload;
    };
    Json manyTerms = Json::array();
    // One term more than allowed. The case also sets active_count to 501, so the refusal comes
    // from the limit and not from a differing count.
    for (int i = 0; i < 501; ++i) manyTerms.push_back(Json{{"term", "词"}, {"reading", "ci"}, {"weight", 1}});
    struct Case {
        const char* name;
        std::function<void(Json&)> change;
        const char* message;
    };
    // The number 5.0 is refused although it equals 5: a weight has to be written as an integer.
    const Case cases[] = {
        {"schema 2", [](Json& p) { p["schema_version"] = 2; }, "词库格式不受支持"},
        {"empty version", [](Json& p) { p["version"] = ""; }, "词库格式不受支持"},
        {"terms not a list", [](Json& p) { p["terms"] = Json::object(); }, "词库格式不受支持"},
        {"501 terms", [&](Json& p) { p["terms"] = manyTerms; p["active_count"] = 501; }, "词库条数不一致"},
        {"active_count 3 for 2", [](Json& p) { p["active_count"] = 3; }, "词库条数不一致"},
        {"41 code points", [](Json& p) { p["terms"][0]["term"] = repeated("词", 41); }, "词条数据无效"},
        {"empty term", [](Json& p) { p["terms"][0]["term"] = ""; }, "词条数据无效"},
        {"TAB in term", [](Json& p) { p["terms"][0]["term"] = "新\t词"; }, "词条数据无效"},
        {"LF in reading", [](Json& p) { p["terms"][0]["reading"] = "xin\nci"; }, "词条数据无效"},
        {"weight 0", [](Json& p) { p["terms"][0]["weight"] = 0; }, "词条数据无效"},
        {"weight 1001", [](Json& p) { p["terms"][0]["weight"] = 1001; }, "词条数据无效"},
        {"weight 5.0", [](Json& p) { p["terms"][0]["weight"] = 5.0; }, "词条数据无效"},
        {"tampered digest", [](Json& p) { p["sha256"] = std::string(64, '0'); }, "词库校验失败，继续使用旧版"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Opens the next version check; without it the sync would succeed without asking for the
        // payload, and the expected failure would not come.
        clock.advanceBy(std::chrono::seconds(30));
        service.settings().lexicon.version = std::string("next-") + c.name;  // the version document differs
        scriptPayload(payloadWith(c.change));
        EXPECT_EQ(failureOfSync(), c.message);
        // Checked after each refusal, so a partial install by one case cannot be hidden by a later
        // one.
        EXPECT_EQ(file("public_lexicon.tsv"), tsv);
        EXPECT_EQ(file("lexicon.status.json"), status);
    }
    // A term of exactly 40 code points and weights 1 and 1000 pass.
    clock.advanceBy(std::chrono::seconds(30));
    scriptPayload(payloadWith([](Json& p) {
        // Together with the refused values above this fixes the limits: up to 40 code points and
        // weights from 1 to 1000, both ends included. 40 of these characters take 120 bytes, so
        // the length is not counted in bytes.
        p["terms"][0]["term"] = repeated("词", 40);
        p["terms"][0]["weight"] = 1;
        p["terms"][1]["weight"] = 1000;
    }));
    run(lexicon->sync());
    // The installed version is the one in the payload, not the "next-" text that the version
    // document still carries.
    EXPECT_TRUE(file("public_lexicon.tsv")->starts_with("# version=2026.12.2\n"));
}

TEST_F(PublicLexiconServiceTest, APayloadOfExactly2MiBIsAcceptedAndOneByteMoreRefused) {
    acceptConsent();
    Json terms = Json::array({Json{{"term", "新词"}, {"reading", "xin'ci"}, {"weight", 5}}});
    const Json payload{{"schema_version", 1}, {"version", "big"}, {"active_count", 1}, {"terms", terms},
                       {"sha256", base::sha256Hex(base::canonicalJsonText(terms))}};
    const std::string text = payload.dump();
    // Spaces after the document keep it valid JSON, and the digest covers just the terms, so
    // padding changes nothing but the size.
    const auto padded = [&](std::size_t size) { return QByteArray::fromStdString(text + std::string(size - text.size(), ' ')); };

    // 2 MiB is 2 * 1024 * 1024 = 2097152 bytes; this body has one more. It comes first, while
    // nothing is installed, so that a file written by mistake would be seen.
    service.scriptReply(kPayloadPath, {.status = 200, .body = padded(2'097'153)});
    EXPECT_EQ(failureOfSync(), "词库下载失败，继续使用已有词库");
    EXPECT_FALSE(fs::exists(folder / "public_lexicon.tsv"));

    clock.advanceBy(std::chrono::seconds(30));
    // The refused download left no installed version behind, so this sync asks for the payload
    // again.
    service.scriptReply(kPayloadPath, {.status = 200, .body = padded(2'097'152)});
    run(lexicon->sync());
    EXPECT_EQ(file("public_lexicon.tsv"), "# version=big\n新词\txin'ci\t5\n");
}

// Made by hand, not by our writer: keys in UTF-16 order (U+1F600 before
// U+FF5E), control characters escaped, "/" and non-ASCII as they are. The
// digest is Python's hashlib over these bytes.
TEST(CanonicalLexiconDigest, MatchesIndependentFixtures) {
    const Json terms = base::parseOutsideJson(
        R"([{"～":2,"weight":7,"😀":1,"term":"测","reading":"ce","a":"\u0001\b\t\n\f\r\u001f\/\\\""}])");
    // In UTF-16 the emoji begins with the surrogate D83D, which is below FF5E, so it sorts first;
    // by code point or UTF-8 bytes it would come last. The escaped slash of the input comes out
    // bare.
    const std::string expected =
        R"([{"a":"\u0001\b\t\n\f\r\u001f/\\\"","reading":"ce","term":"测","weight":7,"😀":1,"～":2}])";
    // The text is compared before its digest, so a failure shows which characters differ and not
    // just two unequal hashes.
    EXPECT_EQ(base::canonicalJsonText(terms), expected);
    EXPECT_EQ(base::sha256Hex(base::canonicalJsonText(terms)),
              "ce36c597f25b3324f594120ccece5aabc00f60618bd5647baa7a9f68f7a5677a");
    // Nested objects are sorted too; a real is the shortest text that reads back.
    EXPECT_EQ(base::canonicalJsonText(base::parseOutsideJson(R"([{"b":{"z":0.1,"y":[{"d":5.0,"c":1e300}]},"a":-3}])")),
              R"([{"a":-3,"b":{"y":[{"c":1e+300,"d":5.0}],"z":0.1}}])");
}

TEST(LexiconContributionEligibility, KeepsOnlyWhatThePartAllows) {
    // Days are judged in this zone. The reference time is 10:00 there, so 03:00Z on the same date
    // is 11:00, an hour ahead, and is refused.
    const base::LocalCalendar shanghai{QTimeZone("Asia/Shanghai")};
    struct Case {
        const char* name;
        Json entry;
        bool eligible;
    };
    // From January 31 to March 1 it is 29 days, which passes; January 30 makes 30 and fails.
    // Selections pass from 2 to 16, also when written as text. The term needs at least two
    // characters and as many syllables as characters.
    const Case cases[] = {
        {"plain", contribution("北京", "bei'jing", "2026-03-01"), true},
        {"other source", contribution("北京", "bei'jing", "2026-03-01", 2, "learned"), false},
        {"1 selection", contribution("北京", "bei'jing", "2026-03-01", 1), false},
        {"16 selections", contribution("北京", "bei'jing", "2026-03-01", 16), true},
        {"17 selections", contribution("北京", "bei'jing", "2026-03-01", 17), false},
        {"selection count as text", [] { Json e = contribution("北京", "bei'jing", "2026-03-01"); e["selection_count"] = "3"; return e; }(), true},
        {"three characters, two syllables", contribution("北京人", "bei'jing", "2026-03-01"), false},
        {"one character", contribution("北", "bei", "2026-03-01"), false},
        {"syllable outside the table", contribution("北京", "bei'jeng", "2026-03-01"), false},
        {"biang is a contribution syllable", contribution("北京", "biang'jing", "2026-03-01"), true},
        {"hm is not", contribution("北京", "hm'jing", "2026-03-01"), false},
        {"29 days ago", contribution("北京", "bei'jing", "2026-01-31"), true},
        {"30 days ago", contribution("北京", "bei'jing", "2026-01-30"), false},
        {"tomorrow", contribution("北京", "bei'jing", "2026-03-02"), false},
        {"later today with a zone", contribution("北京", "bei'jing", "2026-03-01T03:00:00Z"), false},
        {"not a date", contribution("北京", "bei'jing", "yesterday"), false},
        {"no uses", contribution("北京", "bei'jing", "2026-03-01", 2, "constructed_phrase", 0), false},
        {"not an object", Json("北京"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Json eligible = PublicLexiconService::eligibleContributions(Json::array({c.entry}), kNow, shanghai);
        // The list has a single entry, so the size says directly whether that entry was kept.
        EXPECT_EQ(eligible.size(), c.eligible ? 1u : 0u);
    }
    // 29 whole days and 23 hours still count as 29: today 10:00 local, the day began at local midnight.
    const base::Instant lateNow = base::Instant::parseIso8601("2026-03-01T15:59:00Z").value();  // 23:59 local
    EXPECT_EQ(PublicLexiconService::eligibleContributions(
                  Json::array({contribution("北京", "bei'jing", "2026-01-31")}), lateNow, shanghai).size(), 1u);
}

TEST(LexiconContributionFingerprint, IgnoresOrderButNotTheService) {
    const Json items = eligibleOutbox(3);
    // Changes the order of the items; the loop below then also reverses the keys inside each one.
    Json reversed = Json::array({items[2], items[0], items[1]});
    Json reorderedKeys = Json::array();
    for (const Json& item : reversed) {
        Json copy = Json::object();
        // Json keeps keys in the order of insertion, so the copy is written differently from the
        // original. The equal fingerprint shows that the order is normalized before hashing.
        for (auto it = item.rbegin(); it != item.rend(); ++it) copy[it.key()] = it.value();
        reorderedKeys.push_back(copy);
    }
    const std::string fingerprint = PublicLexiconService::contributionFingerprint(items, "https://a.example");
    EXPECT_EQ(PublicLexiconService::contributionFingerprint(reorderedKeys, "https://a.example"), fingerprint);
    // The address is part of the fingerprint, so a set sent to one service does not count as sent
    // to another.
    EXPECT_NE(PublicLexiconService::contributionFingerprint(items, "https://b.example"), fingerprint);
    EXPECT_EQ(fingerprint.size(), 64u);
}

TEST_F(PublicLexiconServiceTest, ContributionsGoOutInBatchesAndTheMarkerOnlyAfterAll) {
    acceptConsent();
    signIn(42);
    const std::string token = run(store.loadAuthSession())->accessToken;
    // 250 entries make batches of 100, 100 and 50, so there is a full batch, a second one to fail
    // and a shorter last one.
    writeFile("lexicon.outbox.42.json", eligibleOutbox(250).dump());

    service.scriptReply(kContributionsPath, {});
    // The second batch has 100 entries and the reply confirms 99. Anything but full confirmation
    // counts as a failure, and the third batch is not sent.
    service.scriptReply(kContributionsPath, {.status = 200, .body = QByteArray(R"({"accepted":99})")});
    EXPECT_EQ(failureOfSync(), "服务器尚未确认收集新词，记录已保留");
    EXPECT_EQ(requestCount(kContributionsPath), 2u);
    // The marker stands for the whole outbox, so one confirmed batch out of three must not create
    // it.
    EXPECT_FALSE(fs::exists(folder / "lexicon.sent.constructed_v2.42.json"));

    service.clearRequests();
    // The clock has not moved, so the version check is still being skipped, yet the upload is
    // tried again. It starts over from the first batch, because no record of partial progress is
    // kept.
    run(lexicon->sync());
    const auto posts = service.requestsTo(kContributionsPath);
    ASSERT_EQ(posts.size(), 3u);
    std::vector<std::size_t> sizes;
    for (const auto& post : posts) {
        const Json body = Json::parse(post.body.toStdString());
        sizes.push_back(body.at("items").size());
        std::vector<std::string> keys;
        for (auto it = body.begin(); it != body.end(); ++it) keys.push_back(it.key());
        // For a signed-in user the token says who is sending, and the body carries no device id.
        EXPECT_EQ(keys, (std::vector<std::string>{"privacy_accepted", "project_key", "items"}));
        EXPECT_EQ(post.header("Authorization"), QByteArray::fromStdString("Bearer " + token));
        EXPECT_EQ(post.header("Content-Type"), QByteArray("application/json"));
    }
    EXPECT_EQ(sizes, (std::vector<std::size_t>{100, 100, 50}));
    // Items go out unchanged and in outbox order.
    EXPECT_EQ(Json::parse(posts[0].body.toStdString()).at("items")[0], eligibleOutbox(1)[0]);
    const std::string marker = file("lexicon.sent.constructed_v2.42.json").value();
    // The marker is the fingerprint of the complete list and the address, which is how the next
    // sync recognizes the same set.
    EXPECT_EQ(marker, PublicLexiconService::contributionFingerprint(eligibleOutbox(250), serviceUrl));

    // The same set is not sent twice.
    service.clearRequests();
    run(lexicon->sync());
    EXPECT_EQ(requestCount(kContributionsPath), 0u);
}

TEST_F(PublicLexiconServiceTest, ASignInBetweenBatchesStopsTheUploadQuietly) {
    acceptConsent();
    const std::int64_t anonymous = store.lexiconContributorId(std::nullopt);
    // 150 entries need two batches, so there is a point between them at which the account can
    // change.
    writeFile(base::lexiconOutboxFileName(anonymous), eligibleOutbox(150).dump());
    // Holds back the first reply long enough for the sign-in to happen while the request is under
    // way.
    service.scriptReply(kContributionsPath, {.headDelay = std::chrono::milliseconds(200)});
    bool finished = false;
    std::exception_ptr failure;
    // As a coroutine without captures it gets its references as parameters, which last beyond this
    // statement; the exception is kept for the check below.
    [](PublicLexiconService& lexicon, bool& finished, std::exception_ptr& failure) -> QCoro::Task<> {
        try {
            co_await lexicon.sync();
        } catch (...) {
            failure = std::current_exception();
        }
        finished = true;
    }(*lexicon, finished, failure);
    pumpUntil([&] { return requestCount(kContributionsPath) == 1; });
    // Changes the contributor after the first batch has arrived. The remaining entries belong to
    // the earlier identity, so they must not go out under the new account.
    signIn(7);
    pumpUntil([&] { return finished; });
    ASSERT_TRUE(finished);
    // Stopping for a changed account is not a failure: the sync ends without an exception.
    EXPECT_FALSE(failure);
    const auto posts = service.requestsTo(kContributionsPath);
    ASSERT_EQ(posts.size(), 1u);
    // Signed out: the device id goes along and no Authorization header.
    const Json body = Json::parse(posts[0].body.toStdString());
    EXPECT_EQ(body.at("device_id"), run(store.loadAnonymousDeviceId()));
    EXPECT_FALSE(posts[0].header("Authorization").has_value());
    // The first batch was delivered but the outbox was not completed, so the earlier identity gets
    // no marker.
    EXPECT_FALSE(fs::exists(folder / ("lexicon.sent.constructed_v2." + std::to_string(anonymous) + ".json")));
}

TEST_F(PublicLexiconServiceTest, AnOutboxWrittenByTheInputMethodIsUploaded) {
    acceptConsent();
    signIn(42);
    run(lexicon->sync());  // writes the configuration the input method reads
    engine::ContributionOutbox outbox(folder, engine::ContributionPolicy::record, clock);
    const std::set<std::string> syllables{"bei", "jing"};
    // Goes through the input method's own writer, so the case fails if its file name or entry
    // format no longer fits what the sync reads.
    ASSERT_EQ(outbox.record("北京", {"bei", "jing"}, 3, kNow, syllables), engine::ContributionOutbox::Outcome::appended);

    clock.advanceBy(std::chrono::seconds(1));
    run(lexicon->sync());
    const auto posts = service.requestsTo(kContributionsPath);
    ASSERT_EQ(posts.size(), 1u);
    const Json items = Json::parse(posts[0].body.toStdString()).at("items");
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].at("term"), "北京");
    // The three selections recorded above must arrive unchanged.
    EXPECT_EQ(items[0].at("selection_count"), 3);
}

// --- Mends ---------------------------------------------------------------------

TEST_F(PublicLexiconServiceTest, WithoutAFolderTheRunFailsAndWritesNothingElsewhere) {
    acceptConsent();
    lexicon = makeService(std::nullopt);
    // A missing folder treated as an empty path would put files into the working directory, so
    // that is where the case looks for strays.
    const fs::path cwd = fs::current_path();
    EXPECT_NE(failureOfSync().find("no shared lexicon folder"), std::string::npos);
    EXPECT_TRUE(service.requests().empty());
    EXPECT_FALSE(fs::exists(cwd / "lexicon.config.json"));
    EXPECT_FALSE(fs::exists(cwd / "Library"));
    // Without HOME there is no folder at all (never a relative or root-level one).
    EXPECT_EQ(base::sharedLexiconFolder(std::nullopt, std::nullopt), std::nullopt);
    EXPECT_EQ(base::sharedLexiconFolder(std::nullopt, std::string()), std::nullopt);
    // The first argument, when given, is used as the folder as it stands, even without the second.
    EXPECT_EQ(base::sharedLexiconFolder(std::string("/x"), std::nullopt), fs::path("/x"));
}

TEST_F(PublicLexiconServiceTest, AStatusFileThatIsNoObjectIsReadAsEmptyAndTheNextRunDownloads) {
    acceptConsent();
    for (const char* stored : {"[1,2]", "\"text\"", "not json"}) {
        SCOPED_TRACE(stored);
        clock.advanceBy(std::chrono::seconds(30));
        writeFile("lexicon.status.json", stored);
        // A list, a bare string and broken text all read as an empty object, so callers can look
        // up keys without checking the type first.
        EXPECT_EQ(lexicon->status(), Json::object());
        service.clearRequests();
        run(lexicon->sync());
        // From the second round on a lexicon is already installed, but without a recorded version
        // the sync cannot tell that it is current and downloads it again.
        EXPECT_EQ(requestCount(kPayloadPath), 1u);
        EXPECT_EQ(fileJson("lexicon.status.json").at("version"), "2026.12.1");
    }
    // Keys the service does not know stay, in their place.
    clock.advanceBy(std::chrono::seconds(30));
    writeFile("lexicon.status.json", R"({"note":"kept","version":"2026.12.1","count":3,"server":")" + serviceUrl + "\"}");
    run(lexicon->sync());
    // The unknown key was written first and must still be first, so the status is updated in place
    // and not built anew.
    EXPECT_EQ(fileJson("lexicon.status.json").begin().key(), "note");
}

TEST_F(PublicLexiconServiceTest, ARedirectFailsWithItsStatusAndIsNotFollowed) {
    acceptConsent();
    signIn(42);
    writeFile("lexicon.outbox.42.json", eligibleOutbox(1).dump());
    // If the redirect were followed, the outcome would be that of the other address; the 302 in
    // the message shows that the reply itself was judged.
    service.scriptReply(kVersionPath, {.status = 302, .headers = {{"Location", "http://127.0.0.2:9/steal"}}});
    EXPECT_EQ(failureOfSync(), "词库版本检查失败 (302)");
    clock.advanceBy(std::chrono::seconds(30));
    // Answered at the upload this time; the version check before it gets the normal reply and
    // passes.
    service.scriptReply(kContributionsPath, {.status = 303, .headers = {{"Location", "http://127.0.0.2:9/steal"}}});
    EXPECT_EQ(failureOfSync(), "新词尚未上报成功，记录已保留 (303)");
    // A 307 would have the upload sent again, body and all, to the other place.
    clock.advanceBy(std::chrono::seconds(30));
    service.scriptReply(kContributionsPath, {.status = 307, .headers = {{"Location", "http://127.0.0.2:9/steal"}}});
    EXPECT_EQ(failureOfSync(), "新词尚未上报成功，记录已保留 (307)");
    // Two uploads for three syncs: the failed version check ended the first run before its outbox
    // was sent.
    EXPECT_EQ(requestCount(kContributionsPath), 2u);
}

TEST_F(PublicLexiconServiceTest, PlainHttpGoesOnlyToLoopback) {
    acceptConsent();
    serviceUrl = "http://lexicon.example";
    // The type of the exception is checked, because a failed connection would also throw. Such an
    // address must be refused before any request is made.
    EXPECT_THROW(run(lexicon->sync()), InsecureServiceUrl);
    EXPECT_TRUE(service.requests().empty());
}

TEST_F(PublicLexiconServiceTest, ATokenWithAControlCharacterCountsAsSignedOutAndIsNeverLogged) {
    // The lowest level of interest is switched on before the capture starts, so that debug
    // messages are searched for the token as well.
    base::Logger::instance().setMinimumLevel(base::LogLevel::Debug);
    orvane::testing::LogCapture log;
    acceptConsent();
    // In a header the line break would end the Authorization line and start a second header, which
    // is why the case also looks for X-Injected.
    signIn(42, "secret\r\nX-Injected: 1");
    const std::int64_t anonymous = store.lexiconContributorId(std::nullopt);
    writeFile(base::lexiconOutboxFileName(anonymous), eligibleOutbox(1).dump());
    run(lexicon->sync());
    // The saved session names user 42, but with an unusable token the configuration falls back to
    // the anonymous id, and so does the outbox that is uploaded.
    EXPECT_EQ(fileJson("lexicon.config.json").at("user_id"), anonymous);
    const auto posts = service.requestsTo(kContributionsPath);
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_FALSE(posts[0].header("Authorization").has_value());
    EXPECT_FALSE(posts[0].header("X-Injected").has_value());
    // The device id takes the place of the token, as for any upload while signed out.
    EXPECT_TRUE(Json::parse(posts[0].body.toStdString()).contains("device_id"));
    EXPECT_EQ(log.allMessages().find("secret"), std::string::npos);
}

}  // namespace
}  // namespace orvane::app
