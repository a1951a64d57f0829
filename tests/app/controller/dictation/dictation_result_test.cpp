// Where a shortcut dictation's result goes and what it leaves behind: the
// text the service sent (placeholders, emoji), the history entry, and the
// host's answers to the insertion (inserted, no application, no trust).
#include "tests/app/controller/dictation_scenario.h"

namespace orvane::app::testing {
namespace {

using namespace std::chrono_literals;
using ::testing::HasSubstr;
using ::testing::Not;

// As output_text alone this sentence is replaced by the raw transcript; in both fields the
// dictation counts as not heard, and nothing is inserted or saved.
const std::string kPlaceholder = "请提供您想要转换的口语表达或原始文本。";

// One row of the table: the test body runs beforeLaunch, scripts finalEvent, dictates, then calls
// check. A row leaves out a step with nullptr or nullopt, but check is called without a test and
// must be set.
struct ResultCase {
    const char* name;
    std::optional<base::Json> finalEvent;  // none: the service's own transcript
    std::function<void(DictationRoadTest&)> beforeLaunch;
    // Goes to the finishing press alone; the starting press uses the default whatever the row
    // says.
    bool appRemembered = true;  // the host still knows the application at the finish
    std::function<void(DictationRoadTest&)> check;
};

// GoogleTest finds this by argument-dependent lookup; without it a failing row would be printed as
// raw bytes.
void PrintTo(const ResultCase& c, std::ostream* out) { *out << c.name; }

class DictationResultTest : public DictationRoadTest, public ::testing::WithParamInterface<ResultCase> {};

base::Json finalWith(const std::string& raw, const std::string& output) {
    return {{"type", "final"}, {"raw_transcript", raw}, {"output_text", output}};
}

TEST_P(DictationResultTest, GoesWhereTheHostsAnswerSends) {
    const ResultCase& c = GetParam();
    prepareSignedIn();
    // Runs before launch so that what a row stores is there when the app loads its history.
    if (c.beforeLaunch) c.beforeLaunch(*this);
    if (c.finalEvent) {
        // A standby session would be taken by this dictation and could answer from the default
        // script, so its opening is made to fail and the dictation opens the scripted stream
        // itself.
        failTheStandbyOpening();
        service.scriptStream(
            {.afterFinish = std::vector{tools::StreamStep::send(*c.finalEvent), tools::StreamStep::close()}});
    }
    launch();
    const auto start = pressShortcut();
    waitForReply(start, "the start");
    ASSERT_TRUE(state().dictation.recording()) << state().voicePrompt;
    // Outlasts the microphone fixture, whose length the road test finds stored as 1200 ms, so the
    // service hears all of it.
    advance(1300ms, 100ms);
    waitForReply(pressShortcut(c.appRemembered), "the finish");
    // A check may read the state or the last overlay, so both must have left processing first.
    waitFor([&] { return !state().dictation.processing() && lastOverlay()["state"] != "processing"; }, "the result");
    settle();
    c.check(*this);
    EXPECT_FALSE(state().dictation.recordingForTargetInput());
}

INSTANTIATE_TEST_SUITE_P(
    Results, DictationResultTest,
    ::testing::Values(
        ResultCase{"placeholder_output_gives_the_raw_transcript", finalWith(kTranscript, kPlaceholder), nullptr, true,
                   [](DictationRoadTest& t) {
                       EXPECT_THAT(t.host->insertedTexts, ::testing::ElementsAre(kTranscript));
                       ASSERT_EQ(t.state().history.size(), 1u);
                       EXPECT_EQ(t.state().history.front().outputText, kTranscript);
                       // The text went to the host, so the app's own output field stays empty.
                       EXPECT_EQ(t.state().outputTextController.text().toStdString(), "");
                   }},
        ResultCase{"two_placeholders_are_no_speech", finalWith(kPlaceholder, " " + kPlaceholder), nullptr, true,
                   [](DictationRoadTest& t) {
                       // The output carries a leading space, so this row fails if the placeholder
                       // is recognised by exact comparison alone.
                       EXPECT_TRUE(t.host->insertedTexts.empty());
                       EXPECT_EQ(t.lastOverlay()["state"], "error");
                       EXPECT_EQ(t.lastOverlay()["subtitle"], "没听清，请再说一次");
                       EXPECT_EQ(t.state().voicePrompt, "没听清，请再说一次");
                       EXPECT_TRUE(t.state().voicePromptIsError);
                       EXPECT_TRUE(t.state().history.empty());
                       // Reads the store as well, since an entry written but missing from the
                       // state would pass the check above.
                       EXPECT_TRUE(t.run(t.store->loadHistory()).empty()) << "nothing saved";
                   }},
        // Code points, not UTF-16 units or bytes: the emoji counts once.
        ResultCase{"emoji_counted_as_one_character", finalWith("好的👍", "好的👍"), nullptr, true,
                   [](DictationRoadTest& t) {
                       EXPECT_THAT(t.host->insertedTexts, ::testing::ElementsAre("好的👍"));
                       ASSERT_EQ(t.state().history.size(), 1u);
                       // 好, 的 and 👍 make 3 code points; UTF-16 would give 4 and UTF-8 10.
                       EXPECT_EQ(t.state().history.front().sourceTextChars, 3);
                       EXPECT_EQ(t.lastOverlay()["subtitle"], "语音整理已完成");
                   }},
        ResultCase{"history_keeps_the_newest_80", std::nullopt,
                   [](DictationRoadTest& t) {
                       std::vector<DictationHistory> old;
                       for (int i = 0; i < 80; ++i) {
                           DictationHistory entry;
                           entry.id = "old-" + std::to_string(i);
                           // All 80 entries share one time, so the expected order among them comes
                           // from their place in the list, with old-0 as the newest.
                           entry.createdAt = t.clock.now();
                           entry.outputText = "旧文本" + std::to_string(i);
                           old.push_back(entry);
                       }
                       t.run(t.store->saveHistory(old));
                   },
                   true,
                   [](DictationRoadTest& t) {
                       // The new entry goes in front and makes 81, so one falls off the end: index
                       // 0 is the new one, old-0 moves to 1, old-78 ends at 79 and old-79 is gone.
                       const std::vector<DictationHistory> stored = t.run(t.store->loadHistory());
                       ASSERT_EQ(stored.size(), 80u);
                       EXPECT_EQ(stored.front().outputText, kTranscript);
                       EXPECT_EQ(stored[1].id, "old-0");
                       EXPECT_EQ(stored.back().id, "old-78") << "the oldest went";
                       EXPECT_EQ(t.state().history, stored);
                   }},
        // The host answers without "requiresAccessibility": nothing goes to
        // the clipboard, the message is logged and the copy overlay offers the text.
        ResultCase{"no_application_remembered_offers_the_text", std::nullopt, nullptr, false,
                   [](DictationRoadTest& t) {
                       EXPECT_TRUE(t.host->insertedTexts.empty());
                       EXPECT_EQ(t.lastOverlay()["state"], "text");
                       EXPECT_EQ(t.lastOverlay()["title"], "未上屏");
                       EXPECT_EQ(t.lastOverlay()["subtitle"], "未检测到可上屏输入框，请点击复制");
                       EXPECT_EQ(t.lastOverlay()["text"], kTranscript);
                       EXPECT_EQ(t.lastOverlay()["copyEnabled"], true);
                       EXPECT_EQ(t.state().voicePrompt, "未检测到可上屏输入框，请点击复制");
                       EXPECT_FALSE(t.state().voicePromptIsError);
                       EXPECT_TRUE(t.clipboard.items().empty()) << "the clipboard is left alone";
                       // An empty clipboard could also mean written and cleared again; a change
                       // count of 0 rules that out.
                       EXPECT_EQ(t.clipboard.changeCount(), 0);
                       EXPECT_THAT(t.logs.allMessages(),
                                   HasSubstr("macos external insert skipped: 当前没有外部输入框处于焦点"));
                       ASSERT_EQ(t.state().history.size(), 1u) << "the result is kept all the same";
                   }}),
    [](const auto& info) { return std::string(info.param.name); });

// Without accessibility trust the text goes to the clipboard each time; the
// first time in a run the reminder shows, later the copy overlay.
TEST_F(DictationRoadTest, MissingAccessibilityCopiesTheResultAndRemindsOnlyOnce) {
    startSignedIn();
    // Withdrawn after startup, so the app has to notice it at the press rather than at launch.
    host->accessibilityGranted = false;
    recorder->script.source = audio::PcmSource::sine(440, 0.3, 10s);
    struct Expected {
        std::string prompt;
        std::string overlayState;
        std::string overlayTitle;
    };
    const std::vector<Expected> rounds{
        {"首次使用快捷键自动上屏需要开启辅助功能，请点击复制", "permission", "需要辅助功能权限"},
        {"未开启辅助功能，请点击复制", "text", "未上屏"},
    };
    // Both rounds run in the same app, which is how the second gets the later wording: the
    // reminder already shown is remembered between them.
    for (std::size_t round = 0; round < rounds.size(); ++round) {
        SCOPED_TRACE("dictation " + std::to_string(round + 1));
        // The user copies something else between the dictations.
        clipboard.simulateExternalCopyText("别处复制的 " + std::to_string(round));
        const auto start = pressShortcut();
        waitForReply(start, "the start");
        ASSERT_TRUE(state().dictation.recording());
        EXPECT_TRUE(state().shortcutAccessibilityMissing);
        advance(600ms, 100ms);
        EXPECT_EQ(lastOverlay()["subtitle"], "未开启辅助功能，识别后会先复制到剪贴板");
        EXPECT_EQ(lastOverlay()["action"], "openAccessibilitySettings");
        waitForReply(pressShortcut(), "the finish");
        waitFor([&] { return !state().dictation.processing() && lastOverlay()["state"] == rounds[round].overlayState; },
                "the result");
        EXPECT_EQ(state().voicePrompt, rounds[round].prompt);
        EXPECT_EQ(lastOverlay()["title"], rounds[round].overlayTitle);
        EXPECT_EQ(clipboard.string(pasteboard::kPlainTextType), kTranscript);
        EXPECT_EQ(clipboard.items().size(), 1u) << "the transcript replaced what was there";
        EXPECT_TRUE(host->insertedTexts.empty());
        // A done overlay hides after 1400 ms; waiting 1500 ms shows that these two stay.
        advance(1500ms, 100ms);
        EXPECT_EQ(lastOverlay()["state"], rounds[round].overlayState) << "it stays until the next state";
    }
    EXPECT_TRUE(lastOverlay()["text"] == kTranscript);
    EXPECT_EQ(lastOverlay()["copyEnabled"], true);
    EXPECT_THAT(logs.allMessages(), Not(HasSubstr("macos external insert skipped")));
}

// A recording of a few samples lasts 0 ms, which is stored as no duration.
TEST_F(DictationRoadTest, ARecordingOfNoMeasurableLengthIsStoredWithoutADuration) {
    startSignedIn();
    // 16 bytes are 8 samples of 16 bits, 0.5 ms at 16 kHz, which comes to 0 whole milliseconds.
    // The bytes are not zero, so the recording is not digital silence.
    recorder->script.source.samples = QByteArray(16, '\x10');
    dictate();
    waitFor([&] { return !host->insertedTexts.empty() && !state().dictation.processing(); }, "the insertion");
    ASSERT_EQ(state().history.size(), 1u);
    EXPECT_FALSE(state().history.front().audioDurationMs.has_value());
    // The same must hold after a trip through the store, where a missing value could come back as
    // 0.
    EXPECT_FALSE(run(store->loadHistory()).front().audioDurationMs.has_value());
}

}  // namespace
}  // namespace orvane::app::testing
