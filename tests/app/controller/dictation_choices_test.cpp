// The choices a dictation start makes: which microphone it opens, what a
// shortcut press does in each state of the controller, and which transport a
// runtime configuration read gives, from the next start on.
#include "tests/app/controller/dictation_scenario.h"

namespace orvane::app::testing {
namespace {

using namespace std::chrono_literals;

// The ids are what the recorder's list, the host's list and the stored choice are matched by. The
// labels reach the user: the notice in the fallback row quotes both of them as literal text, so a
// label changed here must be changed there too.
const audio::AudioInputDevice kBuiltIn{"BuiltInMicrophoneDevice", "MacBook Pro 麦克风"};
const audio::AudioInputDevice kUsb{"UsbMicrophoneDevice", "USB 麦克风"};

struct DeviceCase {
    const char* name;
    std::string chosenId;  // empty: automatic
    // Fills both the recorder's list and the host's, so the two agree within a row. Order counts
    // in the last row, where the first entry is the one expected to open.
    std::vector<audio::AudioInputDevice> devices;
    // Need not be one of `devices`: "AggregateDevice" stands for a system default that the list
    // does not hold.
    std::string defaultId;
    std::optional<audio::AudioInputDevice> opened;  // none: the system's default input
    std::string shownLabel;
    std::string notice;  // empty: none
    bool choiceReset;
};

class DeviceChoiceTest : public DictationRoadTest, public ::testing::WithParamInterface<DeviceCase> {};

TEST_P(DeviceChoiceTest, OpensTheChosenOrDefaultMicrophone) {
    const DeviceCase& c = GetParam();
    prepareSignedIn();
    AppSettings settings;
    settings.microphoneDeviceId = c.chosenId;
    // Label and name are filled only with a choice, so that a reset has something to clear and an
    // automatic row starts with all three fields blank.
    settings.microphoneDeviceLabel = c.chosenId.empty() ? "" : kUsb.label;
    settings.microphoneDeviceName = settings.microphoneDeviceLabel;
    // Saved before the launch, because the controller has to find the choice in its store and not
    // receive it as a change.
    run(store->saveSettings(settings));
    recorder->script.devices = c.devices;
    host->deviceUids.clear();
    for (const auto& device : c.devices) host->deviceUids.push_back(device.id);
    host->defaultDeviceUid = c.defaultId;
    // The start-up's device refresh cannot read the list, so the choice meets the press as stored.
    recorder->script.deviceListError = "audio server starting";
    launch();
    // Lifted before the press, so that the start can read the scripted list and judge the stored
    // choice by it.
    recorder->script.deviceListError.reset();

    const auto start = pressShortcut();
    waitForReply(start, "the start");
    ASSERT_TRUE(state().recording) << state().voicePrompt;
    // Stays empty if no stream was opened. That is a different thing from a stream opened without
    // a named device, which two of the rows expect, so the assertion comes before the comparison.
    std::optional<audio::RecordConfig> config;
    for (const auto& event : recorder->events())
        if (event.kind == audio::FileBackedRecorder::Event::Kind::startStream) config = event.config;
    ASSERT_TRUE(config.has_value());
    EXPECT_EQ(config->device, c.opened);
    EXPECT_EQ(state().recordingMicrophoneLabel, c.shownLabel);
    // Overlays with a null notice are passed over, so a notice shown early in the start is still
    // found after later overlays without one.
    std::string notice;
    for (const base::Json& overlay : overlays())
        if (overlay["notice"].is_string()) notice = overlay["notice"].get<std::string>();
    EXPECT_EQ(notice, c.notice);
    // The id may be empty for two reasons. For "chosen_and_found" both are false, so the id must
    // still be there; for the fallback row the reset alone makes it empty.
    EXPECT_EQ(state().settings.microphoneDeviceId.empty(), c.choiceReset || c.chosenId.empty());
    const AppSettings stored = run(store->loadSettings());
    EXPECT_EQ(stored.microphoneDeviceId, state().settings.microphoneDeviceId) << "the reset is saved";
    // Only these rows had a name and must lose it: the found choice keeps its name, and the
    // automatic rows never had one.
    if (c.choiceReset) {
        EXPECT_TRUE(stored.microphoneDeviceName.empty());
    }
}

// The system's default is opened without naming a device as long as it is in the list, and the
// list only supplies its label. When it is unlisted, a listed microphone is opened by name
// instead. The row names become part of the test names, so they must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Devices, DeviceChoiceTest,
    ::testing::Values(
        DeviceCase{"chosen_and_found", kUsb.id, {kBuiltIn, kUsb}, kBuiltIn.id, kUsb, kUsb.label, "", false},
        DeviceCase{"chosen_gone_falls_back_to_the_default", kUsb.id, {kBuiltIn}, kBuiltIn.id, std::nullopt,
                   kBuiltIn.label, "USB 麦克风 已不可用，已切回 MacBook Pro 麦克风", true},
        DeviceCase{"automatic_with_the_default_listed", "", {kBuiltIn, kUsb}, kUsb.id, std::nullopt, kUsb.label, "",
                   false},
        DeviceCase{"automatic_with_the_default_unlisted", "", {kUsb, kBuiltIn}, "AggregateDevice", kUsb, kUsb.label,
                   "", false}),
    [](const auto& info) { return std::string(info.param.name); });

// The chosen microphone gone and none left: the notice, then the start fails.
TEST_F(DictationRoadTest, AChosenMicrophoneGoneWithNoneLeftNamesItAndFailsTheStart) {
    prepareSignedIn();
    AppSettings settings;
    settings.microphoneDeviceId = kUsb.id;
    run(store->saveSettings(settings));
    // Both lists are emptied while the id stays stored, which makes this a lost choice and not an
    // automatic start without microphones.
    recorder->script.devices.clear();
    host->deviceUids.clear();
    // The start-up's device refresh cannot read the list, so the choice survives until the press.
    recorder->script.deviceListError = "audio server starting";
    launch();
    recorder->script.deviceListError.reset();
    waitForReply(pressShortcut(), "the refused start");
    settle();
    EXPECT_FALSE(state().recording);
    // A blank label gives the generic name, and no fallback is offered.
    EXPECT_EQ(state().macosOverlayNotice, "所选麦克风 已不可用");
    EXPECT_EQ(lastOverlay()["subtitle"], "未检测到可用的物理麦克风，请先连接麦克风");
    // The choice is dropped even though the start failed.
    EXPECT_TRUE(state().settings.microphoneDeviceId.empty());
}

// A shortcut press in each state of the controller.
struct ToggleCase {
    const char* name;
    std::function<void(DictationRoadTest&)> script;   // the service, before the launch
    std::function<void(DictationRoadTest&)> arrange;  // before the press; the controller runs
    // Called without a null check, unlike the two above, so a row must give one.
    std::function<void(DictationRoadTest&)> check;
};

class ShortcutToggleTest : public DictationRoadTest, public ::testing::WithParamInterface<ToggleCase> {};

// The script has to be in place before the launch, since the controller opens its standby
// connection by itself and would otherwise meet an unscripted service. The arrangement then brings
// the running controller into the state under test, and the press comes last.
TEST_P(ShortcutToggleTest, DoesWhatTheStateCallsFor) {
    const ToggleCase& c = GetParam();
    if (c.script) c.script(*this);
    startSignedIn();
    if (c.arrange) c.arrange(*this);
    const auto press = pressShortcut();
    waitFor([&] { return press->done; }, "the press's reply");
    settle();
    c.check(*this);
}

INSTANTIATE_TEST_SUITE_P(
    States, ShortcutToggleTest,
    ::testing::Values(
        ToggleCase{"idle_enters_external_mode_and_records", nullptr, nullptr,
                   [](DictationRoadTest& t) {
                       EXPECT_TRUE(t.state().recording);
                       EXPECT_TRUE(t.state().streamSession) << "the reply waits for the connection";
                       EXPECT_TRUE(t.state().externalTargetMode);
                   }},
        ToggleCase{"pending_start_is_cancelled",
                   [](DictationRoadTest& t) {
                       // Scripts are used up in the order of the connections: the failure goes to
                       // the standby, the next one to the dictation.
                       t.failTheStandbyOpening();
                       // The 800 ms before "ready" hold the start open for the press. The check
                       // settles for 1000 ms, so a late "ready" that revived the start would be
                       // seen.
                       t.service.scriptStream({.afterStart = std::vector{tools::StreamStep::pause(800ms),
                                                                        tools::StreamStep::send({{"type", "ready"}})}});
                   },
                   [](DictationRoadTest& t) {
                       // A start from the record key, still connecting.
                       t.views.home()->keyboardActions.startRecording();
                       t.waitFor([&] { return t.state().voiceStartPending; }, "the pending start");
                   },
                   [](DictationRoadTest& t) {
                       t.settle(1000ms);
                       EXPECT_FALSE(t.state().recording);
                       EXPECT_FALSE(t.recorder->isRecording());
                       EXPECT_EQ(t.state().voicePrompt, "已取消录音");
                   }},
        ToggleCase{"processing_is_refused_with_a_toast",
                   [](DictationRoadTest& t) {
                       t.failTheStandbyOpening();
                       // The pause comes after the finish message and keeps the dictation
                       // processing while the press arrives.
                       t.service.scriptStream({.afterFinish = std::vector{
                                                   tools::StreamStep::pause(700ms),
                                                   tools::StreamStep::send({{"type", "final"},
                                                                            {"raw_transcript", kTranscript},
                                                                            {"output_text", kTranscript}}),
                                                   tools::StreamStep::close()}});
                   },
                   [](DictationRoadTest& t) {
                       t.views.home()->keyboardActions.startRecording();
                       // Both flags are needed, because the microphone can record while the
                       // connection is still being made.
                       t.waitFor([&] { return t.state().recording && t.state().streamSession; }, "the start");
                       t.advance(500ms, 100ms);
                       t.views.home()->keyboardActions.finishRecording();
                       t.waitFor([&] { return t.state().processing; }, "processing");
                   },
                   [](DictationRoadTest& t) {
                       ASSERT_FALSE(t.views.toasts().empty());
                       EXPECT_EQ(t.views.toasts().back().text, QStringLiteral("正在处理上一段语音"));
                       EXPECT_TRUE(t.state().processing) << "the dictation under way goes on";
                       // One opened stream in all: the refused press did not touch the microphone.
                       EXPECT_EQ(t.recorder->count(audio::FileBackedRecorder::Event::Kind::startStream), 1);
                       t.waitFor([&] { return !t.state().processing; }, "the result of the dictation under way");
                   }}),
    [](const auto& info) { return std::string(info.param.name); });

// "/health" fails once, so the check after consent reads no configuration:
// the first start streams and reads it, the second uploads.
TEST_F(DictationRoadTest, AConfigurationReadTakesEffectFromTheNextStart) {
    service.settings().runtimeConfig = base::Json{{"asr_input_mode", "upload"}, {"asr_stream_enabled", false}};
    // Only one reply is replaced, so later health checks succeed.
    service.scriptReply(QStringLiteral("/health"), {.status = 503});
    const auto configReads = [&] {
        std::size_t reads = 0;
        for (const auto& request : service.requests())
            reads += request.path.startsWith(QStringLiteral("/v1/runtime-config/")) ? 1 : 0;
        return reads;
    };
    startSignedIn();
    EXPECT_EQ(configReads(), 0u) << "the failed check reads nothing";
    EXPECT_EQ(state().dictationTransport, DictationTransport::streaming);

    dictate();
    waitFor([&] { return !host->insertedTexts.empty() && !state().processing; }, "the first insertion");
    EXPECT_EQ(configReads(), 1u) << "the start read the configuration";
    EXPECT_TRUE(service.requestsTo(QStringLiteral("/v1/account/dictate")).empty()) << "the first one streamed";
    // The first dictation streamed although its start read "upload"; the value read is kept for
    // the next.
    EXPECT_EQ(state().dictationTransport, DictationTransport::upload);

    // Longer than the 1400 ms a finished result stays on the overlay.
    advance(1500ms, 100ms);
    dictate();
    waitFor([&] { return host->insertedTexts.size() == 2 && !state().processing; }, "the second insertion");
    EXPECT_EQ(service.requestsTo(QStringLiteral("/v1/account/dictate")).size(), 1u) << "the second one uploaded";
    EXPECT_EQ(configReads(), 1u) << "read once per service address";
}

// The standby was opened with the settings of its time; after a change the
// dictation runs on a connection made with the new ones.
TEST_F(DictationRoadTest, ASettingsChangeMakesTheNextDictationConnectAnew) {
    startSignedIn();
    // Without this wait the setting could change first, and the standby would already carry the
    // new one.
    waitFor([&] { return startedStreams().size() == 1; }, "the standby's start message");
    views.home()->actions.setDesktopAppearanceMode(QStringLiteral("dark"));
    waitFor([&] { return state().settings.desktopAppearanceMode == "dark"; }, "the saved setting");
    dictate();
    waitFor([&] { return !host->insertedTexts.empty() && !state().processing; }, "the insertion");
    const std::vector<tools::StreamRecord> streams = startedStreams();
    // The old standby and the stream that carried the dictation; further connections are allowed.
    ASSERT_GE(streams.size(), 2u);
    EXPECT_TRUE(streams.front().audio.isEmpty()) << "the old standby heard nothing";
    std::size_t withAudio = 0;
    for (const tools::StreamRecord& stream : streams) withAudio += stream.audio.isEmpty() ? 0 : 1;
    EXPECT_EQ(withAudio, 1u);
    EXPECT_THAT(logs.allMessages(), ::testing::HasSubstr("prewarmed=false"));
}

}  // namespace
}  // namespace orvane::app::testing
