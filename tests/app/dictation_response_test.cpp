/*
 * Checks how a dictation reply is read from JSON and how a text that only says nothing was heard
 * is recognised. The reader fills missing fields with defaults, but a value of the wrong type in a
 * checked field throws instead of being replaced. The usage quota is the more lenient part, as it
 * can come from two places and may be absent. The placeholder check works on plain text: it
 * matches phrases from the start and gives up on anything longer than 160 UTF-16 units.
 */
#include "app/dictation_response.h"
#include "app/no_speech_placeholder.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace orvane::app {
namespace {

using base::Json;

TEST(DictationResponse, EmptyObjectGivesDefaults) {
    const DictationResponse response = DictationResponse::fromJson(Json::object());
    EXPECT_EQ(response.mode, WorkMode::dictate);
    EXPECT_EQ(response.language, "auto");
    EXPECT_EQ(response.appContext, "General");
    EXPECT_EQ(response.provider, "mock");
    EXPECT_TRUE(response.actions.empty());
    EXPECT_EQ(response.usageQuota, std::nullopt);
}

TEST(DictationResponse, ModeAndActions) {
    EXPECT_EQ(DictationResponse::fromJson(Json::parse(R"({"mode": "ask"})")).mode, WorkMode::ask);
    // Mode names are compared with their case, so Translate is unknown and falls back to dictate
    // rather than throwing.
    EXPECT_EQ(DictationResponse::fromJson(Json::parse(R"({"mode": "Translate"})")).mode, WorkMode::dictate);
    // Elements that are not strings are turned into their JSON text, so 3 and 1.0 stay
    // distinguishable. Only the elements are converted: a bare string in place of the list is an
    // error, while null counts as an empty list.
    EXPECT_EQ(DictationResponse::fromJson(Json::parse(R"({"actions": ["copy", 3, 1.0, true]})")).actions,
              (std::vector<std::string>{"copy", "3", "1.0", "true"}));
    EXPECT_TRUE(DictationResponse::fromJson(Json::parse(R"({"actions": null})")).actions.empty());
}

TEST(DictationResponse, QuotaInMetadataWinsOverTopLevel) {
    struct Case {
        const char* json;
        std::optional<std::int64_t> expectedLimit;
    };
    // The quota in metadata is taken as soon as it is not null, and only then is its shape looked
    // at. So null falls back to the top-level 200, but [1] is chosen, turns out not to be an
    // object and gives no quota at all.
    const std::array cases = {
        Case{R"({"metadata": {"usage_quota": {"limit_chars": 100}}, "usage_quota": {"limit_chars": 200}})", 100},
        Case{R"({"metadata": {"usage_quota": null}, "usage_quota": {"limit_chars": 200}})", 200},
        Case{R"({"metadata": "x", "usage_quota": {"limit_chars": 200}})", 200},
        Case{R"({"metadata": {}, "usage_quota": {"limit_chars": 200}})", 200},
        Case{R"({"usage_quota": [1, 2]})", std::nullopt},
        Case{R"({"metadata": {"usage_quota": [1]}, "usage_quota": {"limit_chars": 200}})", std::nullopt},
        Case{R"({})", std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<UsageQuotaStatus> quota = DictationResponse::fromJson(Json::parse(c.json)).usageQuota;
        // The limit is unwrapped into an optional so that a missing quota and a wrong limit both
        // show up in one comparison.
        EXPECT_EQ(quota ? std::optional(quota->limitChars) : std::nullopt, c.expectedLimit) << c.json;
    }
}

TEST(DictationResponse, WrongTypesFailTheParse) {
    // The duration must be a JSON integer: neither 1500.0 nor the string "1500" is converted. A
    // quota that is an object is read strictly, so its mistyped limit_mode fails the whole reply,
    // unlike a quota that is a list.
    for (const char* json : {R"({"raw_transcript": 1})", R"({"output_text": {}})", R"({"actions": "copy"})",
                             R"({"duration_ms": 1500.0})", R"({"duration_ms": "1500"})", R"({"tone": false})",
                             R"({"usage_quota": {"limit_mode": 3}})"}) {
        EXPECT_THROW(DictationResponse::fromJson(Json::parse(json)), base::JsonTypeError) << json;
    }
    // For an optional text such as tone, null means the same as leaving the key out.
    EXPECT_NO_THROW(DictationResponse::fromJson(Json::parse(R"({"duration_ms": 1500, "tone": null})")));
}

TEST(NoSpeechPlaceholder, Detection) {
    struct Case {
        std::string text;
        bool expected;
    };
    const std::string echoPhrase = "请提供您想要转换的口语表达或原始文本";
    std::string longText;  // 181 + 19 = 200 characters
    for (int i = 0; i < 181; ++i) longText += "这";
    // Spaces and punctuation are ignored both around and inside a phrase, but text made of nothing
    // else is no placeholder. Other words in front of the phrase prevent a match, so real speech
    // that merely mentions it is kept.
    const std::array cases = {
        Case{"", false},
        Case{"   ", false},
        Case{"。。。", false},
        Case{echoPhrase + "。", true},
        Case{"请提供您想要转换的，口语表达或原始文本。", true},  // punctuation inside the phrase
        Case{"  好的，我将为你转换为自然流畅的书面语！", true},
        Case{"没有检测到声音。", true},
        Case{"未识别到有效输入", true},
        Case{"我没有检测到声音", false},  // anchored at the start
        Case{"请提供原始文本以便改写", true},
        Case{"请说出你想整理的内容", false},  // the three groups must come in order
        Case{"（没有 检测到 语音）", true},
        Case{"今天天气不错", false},
        Case{longText + echoPhrase, false},  // over 160 UTF-16 units
    };
    for (const Case& c : cases) EXPECT_EQ(looksLikeNoSpeechPlaceholder(c.text), c.expected) << c.text;
}

TEST(NoSpeechPlaceholder, LengthCapCountsUtf16Units) {
    // 160 units is still examined, 161 is not; emoji take two units each.
    const std::string prefix = "没有检测到声音";  // 7 units
    // 7 + 153 gives exactly 160 units, the last length that is examined; one more character makes
    // 161.
    std::string atCap = prefix;
    for (int i = 0; i < 153; ++i) atCap += "啊";
    EXPECT_TRUE(looksLikeNoSpeechPlaceholder(atCap));
    EXPECT_FALSE(looksLikeNoSpeechPlaceholder(atCap + "啊"));

    // One more emoji goes from 159 to 161 units. Counted as characters that would be only 84, far
    // below the cap, so the refusal shows that surrogate pairs count twice.
    std::string emoji = prefix;
    for (int i = 0; i < 76; ++i) emoji += "\U0001F600";  // 7 + 152 = 159 units
    EXPECT_TRUE(looksLikeNoSpeechPlaceholder(emoji));
    EXPECT_FALSE(looksLikeNoSpeechPlaceholder(emoji + "\U0001F600"));
}

TEST(NoSpeechPlaceholder, LongInputStaysCheap) {
    // Far beyond the cap: rejected on length, no pattern run over it.
    const std::string huge(2'000'000, 'a');
    // The text begins with a phrase that matches by itself, so the length alone can make the
    // answer false.
    EXPECT_FALSE(looksLikeNoSpeechPlaceholder("没有检测到声音" + huge));
}

}  // namespace
}  // namespace orvane::app
