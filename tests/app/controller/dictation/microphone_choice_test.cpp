// Permissions, settings panes and the microphone choice over the real
// channels: the recorder's devices, the host's list, the sheet and the
// workbench dialog acting as pages through the fake views.
#include "tests/app/controller/dictation_scenario.h"

#include "base/qt/detach.h"

namespace orvane::app::testing {
namespace {

using audio::AudioInputDevice;
using channels::MethodResponse;
using controller::RestartRecording;
using controller::ViewKind;

// Consent and the completed guide are stored before the controller starts, since a start without
// stored consent opens the consent dialog and would leave it in the way of the sheets and dialogs
// the tests count.
class MicrophoneChoiceTest : public ControllerScenario {
protected:
    void SetUp() override {
        ControllerScenario::SetUp();
        storeConsent();
        storeGuideCompleted();
        host->accessibilityGranted = true;
        startController();
        // Both flags must be up before a test scripts devices or counts calls; the settle after
        // them lets remaining start-up work run out, so that it does not mix with what the test
        // triggers.
        waitFor([&] { return state().loaded && state().postPrivacyServicesStarted; }, "the load");
        settle();
    }

    // Sets the two sources a refresh combines: the recorder supplies ids and names, the host
    // supplies the ids to keep and their order. A test calls it again before another refresh to
    // rename or unplug a device.
    void useDevices(std::vector<AudioInputDevice> recorded, MethodResponse hostList) {
        recorder->script.devices = std::move(recorded);
        host->macosShortcuts.script("listAudioInputDeviceUIDs", std::move(hostList));
    }
    // The ids go into the answer exactly as given, so padded and blank ones reach the controller
    // and its own trimming is what gets tested.
    static MethodResponse hostIds(std::vector<std::string> ids) {
        channels::ValueList list;
        for (std::string& id : ids) list.emplace_back(std::move(id));
        return MethodResponse::success(channels::Value(std::move(list)));
    }
    // Reads the store itself rather than the controller's state, which tells a change that was
    // saved from one held only in memory.
    AppSettings storedSettings() { return run(store->loadSettings()); }
};

struct DeviceListCase {
    const char* name;
    std::vector<AudioInputDevice> recorded;
    MethodResponse hostList;
    std::vector<AudioInputDeviceOption> expected;
};

TEST_F(MicrophoneChoiceTest, TheRefreshKeepsTheHostsRealDevicesInItsOrder) {
    // In the second case the host answers " c ", "" and "a": the first is trimmed to "c", the
    // blank is skipped and "b" is not named, so C comes before A although the recorder lists A
    // first. The last two cases differ in kind: a failed call falls back to the recorder's list,
    // while a successful answer that holds no list gives an empty result.
    const DeviceListCase cases[] = {
        {"an aggregate named in capitals is dropped",
         {{"a", "MacBook 麦克风"}, {"agg", "CADefaultDeviceAggregate-42"}, {"VPAUAggregateAudioDevice-1", "VP"}},
         hostIds({"a", "agg", "VPAUAggregateAudioDevice-1"}),
         {{"a", "MacBook 麦克风"}}},
        {"the host's ids filter, trimmed, and order",
         {{"a", "A"}, {"b", "B"}, {"c", "C"}},
         hostIds({" c ", "", "a"}),
         {{"c", "C"}, {"a", "A"}}},
        {"a repeated id gives one entry", {{"a", "A"}, {"a", "A again"}}, hostIds({"a"}), {{"a", "A"}}},
        {"unnamed devices are numbered",
         {{"x", ""}, {"y", ""}},
         hostIds({"x", "y"}),
         {{"x", "麦克风 1"}, {"y", "麦克风 2"}}},
        {"a failing host list leaves the recorder's order without aggregates",
         {{"b", "B"}, {"agg", "cadefaultdeviceaggregate"}, {"a", "A"}},
         MethodResponse::failure({"unavailable", "core audio failed", {}}),
         {{"b", "B"}, {"a", "A"}}},
        {"a host answering no list lists nothing",
         {{"a", "A"}},
         MethodResponse::success(channels::Value()),
         {}},
    };
    // The cases run against one controller, so each refresh has to replace the list the previous
    // case left. The last case shows it, expecting an empty list right after one with two entries.
    for (const DeviceListCase& c : cases) {
        SCOPED_TRACE(c.name);
        useDevices(c.recorded, c.hostList);
        finish(home->microphoneChoice().refreshMacosAudioInputDevices());
        EXPECT_EQ(state().macosAudioInputDevices, c.expected);
        EXPECT_FALSE(state().loadingMacosAudioInputDevices);
    }
}

TEST_F(MicrophoneChoiceTest, TheRefreshForgetsAGoneDeviceAndRenamesALabelOnly) {
    useDevices({{"usb", "旧名"}, {"a", "A"}}, hostIds({"usb", "a"}));
    // Stores "旧名" as the name, which the later rename must leave alone. Nothing is being recorded,
    // hence no restart.
    finish(home->microphoneChoice().saveMacosMicrophoneSelection({"usb", "旧名"}, RestartRecording::no));

    // The id stays the same while the name changes and gains spaces, so the device is recognised
    // by its id and the stored label is the trimmed name.
    useDevices({{"usb", " USB 麦克风 "}, {"a", "A"}}, hostIds({"usb", "a"}));
    finish(home->microphoneChoice().refreshMacosAudioInputDevices());
    EXPECT_EQ(state().settings.microphoneDeviceId, "usb");
    EXPECT_EQ(state().settings.microphoneDeviceLabel, "USB 麦克风");
    EXPECT_EQ(state().settings.microphoneDeviceName, "旧名") << "only the label follows the new name";
    EXPECT_EQ(storedSettings().microphoneDeviceLabel, "USB 麦克风");

    // The chosen "usb" is now missing from both lists. The refresh must clear id, label and name
    // together, in the state and in the store, or the settings would still point at a device that
    // is gone.
    useDevices({{"a", "A"}}, hostIds({"a"}));
    finish(home->microphoneChoice().refreshMacosAudioInputDevices());
    for (const AppSettings& settings : {state().settings, storedSettings()}) {
        EXPECT_EQ(settings.microphoneDeviceId, "");
        EXPECT_EQ(settings.microphoneDeviceLabel, "");
        EXPECT_EQ(settings.microphoneDeviceName, "");
    }
    EXPECT_EQ(state().microphoneLabel, "系统默认麦克风");
}

TEST_F(MicrophoneChoiceTest, TheDesktopDialogStoresTheListedDeviceOrAutomatic) {
    useDevices({{"usb", " USB 麦克风 "}, {"a", "A"}}, hostIds({"usb", "a"}));
    // The order matters, because each row starts from the selection the row before it left. "usb"
    // is chosen again before " usb", so the empty id expected there proves that the unlisted
    // answer replaced a real selection.
    const struct {
        const char* answer;
        const char* id;
        const char* name;
        const char* label;
    } cases[] = {
        {"usb", "usb", "USB 麦克风", "USB 麦克风"},
        {"", "", "", "系统默认麦克风"},  // the automatic row
        {"usb", "usb", "USB 麦克风", "USB 麦克风"},
        {" usb", "", "", "系统默认麦克风"},  // not exactly a listed id
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        // The answer is set before the call because finish runs the whole choice, dialog included.
        views.answerWith(controller::DesktopMicrophoneDialogAnswer{.deviceId = c.answer});
        finish(home->microphoneChoice().chooseDesktopMicrophone());
        EXPECT_EQ(state().settings.microphoneDeviceId, c.id);
        EXPECT_EQ(state().settings.microphoneDeviceLabel, c.name);
        EXPECT_EQ(state().settings.microphoneDeviceName, c.name);
        EXPECT_EQ(storedSettings().microphoneDeviceId, c.id);
        EXPECT_EQ(state().microphoneLabel, c.label);
    }
    // The newest request belongs to the last row. It was built before " usb" was answered, so it
    // still shows the "usb" selected by the third row.
    const auto shown = views.newest<controller::DesktopMicrophoneDialogRequest>();
    EXPECT_EQ(shown.devices.size(), 2u);
    EXPECT_EQ(shown.selectedDeviceId, "usb");

    // When the devices cannot be read, a toast takes the place of the dialog. The count is
    // compared with the one just before, as the rows above already presented dialogs, and the open
    // flag must be down again so a later choice is not blocked.
    recorder->script.deviceListError = "no audio server";
    const int dialogs = views.presentedCount(ViewKind::desktopMicrophoneDialog);
    finish(home->microphoneChoice().chooseDesktopMicrophone());
    EXPECT_EQ(views.presentedCount(ViewKind::desktopMicrophoneDialog), dialogs);
    EXPECT_TRUE(lastToastIs("没有读取到可用麦克风"));
    EXPECT_FALSE(state().microphonePickerOpen);
}

TEST_F(MicrophoneChoiceTest, TheSheetAndTheDialogShareOneGuard) {
    // The held sheet keeps the first call pending, so that call is detached; waiting for it here
    // would not end. The two calls after it must return at once without presenting anything.
    views.holdOpen(ViewKind::microphonePickerSheet);
    base::detach(home->microphoneChoice().showMacosMicrophonePicker());
    waitFor([&] { return views.openCount(ViewKind::microphonePickerSheet) == 1; }, "the sheet");
    finish(home->microphoneChoice().chooseDesktopMicrophone());
    finish(home->microphoneChoice().showMacosMicrophonePicker());
    EXPECT_EQ(views.presentedCount(ViewKind::desktopMicrophoneDialog), 0);
    EXPECT_EQ(views.presentedCount(ViewKind::microphonePickerSheet), 1);

    // Closing the sheet lets the detached call end and give up the guard, which the settle allows
    // time for. Only then can the dialog be presented, and its dismissal must release the guard
    // too.
    ASSERT_TRUE(views.close(ViewKind::microphonePickerSheet, std::nullopt));
    settle();
    views.answerDismissed(ViewKind::desktopMicrophoneDialog);
    finish(home->microphoneChoice().chooseDesktopMicrophone());
    EXPECT_EQ(views.presentedCount(ViewKind::desktopMicrophoneDialog), 1);
    EXPECT_FALSE(state().microphonePickerOpen);
}

TEST_F(MicrophoneChoiceTest, TheSheetShowsThePermissionAndItsButtonOpensTheSettings) {
    host->microphoneGranted = true;
    views.holdOpen(ViewKind::microphonePickerSheet);
    base::detach(home->microphoneChoice().showMacosMicrophonePicker());
    waitFor([&] { return views.openCount(ViewKind::microphonePickerSheet) == 1; }, "the sheet");
    // A copy of the request, so its callback can still be called once the sheet is closed.
    const auto sheet = views.newest<controller::MicrophonePickerSheetRequest>();
    EXPECT_TRUE(sheet.microphoneGranted);
    ASSERT_TRUE(views.close(ViewKind::microphonePickerSheet, std::nullopt));
    sheet.openMicrophoneSettings();
    settle();
    EXPECT_EQ(host->count("openMicrophoneSettings"), 1);
    EXPECT_FALSE(state().microphonePickerOpen);
    // Counted after the pane was opened and the work settled, so the difference of one is the
    // delayed check alone.
    const int checks = host->count("checkMicrophonePermission");
    advance(std::chrono::milliseconds(600), std::chrono::milliseconds(600));
    EXPECT_EQ(host->count("checkMicrophonePermission"), checks + 1) << "the permission is read again";
}

struct PaneCase {
    const char* name;
    const char* method;
    MethodResponse answer;
    const char* notice;
    // Selects the host's flag, the controller's getter and the opening call together, so it has to
    // agree with the method and the notice of the same case.
    bool accessibility;
};

class SettingsPaneTest : public MicrophoneChoiceTest, public ::testing::WithParamInterface<PaneCase> {};

TEST_P(SettingsPaneTest, APaneThatFailsToOpenStillReReadsItsPermission600msLater) {
    const PaneCase& c = GetParam();
    host->macosShortcuts.script(c.method, c.answer);
    // A reference into the host, so assigning to it later changes what the host reports, while the
    // lambda below reads what the controller last recorded. The test is about the time between the
    // two.
    bool& granted = c.accessibility ? host->accessibilityGranted : host->microphoneGranted;
    const auto stored = [&] {
        return c.accessibility ? state().setup.macosAccessibilityGranted() : state().setup.macosMicrophoneGranted();
    };
    // The fixture starts with accessibility granted. Recording a refusal first makes the final
    // expectation depend on the delayed read and not on the start-up's value.
    granted = false;
    finish(home->permissions().refreshMacosAccessibilityPermission());
    finish(home->permissions().refreshMacosMicrophonePermission());
    ASSERT_FALSE(stored());

    // The user grants it in the pane the host opened some other way.
    granted = true;
    // Detached, so that the test itself moves the clock through the delay.
    base::detach(c.accessibility ? home->permissions().openMacosAccessibilitySettings()
                                 : home->permissions().openMacosMicrophoneSettings());
    settle();
    EXPECT_TRUE(lastToastIs(c.notice));
    // The two steps pin the delay from both sides: at 599 ms the old refusal still stands, and 1
    // ms later the grant has been read.
    advance(std::chrono::milliseconds(599), std::chrono::milliseconds(599));
    EXPECT_FALSE(stored());
    advance(std::chrono::milliseconds(1), std::chrono::milliseconds(1));
    EXPECT_TRUE(stored());
}

// An answer of false, a failure and an unimplemented method must all end in the same notice for
// the pane.
INSTANTIATE_TEST_SUITE_P(
    Panes, SettingsPaneTest,
    ::testing::Values(
        PaneCase{"MicrophoneAnsweredFalse", "openMicrophoneSettings", MethodResponse::success(channels::Value(false)),
                 "无法打开麦克风设置", false},
        PaneCase{"MicrophoneFailed", "openMicrophoneSettings",
                 MethodResponse::failure({"workspace", "no such pane", {}}), "无法打开麦克风设置", false},
        PaneCase{"AccessibilityAnsweredFalse", "openAccessibilitySettings",
                 MethodResponse::success(channels::Value(false)), "无法打开辅助功能设置", true},
        PaneCase{"AccessibilityFailed", "openAccessibilitySettings", MethodResponse::notImplemented(),
                 "无法打开辅助功能设置", true}),
    [](const auto& info) { return std::string(info.param.name); });

using MicrophoneConsentTest = ControllerScenario;

// No consent is stored here, so the start-up asks first and is declined by hand. The second answer
// is meant for the dialog the picker raises, which brings the count to two, and declining that one
// must keep the sheet from appearing.
TEST_F(MicrophoneConsentTest, TheSheetWithoutConsentAsksForItAndADeclineEndsIt) {
    startController();
    waitFor([&] { return views.openCount(ViewKind::privacyConsent) == 1; }, "the start-up's consent dialog");
    ASSERT_TRUE(views.close(controller::PrivacyConsentAnswer{.agreed = false}));
    settle();
    views.answerWith(controller::PrivacyConsentAnswer{.agreed = false});
    finish(home->microphoneChoice().showMacosMicrophonePicker());
    EXPECT_EQ(views.presentedCount(ViewKind::privacyConsent), 2);
    EXPECT_EQ(views.presentedCount(ViewKind::microphonePickerSheet), 0);
    EXPECT_FALSE(state().microphonePickerOpen);
}

// Choosing in the sheet while recording: the dictation starts over with the
// new device and never asks for the permission a second time.
struct RestartCase {
    const char* name;
    // Becomes the host's microphone permission once the first recording is running, and so decides
    // whether the new start can record.
    bool stillGranted;
};

class MicrophoneRestartTest : public DictationRoadTest, public ::testing::WithParamInterface<RestartCase> {};

TEST_P(MicrophoneRestartTest, ChoosingAutomaticWhileRecordingCancelsAndStartsAgainWithoutAsking) {
    startSignedIn();
    const auto start = pressShortcut();
    waitForReply(start, "the start");
    ASSERT_TRUE(state().dictation.recording());
    host->microphoneGranted = GetParam().stillGranted;
    const int checks = host->count("checkMicrophonePermission");
    // The empty id stands for automatic selection. The answer has to be ready before the overlay
    // action opens the sheet.
    views.answerWith(controller::MicrophonePickerSheetAnswer{.device = {"", "自动检测"}});

    const auto chosen = overlayAction("chooseMicrophone");
    waitForReply(chosen, "the overlay action");
    settle(std::chrono::milliseconds(200));

    // Every overlay is searched instead of the last one, as the new start can publish further
    // overlays after the notice.
    bool noticed = false;
    for (const base::Json& overlay : overlays()) noticed = noticed || overlay["notice"] == "已切回系统默认麦克风";
    EXPECT_TRUE(noticed);
    bool toasted = false;
    for (const auto& toast : views.toasts())
        toasted = toasted || toast.text == QStringLiteral("已选择自动检测麦克风，正在重新开始录音");
    EXPECT_TRUE(toasted);
    // Holds in the revoked case as well: the new start checks the permission but does not request
    // it.
    EXPECT_EQ(host->count("requestMicrophonePermission"), 0);
    EXPECT_GT(host->count("checkMicrophonePermission"), checks) << "the new start checks the permission";
    // Waits only when a recording can come; with the permission revoked the condition would not
    // become true.
    if (GetParam().stillGranted) waitFor([&] { return state().dictation.recording(); }, "the new recording");
    EXPECT_EQ(state().dictation.recording(), GetParam().stillGranted);
    EXPECT_EQ(state().settings.microphoneDeviceId, "");
}

INSTANTIATE_TEST_SUITE_P(Restart, MicrophoneRestartTest,
                         ::testing::Values(RestartCase{"Granted", true}, RestartCase{"RevokedMeanwhile", false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orvane::app::testing
