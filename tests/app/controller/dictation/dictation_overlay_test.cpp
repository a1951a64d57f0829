// The voice panel as the host receives it during a dictation: whole maps per
// state, the first 600 ms, the shortcut hint, notices, the silence reminder
// and the level computed from the microphone's PCM.
#include "app/macos_voice_shortcut_config.h"
#include "tests/app/controller/dictation_scenario.h"

namespace orvane::app::testing {
namespace {

using namespace std::chrono_literals;

// In the order the panel's map is expected to carry its keys. keysOf() returns a vector and the
// test compares vectors, so a missing, an added or a moved key fails alike.
const std::vector<std::string> kOverlayKeys{"visible", "state",  "title",          "subtitle",   "text",
                                            "copyEnabled", "seconds", "level",     "actionLabel", "action",
                                            "microphoneLabel", "microphone", "notice"};

std::vector<std::string> keysOf(const base::Json& map) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : map.items()) keys.push_back(key);
    return keys;
}

// The earliest map with this state. With no match it returns a null Json, which equals none of the
// expected maps, so a state that was never sent fails the comparison and prints as null.
base::Json firstOfState(const std::vector<base::Json>& maps, const std::string& state) {
    for (const base::Json& map : maps)
        if (map["state"] == state) return map;
    return {};
}

TEST_F(DictationRoadTest, EveryStateOfADictationSendsTheWholeMap) {
    startSignedIn();
    // Panels sent during the launch are counted here and cut off below, so the checks see the
    // dictation's own maps.
    const std::size_t before = overlays().size();
    dictate();
    // Both conditions are needed: the text reaches the host while the dictation may still be
    // processing. The 1500 ms after it give the "done" panel time to give way to "hidden", which
    // is checked last.
    waitFor([&] { return !host->insertedTexts.empty() && !state().dictation.processing(); }, "the result");
    advance(1500ms, 100ms);
    const std::vector<base::Json> sent = overlays();
    const std::vector<base::Json> all(sent.begin() + std::ptrdiff_t(before), sent.end());
    ASSERT_FALSE(all.empty());
    // The key check runs over each map sent, repeats included, while expectMap() looks at the
    // first map of a state.
    for (const base::Json& map : all) EXPECT_EQ(keysOf(map), kOverlayKeys) << map.dump();

    const auto expectMap = [&](const std::string& state, const base::Json& expected) {
        const base::Json sent = firstOfState(all, state);
        EXPECT_EQ(sent, expected) << "sent: " << sent.dump();
    };
    // Null and "" are different values in these comparisons. While starting, microphoneLabel,
    // microphone and notice are empty strings; from processing on, microphoneLabel and notice are
    // null and microphone holds the default device's name.
    expectMap("starting", {{"visible", true},       {"state", "starting"},       {"title", "语音输入"},
                           {"subtitle", "Esc 取消"}, {"text", nullptr},           {"copyEnabled", false},
                           {"seconds", 0},          {"level", 0.0},              {"actionLabel", nullptr},
                           {"action", nullptr},     {"microphoneLabel", ""},     {"microphone", ""},
                           {"notice", ""}});
    expectMap("processing", {{"visible", true},
                             {"state", "processing"},
                             {"title", "正在整理"},
                             {"subtitle", "正在识别语音并整理文字"},
                             {"text", nullptr},
                             {"copyEnabled", false},
                             {"seconds", 0},
                             {"level", 0.0},
                             {"actionLabel", nullptr},
                             {"action", nullptr},
                             {"microphoneLabel", nullptr},
                             {"microphone", "系统默认麦克风"},
                             {"notice", nullptr}});
    expectMap("done", {{"visible", true},        {"state", "done"},           {"title", "语音整理完成"},
                       {"subtitle", "语音整理已完成"}, {"text", nullptr},           {"copyEnabled", false},
                       {"seconds", 0},           {"level", 0.0},              {"actionLabel", nullptr},
                       {"action", nullptr},      {"microphoneLabel", nullptr}, {"microphone", "系统默认麦克风"},
                       {"notice", nullptr}});
    // A hidden panel still sends the whole map: its texts go back to empty, but microphone keeps
    // the name it had in "processing" and "done".
    expectMap("hidden", {{"visible", false},     {"state", "hidden"},         {"title", ""},
                         {"subtitle", ""},        {"text", nullptr},           {"copyEnabled", false},
                         {"seconds", 0},          {"level", 0.0},              {"actionLabel", nullptr},
                         {"action", nullptr},     {"microphoneLabel", nullptr}, {"microphone", "系统默认麦克风"},
                         {"notice", nullptr}});
    // Checked field by field rather than as a whole, because level follows the microphone's audio.
    // Here microphoneLabel is the real device's name, where the processing map has null.
    const base::Json recording = firstOfState(all, "recording");
    EXPECT_EQ(recording["title"], "正在听写");
    EXPECT_EQ(recording["subtitle"], "再次按 ⌃⌥ Space 结束录音");
    EXPECT_EQ(recording["microphoneLabel"], "MacBook Pro 麦克风");
    EXPECT_TRUE(recording["text"].is_null());
    EXPECT_TRUE(recording["action"].is_null());
}

// Until 600 ms after the press the panel says only "语音输入" / "Esc 取消",
// although the microphone runs and audio arrives; then the progress shows.
TEST_F(DictationRoadTest, TheFirst600MillisecondsShowOnlyTheEscapeHint) {
    // With the standby connection failed, the dictation opens its own, and that one plays the
    // script below with its delayed "ready".
    failTheStandbyOpening();
    service.scriptStream({.afterStart = std::vector{tools::StreamStep::pause(1500ms),
                                                   tools::StreamStep::send({{"type", "ready"}})}});
    startSignedIn();
    const std::size_t before = overlays().size();
    // Taken before the press, so the 600 ms check further down measures from the press and not
    // from the microphone's start.
    const base::SteadyTime pressedAt = clock.steadyNow();
    // The reply is kept and not awaited: the start is answered after the service's "ready", and
    // the test has to look at the panel before that.
    const auto start = pressShortcut();
    waitFor([&] { return state().dictation.recording(); }, "the microphone");
    advance(400ms, 100ms);
    // These two pin the situation under test. Without audio, or with the service already ready,
    // the panel could show the short hint for another reason.
    ASSERT_TRUE(state().dictation.streamAudioReceived());
    ASSERT_FALSE(state().dictation.streamServiceReady()) << "the service still holds its ready";
    const std::vector<base::Json> sent = overlays();
    std::size_t early = 0;
    for (std::size_t i = before; i < sent.size(); ++i) {
        EXPECT_EQ(sent[i]["title"], "语音输入");
        EXPECT_EQ(sent[i]["subtitle"], "Esc 取消");
        ++early;
    }
    // The lower bound keeps the loop above from passing on an empty range.
    EXPECT_GE(early, 3u) << "the press, the microphone and the first audio each sent the panel";
    // 400 ms + 300 ms makes at least 700 ms since the press, so the hint's 600 ms are over while
    // "ready" is still held.
    advance(300ms, 100ms);
    EXPECT_GE(clock.steadyNow() - pressedAt, 600ms);
    // The panel's state is not the dictation's phase: recording() has been true since the
    // microphone started, yet the panel stays on "starting" until the service is ready.
    EXPECT_EQ(lastOverlay()["state"], "starting");
    EXPECT_EQ(lastOverlay()["title"], "正在连接识别服务");
    EXPECT_EQ(lastOverlay()["subtitle"], "已经开始收音，正在连接识别服务");
    waitForReply(start, "the ready");
    settle();
    EXPECT_EQ(lastOverlay()["state"], "recording");
}

// One row of the label table. An empty `stored` saves nothing, so the preset's label is expected.
// `name` becomes part of the test's name, so it must be unique and hold only letters, digits and
// underscores.
struct ShortcutLabelCase {
    const char* name;
    std::optional<MacosVoiceShortcutConfig> stored;
    std::string hint;
};

// GoogleTest finds this by argument lookup and prints the row's name in failures instead of its
// raw bytes.
void PrintTo(const ShortcutLabelCase& c, std::ostream* out) { *out << c.name; }

class ShortcutHintTest : public DictationRoadTest, public ::testing::WithParamInterface<ShortcutLabelCase> {};

TEST_P(ShortcutHintTest, TheRecordingPanelNamesTheFirstShortcut) {
    // Preparing and launching are separate steps so that the shortcut is in the store before the
    // application starts.
    prepareSignedIn();
    if (GetParam().stored)
        run(store->saveMacosVoiceShortcutConfigsJson(MacosVoiceShortcutConfig::listToStorageJson({*GetParam().stored})));
    launch();
    waitForReply(pressShortcut(), "the start");
    // Past the first 600 ms, during which the subtitle would be the Esc hint and not the
    // shortcut's.
    advance(700ms, 100ms);
    EXPECT_EQ(lastOverlay()["state"], "recording");
    EXPECT_EQ(lastOverlay()["subtitle"], GetParam().hint);
}

// The label is what the hint shows: "⌘⇧ D" here becomes "再次按 ⌘⇧ D 结束录音". The expected text in the
// table repeats it, so change both together.
MacosVoiceShortcutConfig customShortcut() {
    MacosVoiceShortcutConfig config;
    config.id = "custom_1";
    config.label = "⌘⇧ D";
    config.keyCode = 2;
    config.modifiers = 0x100000 | 0x20000;
    config.custom = true;
    return config;
}

INSTANTIATE_TEST_SUITE_P(Labels, ShortcutHintTest,
                         ::testing::Values(ShortcutLabelCase{"none_stored_names_the_preset", std::nullopt,
                                                             "再次按 ⌃⌥ Space 结束录音"},
                                           ShortcutLabelCase{"a_stored_one_names_itself", customShortcut(),
                                                             "再次按 ⌘⇧ D 结束录音"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Two microphone changes 2 s apart: the second notice replaces the first and
// is shown its own 4200 ms.
TEST_F(DictationRoadTest, ASecondNoticeReplacesTheFirstAndRestartsItsTime) {
    const audio::AudioInputDevice builtIn{"BuiltInMicrophoneDevice", "MacBook Pro 麦克风"};
    const audio::AudioInputDevice usb{"UsbMicrophoneDevice", "USB 麦克风"};
    // The host knows both devices from the beginning; later steps change only the recorder's list,
    // which is what triggers a notice.
    host->deviceUids = {builtIn.id, usb.id};
    startSignedIn();
    // 20 s of sound outlast the test: two searches of at most 3 s each and 4.3 s after the second
    // notice come to about 10.3 s.
    recorder->script.source = audio::PcmSource::sine(440, 0.3, 20s);
    waitForReply(pressShortcut(), "the start");
    // Steps 100 ms at a time, at most 30 times, until the panel shows the notice. The time
    // returned is therefore up to about one step later than the moment the notice was set.
    const auto advanceUntilNotice = [&](const std::string& notice) {
        for (int step = 0; step < 30 && lastOverlay()["notice"] != notice; ++step) advance(100ms, 100ms);
        EXPECT_EQ(lastOverlay()["notice"], notice);
        return clock.steadyNow();
    };
    recorder->script.devices = {usb};
    advanceUntilNotice("麦克风已切换到 USB 麦克风");
    recorder->script.devices = {builtIn};
    const base::SteadyTime second = advanceUntilNotice("麦克风已切换到 MacBook Pro 麦克风");
    // The first notice began about 2 s earlier, so its 4200 ms would have ended roughly 2200 ms
    // into this wait. A text still shown after 4000 ms proves the time was restarted.
    advance(4000ms, 100ms);
    EXPECT_EQ(state().dictation.macosOverlayNotice(), "麦克风已切换到 MacBook Pro 麦克风")
        << "the first one's clock no longer runs";
    EXPECT_EQ(lastOverlay()["notice"], "麦克风已切换到 MacBook Pro 麦克风");
    // 4300 ms after the second notice was seen: its 4200 ms and one more step.
    advance(second + 4300ms - clock.steadyNow(), 100ms);
    EXPECT_EQ(state().dictation.macosOverlayNotice(), "");
    EXPECT_EQ(lastOverlay()["notice"], "") << "the panel was refreshed without it";
    // Switching devices and clearing the notice leave the dictation running.
    EXPECT_TRUE(state().dictation.recording());
}

// The reminder after 5 s of silence gives way to the first transcript.
TEST_F(DictationRoadTest, ATranscriptEndsTheSilenceReminder) {
    failTheStandbyOpening();
    // The partial has to be still held back when the test clock has moved 5600 ms; the ASSERT on
    // the empty result text below stops the test if it was not.
    service.scriptStream({.afterStart = std::vector{tools::StreamStep::send({{"type", "ready"}}),
                                                   tools::StreamStep::pause(1500ms),
                                                   tools::StreamStep::send({{"type", "partial"}, {"text", "好的👍"}})}});
    startSignedIn();
    // 10 s of silence cover the 5.6 s before the transcript and the 1 s after it, so no sound can
    // be what ends the reminder.
    recorder->script.source = audio::PcmSource::silence(10s);
    waitForReply(pressShortcut(), "the start");
    // 600 ms beyond the 5 s limit.
    advance(5600ms, 100ms);
    ASSERT_TRUE(state().voiceResultText.empty()) << "the transcript came too early for this test";
    EXPECT_TRUE(state().dictation.macosSilenceReminderActive());
    EXPECT_EQ(lastOverlay()["subtitle"], "5 秒内没听到明显声音，请检查麦克风");
    EXPECT_EQ(lastOverlay()["actionLabel"], "选择麦克风");
    // The panel follows the state on a later turn: wait for the panel, not only the state.
    waitFor([&] { return state().voiceResultText == "好的👍" && lastOverlay()["text"] == "好的👍"; }, "the transcript");
    EXPECT_EQ(lastOverlay()["subtitle"], "正在实时识别");
    // One more silent second, in which the reminder could come back; the transcript must keep it
    // away although the level stays at zero.
    advance(1000ms, 100ms);
    EXPECT_FALSE(state().dictation.macosSilenceReminderActive());
    EXPECT_EQ(lastOverlay()["state"], "recording");
    EXPECT_EQ(lastOverlay()["subtitle"], "正在实时识别");
    EXPECT_EQ(lastOverlay()["text"], "好的👍");
    EXPECT_TRUE(lastOverlay()["action"].is_null());
    EXPECT_DOUBLE_EQ(state().dictation.audioLevel(), 0.0) << "still silent";
}

// The level of one chunk, in the order the microphone might send them; each
// chunk comes 100 ms after the previous, so each may publish.
TEST_F(DictationRoadTest, ThePcmLevelFollowsEachChunk) {
    // No shortcut is pressed: the chunks go straight into the recording's observer, so no
    // microphone audio mixes with them.
    startSignedIn();
    controller::DictationRecording& recording = home->dictation().recording;
    struct Chunk {
        const char* name;
        QByteArray bytes;
        double level;
        bool audible;  // counts as sound for the silence reminder
    };
    // The level is (dBFS + 60) / 60 of the chunk's RMS. A sine's RMS is its amplitude / √2, so 0.3
    // gives about -13.5 dBFS and 0.776; the last two rows multiply by √2 to hit -55 and -56
    // exactly. Those two bracket the audible limit: 5/60 counts as sound, 4/60 does not. The order
    // matters, since the single byte holds no whole sample and must keep the 1.0 of the row before
    // it.
    const std::vector<Chunk> chunks{
        {"full scale", audio::PcmSource::fullScale(100ms).samples, 1.0, true},
        {"one byte changes nothing", QByteArray(1, '\x7f'), 1.0, false},
        {"digital silence", audio::PcmSource::silence(100ms).samples, 0.0, false},
        {"the lowest sample alone", QByteArray("\x00\x80", 2), 1.0, true},
        {"a trailing odd byte is skipped", QByteArray("\x00\x00\x7f", 3), 0.0, false},
        {"a sine at 0.3", audio::PcmSource::sine(440, 0.3, 100ms).samples, (20 * std::log10(0.3 / std::sqrt(2.0)) + 60) / 60,
         true},
        {"at -55 dBFS", audio::PcmSource::sine(440, std::pow(10.0, -55.0 / 20) * std::sqrt(2.0), 100ms).samples,
         5.0 / 60, true},
        {"at -56 dBFS", audio::PcmSource::sine(440, std::pow(10.0, -56.0 / 20) * std::sqrt(2.0), 100ms).samples,
         4.0 / 60, false},
    };
    for (const Chunk& chunk : chunks) {
        // Besides letting the level publish, the step gives an audible chunk a new time; with an
        // unchanged clock lastAudibleAt() would compare equal.
        advance(100ms, 100ms);
        const std::optional<base::Instant> audibleBefore = state().dictation.lastAudibleAt();
        recording.observeDesktopPcm16Audio(chunk.bytes);
        settle(5ms);
        // The tolerance absorbs the rounding to 16-bit samples and is far below the 1/60 between
        // the -55 and -56 dBFS rows.
        EXPECT_NEAR(state().dictation.audioLevel(), chunk.level, 2e-3) << chunk.name;
        EXPECT_EQ(state().dictation.lastAudibleAt() != audibleBefore, chunk.audible) << chunk.name;
    }
    // Within 100 ms of the last publication a new level waits.
    recording.observeDesktopPcm16Audio(audio::PcmSource::fullScale(100ms).samples);
    settle(5ms);
    // Still the 4/60 of the last row and not 1.0: the clock was not advanced before the full-scale
    // chunk.
    EXPECT_NEAR(state().dictation.audioLevel(), 4.0 / 60, 2e-3);
}

}  // namespace
}  // namespace orvane::app::testing
