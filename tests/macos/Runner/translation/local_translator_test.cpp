// The translator as the library calls it: "translateTextLocally" over the
// shortcut channel, the pair it asks the service for, and its answers.
#include "macos/Runner/translation/macos_local_translator.h"

#include "platform/translation/recording_translation_service.h"
#include "tests/macos/Runner/host_fixture.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orvane::host::testing {
namespace {

using channels::MethodResponse;
using channels::Value;
using channels::ValueMap;
using translation::RecordingTranslationService;
using translation::TranslationError;
using ::testing::IsEmpty;

TEST(TranslationLanguages, DetectsTheFirstScalarOfAKnownScript) {
    // Digits, spaces and punctuation are skipped until a character of a known script turns up:
    // "123 abc 你好" is English because of the "a". Later characters no longer count, so "漢字かな" is
    // Chinese although kana follow. The escaped characters probe the edges of the ranges, such as
    // U+0E7F against U+0E80. "𠀀" and U+2FA1F take four bytes in UTF-8 and only work if whole
    // scalars are decoded.
    const std::pair<std::string, std::optional<std::string>> cases[] = {
        {"สวัสดี", "th"},        {"\u0E7F", "th"},     {"\u0E80", std::nullopt},  // Lao is no class
        {"ひらがな", "ja"},      {"カタカナ", "ja"},   {"\u31F0", "ja"},
        {"안녕하세요", "ko"},    {"\u1100", "ko"},     {"\u3131", "ko"},
        {"你好", "zh"},          {"𠀀", "zh"},          {"\U0002FA1F", "zh"},    {"\u3400", "zh"},
        {"Hello", "en"},         {"12345 !?", std::nullopt}, {"", std::nullopt},
        {"123 abc 你好", "en"},  {"かな漢字", "ja"},   {"漢字かな", "zh"},      {"¡Olé", "en"},
    };
    for (const auto& [text, id] : cases) EXPECT_EQ(MacosLocalTranslator::detectedSourceId(text), id) << text;
}

TEST(TranslationLanguages, NormalisesEveryTargetAliasAndTheRestToAuto) {
    // Only the listed aliases are known. "zh-tw" is not folded into "zh" but treated like an
    // unknown language, the same as "fr" or an empty target.
    const std::pair<std::string, std::string> cases[] = {
        {"zh", "zh"},       {"zh-cn", "zh"},    {"zh-hans", "zh"}, {"chinese", "zh"}, {"中文", "zh"},
        {"en", "en"},       {"english", "en"},  {"ja", "ja"},      {"japanese", "ja"}, {"日语", "ja"},
        {"ko", "ko"},       {"korean", "ko"},   {"韩语", "ko"},    {"th", "th"},      {"thai", "th"},
        {"泰语", "th"},     {"zh-tw", "auto"},  {"", "auto"},      {"auto", "auto"},  {"fr", "auto"},
    };
    for (const auto& [target, id] : cases) EXPECT_EQ(MacosLocalTranslator::normalizeTargetId(target), id) << target;
    // The service has its own code for Chinese, "zh-Hans", while "ko" passes unchanged. An id that
    // names no language, such as "auto", ends up as English.
    EXPECT_EQ(MacosLocalTranslator::language("zh"), "zh-Hans");
    EXPECT_EQ(MacosLocalTranslator::language("ko"), "ko");
    EXPECT_EQ(MacosLocalTranslator::language("auto"), "en");
}

class LocalTranslatorTest : public HostFixture {
protected:
    LocalTranslatorTest() {
        // The translator depends on the system version: this one lets calls through, and a later
        // test lowers it to see them refused.
        systemInfo.versionNumbers = {26, 0, 0};
        HostComponents parts = components.make();
        // The translator has to be swapped in before the parts are moved into the bridge, so that
        // channel calls reach the recording service.
        parts.localTranslator = std::make_unique<MacosLocalTranslator>(systemInfo, service, mainThread);
        bridge = std::make_unique<MacosIntegrationBridge>(link.host(), platform(), std::move(parts));
    }

    // Sends the call and turns the event loop until `count` answers came.
    std::shared_ptr<std::vector<MethodResponse>> translate(ValueMap arguments) {
        // The call returns at once, often with the list still empty. The callback shares ownership
        // of the list, so an answer that arrives late still has a place to go.
        auto answers = std::make_shared<std::vector<MethodResponse>>();
        shortcuts.invokeMethod(std::string(sc::TranslateTextLocally::kName), std::move(arguments),
                               [answers](MethodResponse response) { answers->push_back(std::move(response)); });
        return answers;
    }
    static void waitFor(const std::shared_ptr<std::vector<MethodResponse>>& answers, std::size_t count) {
        // After five seconds the wait gives up without failing by itself; the caller's check of
        // the count then reports the missing answer.
        const QDeadlineTimer deadline(5000);
        while (answers->size() < count && !deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        // One more delivery after the expected count, so that a surplus answer is already in the
        // list when the caller checks its size.
        deliverQueuedEvents();
    }
    ValueMap translated(ValueMap arguments) {
        const auto answers = translate(std::move(arguments));
        waitFor(answers, 1);
        EXPECT_EQ(answers->size(), 1u);
        // A missing or failed answer becomes an empty map, which then differs from what the caller
        // expects. The check above cannot be an ASSERT, because this function returns a value.
        if (answers->size() != 1 || !answers->front().isSuccess()) return {};
        const Value* value = answers->front().value();
        return value != nullptr && value->asMap() != nullptr ? *value->asMap() : ValueMap{};
    }

    RecordingTranslationService service;
};

TEST_F(LocalTranslatorTest, ChoosesThePairFromTheTextAndTheTarget) {
    struct Case {
        std::string text;
        std::string target;
        RecordingTranslationService::Request request;
        std::string language;
    };
    // With an automatic target, English goes to Chinese and everything else is sent as Chinese to
    // English, even "2024" or Japanese kana. A named target keeps the detected source, as in
    // Korean to Japanese. If source and target would be the same, the source is replaced: Chinese
    // to Chinese asks for "en" to "zh-Hans", English to English for "zh-Hans" to "en". Case and
    // surrounding blanks of the target do not matter, so " zh-TW " counts as automatic.
    const Case cases[] = {
        {"Hello there", "auto", {"Hello there", "en", "zh-Hans"}, "zh"},
        {"你好", "auto", {"你好", "zh-Hans", "en"}, "en"},
        {"2024", "auto", {"2024", "zh-Hans", "en"}, "en"},
        {"こんにちは", "auto", {"こんにちは", "zh-Hans", "en"}, "en"},
        {"你好", "English", {"你好", "zh-Hans", "en"}, "en"},
        {"你好", "中文", {"你好", "en", "zh-Hans"}, "zh"},
        {"안녕", "ja", {"안녕", "ko", "ja"}, "ja"},
        {"你好", " zh-TW ", {"你好", "zh-Hans", "en"}, "en"},
        {"hello", "EN", {"hello", "zh-Hans", "en"}, "en"},
        {"  hello\n", "thai", {"hello", "en", "th"}, "th"},
    };
    std::size_t index = 0;
    for (const Case& c : cases) {
        const ValueMap answer = translated({{"text", c.text}, {"target", c.target}});
        // Each call must reach the service exactly once. This has to be an ASSERT, since the next
        // line reads the request at that index.
        ASSERT_EQ(service.requests().size(), index + 1) << c.text << " → " << c.target;
        EXPECT_EQ(service.requests()[index], c.request) << c.text << " → " << c.target;
        // The expected text is built from the request, not from the input, as the service receives
        // it trimmed: "  hello\n" comes back as "hello (translated)". The language is the short id
        // "zh", not the service's "zh-Hans".
        EXPECT_EQ(answer, (ValueMap{{"translated", true},
                                    {"text", c.request.text + " (translated)"},
                                    {"provider", "macos-system-translation"},
                                    {"language", c.language}}));
        ++index;
    }
    // Without a target the default is automatic.
    EXPECT_EQ(translated({{"text", "Hi"}}).get("language"), Value("zh"));
}

TEST_F(LocalTranslatorTest, RefusesBlankTextAndOldSystemsAtOnce) {
    const auto blank = translate({{"text", " \n\t "}, {"target", "en"}});
    const auto missing = translate({});
    // Delivering the queued events once is enough here, without waiting for a worker, because a
    // refusal is answered without asking the service.
    deliverQueuedEvents();
    ASSERT_EQ(blank->size(), 1u);
    // A refusal is a successful method response with "translated" set to false and a message, not
    // a channel error, so callers have to look at that flag.
    EXPECT_EQ(blank->front(), MethodResponse::success(ValueMap{{"translated", false}, {"message", "没有可翻译的文字"}}));
    ASSERT_EQ(missing->size(), 1u);
    EXPECT_EQ(missing->front(), MethodResponse::success(ValueMap{{"translated", false}, {"message", "没有可翻译的文字"}}));

    // The version is changed after the translator was built and still takes effect, so it must be
    // read on each call and not stored at construction.
    systemInfo.versionNumbers = {15, 7, 0};
    const auto old = translate({{"text", "你好"}});
    deliverQueuedEvents();
    ASSERT_EQ(old->size(), 1u);
    EXPECT_EQ(old->front(), MethodResponse::success(ValueMap{{"translated", false}, {"message", "本地翻译暂不可用"}}));
    // None of the three refused calls may have reached the service.
    EXPECT_THAT(service.requests(), IsEmpty());
}

TEST_F(LocalTranslatorTest, AnswersEmptyTranslationsAndServiceErrors) {
    // Answers are scripted by the source text. A translation of blanks only is trimmed to an empty
    // text and marked as not translated, yet it keeps the provider and the language.
    service.script("空", std::string(" \n "));
    service.script("坏", TranslationError{"所需语言尚未下载"});
    EXPECT_EQ(translated({{"text", "空"}}), (ValueMap{{"translated", false},
                                                     {"text", ""},
                                                     {"provider", "macos-system-translation"},
                                                     {"language", "en"}}));
    // An error of the service carries its message alone, without text, provider or language.
    EXPECT_EQ(translated({{"text", "坏"}}), (ValueMap{{"translated", false}, {"message", "所需语言尚未下载"}}));
}

TEST_F(LocalTranslatorTest, CompletesOnTheMainThreadOnceAndEachCallAnswersItsOwn) {
    // Straight at the translator: where and how often the completion runs.
    MacosLocalTranslator translator(systemInfo, service, mainThread);
    // One entry for each completion: the value tells whether it ran on the main thread, and the
    // size how often it ran.
    std::vector<bool> onMainThread;
    translator.translate({{"text", "one"}}, [&onMainThread](ValueMap) {
        onMainThread.push_back(QThread::currentThread() == QCoreApplication::instance()->thread());
    });
    const QDeadlineTimer deadline(5000);
    while (onMainThread.empty() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    // Gives a second completion the chance to arrive before the list is compared.
    deliverQueuedEvents();
    EXPECT_EQ(onMainThread, std::vector<bool>{true});
    // The count is checked first because the next line reads the first entry. The service records
    // the thread it answers on, which must differ from the one that runs this test.
    ASSERT_EQ(service.completionThreads().size(), 1u);
    EXPECT_NE(service.completionThreads().front(), std::this_thread::get_id()) << "the work ran off the main thread";

    // Two calls in flight; the later one is answered first.
    service.holdAnswers();
    const auto first = translate({{"text", "first"}});
    const auto second = translate({{"text", "second"}});
    // While the answers are held, delivering events must not complete either call.
    deliverQueuedEvents();
    EXPECT_THAT(*first, IsEmpty());
    EXPECT_THAT(*second, IsEmpty());
    service.release(2);
    waitFor(second, 1);
    ASSERT_EQ(second->size(), 1u);
    EXPECT_EQ(second->front().value()->asMap()->get("text"), Value("second (translated)"));
    // The earlier call is still open after the later one was answered, so answers neither wait for
    // their turn nor land in the wrong callback.
    EXPECT_THAT(*first, IsEmpty());
    service.release(1);
    waitFor(first, 1);
    ASSERT_EQ(first->size(), 1u);
    EXPECT_EQ(first->front().value()->asMap()->get("text"), Value("first (translated)"));
    // Releasing the first call must not answer the second one again.
    EXPECT_EQ(second->size(), 1u);
}

}  // namespace
}  // namespace orvane::host::testing
