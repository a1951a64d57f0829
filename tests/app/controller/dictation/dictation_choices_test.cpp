// The choices a dictation start makes: which microphone it opens, what a
// shortcut press does in each state of the controller, and which transport a
// runtime configuration read gives, from the next start on.
#include "app/role_tool_spec.h"
#include "tests/app/controller/dictation_scenario.h"
#include "tests/app/controller/voice_typing_home_test_access.h"

namespace orvane::app::testing {
namespace {

using namespace std::chrono_literals;
using controller::ViewKind;

// The id is what the settings store and the host lists; the label is what the overlay and the
// notices show. The cases compare both, so the two devices must differ in each.
const audio::AudioInputDevice kBuiltIn{"BuiltInMicrophoneDevice", "MacBook Pro 麦克风"};
const audio::AudioInputDevice kUsb{"UsbMicrophoneDevice", "USB 麦克风"};

// The name and the next three fields set the scene, the last four say what the press must give.
// `opened` and `shownLabel` are separate because an empty `opened` still shows a label: in the
// fallback case no device is passed to the recorder, yet the overlay names kBuiltIn, the system's
// default.
struct DeviceCase {
    const char* name;
    std::string chosenId;  // empty: automatic
    std::vector<audio::AudioInputDevice> devices;
    std::string defaultId;
    std::optional<audio::AudioInputDevice> opened;  // none: the system's default input
    std::string shownLabel;
    std::string notice;  // empty: none
    bool choiceReset;
};

class DeviceChoiceTest : public DictationRoadTest, public ::testing::WithParamInterface<DeviceCase> {};

// The choice is stored before the launch, the devices are set for the recorder and the host alike,
// and one press starts a dictation. What was opened is then read from the recorder's events, what
// was shown from the state and the overlays, and what was kept from the store.
TEST_P(DeviceChoiceTest, OpensTheChosenOrDefaultMicrophone) {
    const DeviceCase& c = GetParam();
    prepareSignedIn();
    AppSettings settings;
    settings.microphoneDeviceId = c.chosenId;
    // A stored choice gets kUsb's label, which fits because each chosen id in the cases is kUsb's.
    // A case that chooses another device would need its own label, since the notice names the
    // microphone that has gone.
    settings.microphoneDeviceLabel = c.chosenId.empty() ? "" : kUsb.label;
    settings.microphoneDeviceName = settings.microphoneDeviceLabel;
    run(store->saveSettings(settings));
    recorder->script.devices = c.devices;
    // The host lists devices by id only, apart from the recorder's list, so both are filled from
    // the same case and agree. The default id is set on its own and may be in neither list, as
    // "AggregateDevice" is.
    host->deviceUids.clear();
    for (const auto& device : c.devices) host->deviceUids.push_back(device.id);
    host->defaultDeviceUid = c.defaultId;
    // The start-up's device refresh cannot read the list, so the choice meets the press as stored.
    recorder->script.deviceListError = "audio server starting";
    launch();
    // The list is readable again from here on, so the press is the first to hold the stored choice
    // against the devices of the case.
    recorder->script.deviceListError.reset();

    const auto start = pressShortcut();
    waitForReply(start, "the start");
    ASSERT_TRUE(state().dictation.recording()) << state().voicePrompt;
    // The last startStream event wins. Without one the optional stays empty, and the assertion
    // stops the test before it is dereferenced.
    std::optional<audio::RecordConfig> config;
    for (const auto& event : recorder->events())
        if (event.kind == audio::FileBackedRecorder::Event::Kind::startStream) config = event.config;
    ASSERT_TRUE(config.has_value());
    EXPECT_EQ(config->device, c.opened);
    EXPECT_EQ(state().dictation.recordingMicrophoneLabel(), c.shownLabel);
    // A later overlay may carry no notice, so the whole list is searched and the last notice found
    // is kept. An empty string at the end means that no overlay had one.
    std::string notice;
    for (const base::Json& overlay : overlays())
        if (overlay["notice"].is_string()) notice = overlay["notice"].get<std::string>();
    EXPECT_EQ(notice, c.notice);
    // The id is empty for two reasons: the case began as automatic, or the choice was reset. For
    // "chosen_and_found" both are false, so the id must still be there; for the fallback case
    // choiceReset is true, so kUsb's id must be gone.
    EXPECT_EQ(state().settings.microphoneDeviceId.empty(), c.choiceReset || c.chosenId.empty());
    const AppSettings stored = run(store->loadSettings());
    EXPECT_EQ(stored.microphoneDeviceId, state().settings.microphoneDeviceId) << "the reset is saved";
    if (c.choiceReset) {
        EXPECT_TRUE(stored.microphoneDeviceName.empty());
    }
}

// The two automatic cases differ in whether the default is listed. If it is, no device is passed
// on and only the label tells which one the system will use. If it is not, as with
// "AggregateDevice" against a list that begins with kUsb, kUsb is opened by name and shown.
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
    // Only the id is stored here. Label and name are left as they come, which is what leads to the
    // generic name in the notice below.
    settings.microphoneDeviceId = kUsb.id;
    run(store->saveSettings(settings));
    recorder->script.devices.clear();
    host->deviceUids.clear();
    // The start-up's device refresh cannot read the list, so the choice survives until the press.
    recorder->script.deviceListError = "audio server starting";
    launch();
    recorder->script.deviceListError.reset();
    // A refused start is answered too, so the reply can be waited for as usual. The settling after
    // it leaves time for the last overlay to arrive before it is read.
    waitForReply(pressShortcut(), "the refused start");
    settle();
    EXPECT_FALSE(state().dictation.recording());
    // A blank label gives the generic name, and no fallback is offered.
    EXPECT_EQ(state().dictation.macosOverlayNotice(), "所选麦克风 已不可用");
    // The two messages are kept apart: the notice about the lost choice sits in the state, while
    // the reason for the failed start is the subtitle of the last overlay.
    EXPECT_EQ(lastOverlay()["subtitle"], "未检测到可用的物理麦克风，请先连接麦克风");
    // The lost choice is cleared even though the start failed, so the reset does not depend on a
    // recording coming about.
    EXPECT_TRUE(state().settings.microphoneDeviceId.empty());
}

// A shortcut press in each state of the controller.
struct ToggleCase {
    // The hooks run as script, launch, arrange, the press, afterPress, check, which is not their
    // order here. A null hook is skipped, except that a null `launch` means startSignedIn(). The
    // last two have defaults so that the cases without them can leave them out.
    const char* name;
    std::function<void(DictationRoadTest&)> script;   // the service, before the launch
    std::function<void(DictationRoadTest&)> arrange;  // before the press; the controller runs
    std::function<void(DictationRoadTest&)> check;
    std::function<void(DictationRoadTest&)> launch = nullptr;      // none: signed in and loaded
    std::function<void(DictationRoadTest&)> afterPress = nullptr;  // what the user does before the reply
};

// The start messages the service received, oldest first.
std::vector<base::Json> startMessages(const DictationRoadTest& t) {
    // The first message of a stream is its start message, so each stream listed must have received
    // at least one. The standby's stream counts as well, which is why a caller that wants the
    // dictation's own looks at the last entry.
    std::vector<base::Json> starts;
    for (const tools::StreamRecord& stream : t.startedStreams())
        starts.push_back(base::Json::parse(stream.received.front().head.toStdString()));
    return starts;
}

// GoogleTest finds this by argument lookup when it describes a parameter. Without it the struct
// would be printed as raw bytes, as it has no stream operator.
void PrintTo(const ToggleCase& c, std::ostream* out) { *out << c.name; }

class ShortcutToggleTest : public DictationRoadTest, public ::testing::WithParamInterface<ToggleCase> {};

TEST_P(ShortcutToggleTest, DoesWhatTheStateCallsFor) {
    const ToggleCase& c = GetParam();
    if (c.script) c.script(*this);
    if (c.launch)
        c.launch(*this);
    else
        startSignedIn();
    if (c.arrange) c.arrange(*this);
    const auto press = pressShortcut();
    // This has to come between the press and the wait for its reply: the consent case answers its
    // dialog here, as a user would while the press is still open.
    if (c.afterPress) c.afterPress(*this);
    waitFor([&] { return press->done; }, "the press's reply");
    settle();
    c.check(*this);
}

INSTANTIATE_TEST_SUITE_P(
    States, ShortcutToggleTest,
    ::testing::Values(
        ToggleCase{"idle_enters_external_mode_and_records", nullptr, nullptr,
                   [](DictationRoadTest& t) {
                       // The reply arrives with the recording running and the session connected,
                       // so these three can be checked without any further wait.
                       EXPECT_TRUE(t.state().dictation.recording());
                       EXPECT_TRUE(t.state().dictation.streamSession()) << "the reply waits for the connection";
                       EXPECT_TRUE(t.state().dictation.externalTargetMode());
                   }},
        ToggleCase{"pending_start_is_cancelled",
                   [](DictationRoadTest& t) {
                       // With the standby's opening failed, the dictation has to make a connection
                       // of its own, and the script below applies to that one.
                       t.failTheStandbyOpening();
                       // The service says "ready" only 800 ms after the start message, which keeps
                       // the start pending long enough for the press to meet it.
                       t.service.scriptStream({.afterStart = std::vector{tools::StreamStep::pause(800ms),
                                                                        tools::StreamStep::send({{"type", "ready"}})}});
                   },
                   [](DictationRoadTest& t) {
                       // A start from the record key, still connecting.
                       t.views.home()->keyboardActions.startRecording();
                       t.waitFor([&] { return t.state().dictation.voiceStartPending(); }, "the pending start");
                   },
                   [](DictationRoadTest& t) {
                       // One second outlasts the 800 ms pause. A start that had survived the
                       // cancel would have received its "ready" by now and would show as
                       // recording.
                       t.settle(1000ms);
                       EXPECT_FALSE(t.state().dictation.recording());
                       EXPECT_FALSE(t.recorder->isRecording());
                       EXPECT_EQ(t.state().voicePrompt, "已取消录音");
                   }},
        ToggleCase{"processing_is_refused_with_a_toast",
                   [](DictationRoadTest& t) {
                       t.failTheStandbyOpening();
                       // The result is held back for 700 ms after the finish, so the press falls
                       // while the dictation is still being processed.
                       t.service.scriptStream({.afterFinish = std::vector{
                                                   tools::StreamStep::pause(700ms),
                                                   tools::StreamStep::send({{"type", "final"},
                                                                            {"raw_transcript", kTranscript},
                                                                            {"output_text", kTranscript}}),
                                                   tools::StreamStep::close()}});
                   },
                   [](DictationRoadTest& t) {
                       t.views.home()->keyboardActions.startRecording();
                       // The microphone can run before the service is ready, so recording alone
                       // would not show that the start is complete; the session is waited for as
                       // well.
                       t.waitFor([&] { return t.state().dictation.recording() && t.state().dictation.streamSession(); },
                                 "the start");
                       t.advance(500ms, 100ms);
                       t.views.home()->keyboardActions.finishRecording();
                       t.waitFor([&] { return t.state().dictation.processing(); }, "processing");
                   },
                   [](DictationRoadTest& t) {
                       ASSERT_FALSE(t.views.toasts().empty());
                       EXPECT_EQ(t.views.toasts().back().text, QStringLiteral("正在处理上一段语音"));
                       EXPECT_TRUE(t.state().dictation.processing()) << "the dictation under way goes on";
                       // The one opening is that of the record key. Had the refused press started
                       // a dictation too, there would be two.
                       EXPECT_EQ(t.recorder->count(audio::FileBackedRecorder::Event::Kind::startStream), 1);
                       // The first dictation is followed to its end, which shows that the refused
                       // press did not stall it and leaves nothing running when the test ends.
                       t.waitFor([&] { return !t.state().dictation.processing(); },
                                 "the result of the dictation under way");
                   }},
        ToggleCase{"not_loaded_does_nothing", nullptr, nullptr,
                   [](DictationRoadTest& t) {
                       // These two come first because the lines after them complete the load, and
                       // the state before it could no longer be seen.
                       EXPECT_FALSE(t.state().loaded);
                       EXPECT_FALSE(t.state().dictation.shortcutBusy());
                       // The load ends; the press was not kept for later.
                       for (auto& responder : t.host->inputMethod.pending())
                           responder.success(channels::Value("full_pinyin"));
                       // The answered calls are taken off the list by hand, so that none of them
                       // can be answered a second time.
                       t.host->inputMethod.pending().clear();
                       // The wait covers the load and the services started after consent, and 200
                       // ms follow. A press that had been kept for later would have had its chance
                       // to record by then.
                       t.waitFor([&] { return t.state().loaded && t.state().postPrivacyServicesStarted; }, "the load");
                       t.settle(200ms);
                       EXPECT_FALSE(t.state().dictation.recording());
                       EXPECT_FALSE(t.state().dictation.voiceStartPending());
                       EXPECT_EQ(t.recorder->count(audio::FileBackedRecorder::Event::Kind::startStream), 0);
                       EXPECT_TRUE(t.overlays().empty());
                   },
                   [](DictationRoadTest& t) {
                       t.prepareSignedIn();
                       // Holding this one host answer keeps the load from ending. The hook starts
                       // the controller directly and does not wait for the load, since that wait
                       // could not end while the answer is held.
                       t.host->inputMethod.hold("getPinyinInputScheme");
                       t.startController();
                       // Once the held call is in the list the load has reached it, so the press
                       // that follows surely falls inside the load.
                       t.waitFor([&] { return !t.host->inputMethod.pending().empty(); }, "the held load");
                   }},
        ToggleCase{"no_consent_shows_the_consent_dialog_only", nullptr, nullptr,
                   [](DictationRoadTest& t) {
                       // One dialog comes with the launch and is refused there; the second is the
                       // one the press brings up, refused in afterPress.
                       EXPECT_EQ(t.views.presentedCount(ViewKind::privacyConsent), 2);
                       EXPECT_FALSE(t.state().privacyConsentAccepted);
                       EXPECT_FALSE(t.state().dictation.recording());
                       EXPECT_EQ(t.recorder->count(audio::FileBackedRecorder::Event::Kind::startStream), 0);
                       EXPECT_TRUE(t.overlays().empty());
                       EXPECT_TRUE(t.service.streams().empty()) << "nothing reached the service";
                   },
                   [](DictationRoadTest& t) {
                       // The guide, both permissions and a session are in place, so the missing
                       // consent is the one thing that can hold the press back.
                       t.storeGuideCompleted();
                       t.host->accessibilityGranted = true;
                       t.host->microphoneGranted = true;
                       t.storeDemoSession();
                       t.startController();
                       t.waitFor([&] { return t.views.openCount(ViewKind::privacyConsent) == 1; }, "the dialog");
                       ASSERT_TRUE(t.views.close(controller::PrivacyConsentAnswer{.agreed = false}));
                       // The refusal must be in the state before the press. Only then is a dialog
                       // seen afterwards one that the press has opened.
                       t.waitFor([&] { return t.state().privacyConsentDeclined; }, "the refusal");
                   },
                   [](DictationRoadTest& t) {
                       t.waitFor([&] { return t.views.openCount(ViewKind::privacyConsent) == 1; }, "the dialog again");
                       ASSERT_TRUE(t.views.close(controller::PrivacyConsentAnswer{.agreed = false}));
                   }},
        // A role keeps its own workflow: external mode stays off, so the
        // result is not offered to the other application.
        ToggleCase{"role_active_keeps_the_role", nullptr,
                   [](DictationRoadTest& t) {
                       // The role is written straight into the state after the launch, so the case
                       // does not depend on how a user would pick one.
                       controller::VoiceTypingHomeTestAccess::state(*t.home).activeVoiceTool = ToolAction::roleWarmReply;
                   },
                   [](DictationRoadTest& t) {
                       // The expected command and title come from the role's own specification, so
                       // a new wording there does not break this case. The lookup is dereferenced
                       // at once, so the tool used here must be one that has a role.
                       const RoleToolSpec& role = *roleToolSpecFor(ToolAction::roleWarmReply);
                       EXPECT_EQ(t.state().activeVoiceTool, ToolAction::roleWarmReply);
                       EXPECT_FALSE(t.state().dictation.externalTargetMode());
                       ASSERT_TRUE(t.state().dictation.recording());
                       // The standby may have sent a start message before this one, so the newest
                       // entry is the role's.
                       const std::vector<base::Json> starts = startMessages(t);
                       ASSERT_FALSE(starts.empty());
                       EXPECT_EQ(starts.back()["mode"], "edit");
                       EXPECT_EQ(starts.back()["command"], std::string(role.prompt));
                       EXPECT_EQ(starts.back()["process_text"], true);
                       EXPECT_THAT(t.logs.allMessages(), ::testing::HasSubstr("prewarmed=false"))
                           << "the clean-up standby does not serve a role";
                       t.advance(1300ms, 100ms);
                       // The same shortcut that started the dictation finishes it, since the state
                       // is now recording.
                       t.waitForReply(t.pressShortcut(), "the finish");
                       // The "text" overlay is the sign that the result is offered for copying. It
                       // takes the place of an insertion, so the inserted texts cannot be waited
                       // for here.
                       t.waitFor(
                           [&] { return !t.state().dictation.processing() && t.lastOverlay()["state"] == "text"; },
                           "the copy overlay");
                       EXPECT_TRUE(t.host->insertedTexts.empty());
                       EXPECT_EQ(t.lastOverlay()["subtitle"], "未检测到可上屏输入框，请点击复制");
                       ASSERT_FALSE(t.state().history.empty());
                       EXPECT_EQ(t.state().history.front().profileName, std::string(role.title));
                       EXPECT_EQ(t.state().history.front().mode, WorkMode::edit);
                   }},
        ToggleCase{"non_role_tool_is_dropped_for_external_mode", nullptr,
                   [](DictationRoadTest& t) {
                       // A tool with a workflow of its own, and no role.
                       ASSERT_TRUE(t.home->tools().toolWorkflow(ToolAction::translate).has_value());
                       // The assertion above keeps this case meaningful: translate has a workflow,
                       // so the shortcut drops it for want of a role and not for want of a
                       // workflow.
                       controller::VoiceTypingHomeTestAccess::state(*t.home).activeVoiceTool = ToolAction::translate;
                   },
                   [](DictationRoadTest& t) {
                       EXPECT_FALSE(t.state().activeVoiceTool.has_value());
                       EXPECT_TRUE(t.state().dictation.externalTargetMode());
                       ASSERT_TRUE(t.state().dictation.recording());
                       // Each start message is checked, the standby's included, because none of
                       // them may carry the mode or command of the dropped tool.
                       for (const base::Json& start : startMessages(t)) {
                           EXPECT_EQ(start["mode"], "dictate");
                           EXPECT_EQ(start["command"], "");
                       }
                       t.advance(1300ms, 100ms);
                       t.waitForReply(t.pressShortcut(), "the finish");
                       t.waitFor([&] { return !t.host->insertedTexts.empty() && !t.state().dictation.processing(); },
                                 "the insertion");
                       // Exactly one text goes to the other application, the counterpart of the
                       // role case, where none does.
                       EXPECT_THAT(t.host->insertedTexts, ::testing::ElementsAre(kTranscript));
                       EXPECT_EQ(t.state().history.front().profileName, "语音整理");
                   }}),
    [](const auto& info) { return std::string(info.param.name); });

// "/health" fails once, so the check after consent reads no configuration:
// the first start streams and reads it, the second uploads.
TEST_F(DictationRoadTest, AConfigurationReadTakesEffectFromTheNextStart) {
    // The service asks for uploads from the outset, so a first dictation that streams shows that
    // its start did not yet follow the configuration.
    service.settings().runtimeConfig = base::Json{{"asr_input_mode", "upload"}, {"asr_stream_enabled", false}};
    service.scriptReply(QStringLiteral("/health"), {.status = 503});
    // Counts by the start of the path, whatever follows it, and goes through the request log anew
    // at each call, so the same lambda serves before and after each dictation.
    const auto configReads = [&] {
        std::size_t reads = 0;
        for (const auto& request : service.requests())
            reads += request.path.startsWith(QStringLiteral("/v1/runtime-config/")) ? 1 : 0;
        return reads;
    };
    startSignedIn();
    EXPECT_EQ(configReads(), 0u) << "the failed check reads nothing";
    // Streaming is what holds as long as no configuration has been read.
    EXPECT_EQ(state().dictationTransport, DictationTransport::streaming);

    // This start triggers the read, and the state changes to upload while the dictation keeps the
    // streaming it began with. The checks below see both: no upload request, yet the new transport
    // in the state.
    dictate();
    waitFor([&] { return !host->insertedTexts.empty() && !state().dictation.processing(); }, "the first insertion");
    EXPECT_EQ(configReads(), 1u) << "the start read the configuration";
    EXPECT_TRUE(service.requestsTo(QStringLiteral("/v1/account/dictate")).empty()) << "the first one streamed";
    EXPECT_EQ(state().dictationTransport, DictationTransport::upload);

    advance(1500ms, 100ms);
    dictate();
    // The inserted texts add up over the test, so two of them mean that the second dictation is
    // through as well.
    waitFor([&] { return host->insertedTexts.size() == 2 && !state().dictation.processing(); }, "the second insertion");
    EXPECT_EQ(service.requestsTo(QStringLiteral("/v1/account/dictate")).size(), 1u) << "the second one uploaded";
    EXPECT_EQ(configReads(), 1u) << "read once per service address";
}

// The standby was opened with the settings and the dictionary of its time;
// after a change the dictation runs on a connection made with the new ones.
struct StandbyRenewalCase {
    // `storedTerms` are saved before the launch, so the standby opens with them. `change` runs
    // while the standby is open, and `check` receives the start message of the stream that got the
    // audio.
    const char* name;
    std::vector<DictionaryTerm> storedTerms;
    std::function<void(DictationRoadTest&)> change;
    std::function<void(const base::Json& startMessage)> check;  // none: nothing of it on the wire
};

void PrintTo(const StandbyRenewalCase& c, std::ostream* out) { *out << c.name; }

class StandbyRenewalTest : public DictationRoadTest, public ::testing::WithParamInterface<StandbyRenewalCase> {};

TEST_P(StandbyRenewalTest, TheNextDictationConnectsAnew) {
    const StandbyRenewalCase& c = GetParam();
    prepareSignedIn();
    // Saving has to precede the launch: the standby must start out with the old dictionary, and
    // the deletion case needs its two terms there to remove one.
    run(store->saveDictionary(c.storedTerms));
    launch();
    // The standby must have sent its start message before the change. Otherwise it could open with
    // the new values, and reusing it would be right.
    waitFor([&] { return startedStreams().size() == 1; }, "the standby's start message");
    c.change(*this);
    dictate();
    waitFor([&] { return !host->insertedTexts.empty() && !state().dictation.processing(); }, "the insertion");
    const std::vector<tools::StreamRecord> streams = startedStreams();
    // Further standbys may be opened along the way, so the count has only a lower bound, and the
    // dictation's stream is picked out by its audio.
    ASSERT_GE(streams.size(), 2u);
    EXPECT_TRUE(streams.front().audio.isEmpty()) << "the old standby heard nothing";
    std::vector<tools::StreamRecord> heard;
    for (const tools::StreamRecord& stream : streams)
        if (!stream.audio.isEmpty()) heard.push_back(stream);
    // One stream with audio means that the dictation ran over a single connection; its first
    // message is the start message handed to the case's check.
    ASSERT_EQ(heard.size(), 1u);
    if (c.check) c.check(base::Json::parse(heard.front().received.front().head.toStdString()));
    EXPECT_THAT(logs.allMessages(), ::testing::HasSubstr("prewarmed=false"));
}

// The dictionary travels as a string that itself holds JSON, hence the second parse. Only the term
// is compared, and exactly: after the deletion "李四" is found, while "张三" runs through the list and
// gives false.
bool dictionaryHas(const base::Json& startMessage, const std::string& term) {
    for (const base::Json& entry : base::Json::parse(startMessage["dictionary_json"].get<std::string>()))
        if (entry["term"] == term) return true;
    return false;
}

INSTANTIATE_TEST_SUITE_P(
    Changes, StandbyRenewalTest,
    ::testing::Values(
        StandbyRenewalCase{"settings", {},
                           [](DictationRoadTest& t) {
                               // The setting changes no field of the start message that is checked
                               // here. What shows the renewal is the silent first stream and the
                               // "prewarmed=false" in the log.
                               t.views.home()->actions.setDesktopAppearanceMode(QStringLiteral("dark"));
                               t.waitFor([&] { return t.state().settings.desktopAppearanceMode == "dark"; },
                                         "the saved setting");
                           },
                           nullptr},  // the appearance travels only in the standby's key
        StandbyRenewalCase{"term_added", {},
                           [](DictationRoadTest& t) {
                               // The answer is laid down before the action that opens the editor,
                               // so the editor finds it as soon as it is shown.
                               t.views.answerWith(controller::DictionaryTermEditorAnswer{.term = {"张三", "人名"}});
                               t.views.home()->actions.addDictionaryTerm();
                               t.waitFor([&] { return !t.state().dictionaryTerms.empty(); }, "the saved term");
                           },
                           [](const base::Json& start) { EXPECT_TRUE(dictionaryHas(start, "张三")); }},
        StandbyRenewalCase{"term_deleted", {{"张三", ""}, {"李四", ""}},
                           [](DictationRoadTest& t) {
                               t.views.home()->actions.deleteDictionaryTerm({"张三", ""});
                               // Two terms were stored, so a count of one tells that the deletion
                               // has reached the state before the dictation starts.
                               t.waitFor([&] { return t.state().dictionaryTerms.size() == 1; }, "the deletion");
                           },
                           [](const base::Json& start) {
                               EXPECT_FALSE(dictionaryHas(start, "张三"));
                               EXPECT_TRUE(dictionaryHas(start, "李四"));
                           }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orvane::app::testing
