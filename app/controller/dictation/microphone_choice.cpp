// Device refresh, the microphone sheet, the desktop dialog and the selection.
#include "app/controller/dictation/microphone_choice.h"

#include "app/controller/busy_flag.h"
#include "app/controller/controller_log.h"
#include "base/qt/detach.h"
#include "base/unicode_text.h"

namespace orvane::app::controller {
namespace {

// Keeps the microphone list and the stored choice in step and lets the user change that choice
// through a sheet or a desktop dialog. The sheet path passes consent, permission and a device
// refresh before it opens, and its answer may restart a running recording; the desktop dialog
// loads its own list and only saves. Both run under openOnePicker and its flag in the shared
// state. A choice is written to the store before the state takes it over, whereas a refresh
// updates the state first.
constexpr const char* kSystemDefaultMicrophone = "系统默认麦克风";

// The chosen device with a blank id, or none at all, is the automatic choice.
AudioInputDeviceOption chosenOption(const AudioInputDeviceOption& option) {
    if (option.isAutomatic()) return AudioInputDeviceOption::automatic();
    // Trimmed so that the stored id and name carry no stray blanks; the refresh trims as well
    // before it compares.
    return {base::trimmedCopy(option.id), base::trimmedCopy(option.name)};
}

// Sets id, label and name together so they cannot describe different devices. Empty strings stand
// for the automatic choice.
AppSettings withMicrophone(const AppSettings& settings, const std::string& id, const std::string& name) {
    return settings.copyWith({.microphoneDeviceId = id, .microphoneDeviceLabel = name, .microphoneDeviceName = name});
}

// Kept out of the coroutines: gcc cannot initialise literal temporaries in their frames.
void announceSelection(ControllerContext& context, VoiceStatusOverlay& overlay, const AudioInputDeviceOption& device,
                       bool restart) {
    const bool automatic = device.isAutomatic();
    if (restart) overlay.showNotice(automatic ? "已切回系统默认麦克风" : "麦克风已切换到 " + device.name);
    const std::string choice = automatic ? "自动检测麦克风" : "麦克风：" + device.name;
    // For a device named "USB" with a restart, the overlay says "麦克风已切换到 USB" and the snack
    // "已选择麦克风：USB，正在重新开始录音". Without a restart only the snack appears, without its second half.
    context.showAppSnack("已选择" + choice + (restart ? "，正在重新开始录音" : ""), false);
}

}  // namespace

// Loads the devices and corrects the stored choice against them. A caller that comes during a
// running refresh returns at once and does not wait for the new list.
QCoro::Task<> MicrophoneChoice::refreshMacosAudioInputDevices() {
    VoiceTypingHomeState& s = context_.state;
    if (s.loadingMacosAudioInputDevices) co_return;
    const MountWatch watch = context_.watch();
    s.loadingMacosAudioInputDevices = true;
    context_.markDirty();
    try {
        const std::vector<AudioInputDeviceOption> devices = co_await dictation_.microphones.loadMacosAudioInputDevices();
        stopIfGone(watch);
        // Copied after the load, so settings changed while it ran are not overwritten with older
        // ones.
        AppSettings settings = s.settings;
        bool settingsChanged = false;
        // If the stored id is "mic-1" and the list lacks it, id, label and name are all emptied.
        // If it is listed under another name, only the label is replaced.
        if (const std::string chosenId = base::trimmedCopy(settings.microphoneDeviceId); !chosenId.empty()) {
            const std::optional<AudioInputDeviceOption> listed = findAudioInputDevice(chosenId, devices);
            if (!listed) {
                settings = withMicrophone(settings, std::string(), std::string());
                settingsChanged = true;
            } else if (base::trimmedCopy(listed->name) != base::trimmedCopy(settings.microphoneDeviceLabel)) {
                settings = settings.copyWith({.microphoneDeviceLabel = base::trimmedCopy(listed->name)});
                settingsChanged = true;
            }
        }
        context_.update([&](VoiceTypingHomeState& state) {
            state.settings = settings;
            state.macosAudioInputDevices = devices;
            // Only the automatic choice resets the shown label here; with a chosen device it is
            // left as it is.
            if (base::trimWhitespace(settings.microphoneDeviceId).empty())
                state.microphoneLabel = kSystemDefaultMicrophone;
        });
        if (settingsChanged) co_await context_.store.saveSettings(settings);
    } catch (const ControllerGone&) {
    } catch (const std::exception& error) {
        kControllerLog.debug(std::string("refresh macos audio input devices failed: ") + error.what());
    }
    // Reached after success and failure alike. If the flag stayed set, later refreshes would
    // return at once.
    if (watch) context_.update([](VoiceTypingHomeState& state) { state.loadingMacosAudioInputDevices = false; });
}

QCoro::Task<> MicrophoneChoice::showMacosMicrophonePicker() {
    return openOnePicker(&MicrophoneChoice::runMicrophonePicker);
}

QCoro::Task<> MicrophoneChoice::chooseDesktopMicrophone() {
    return openOnePicker(&MicrophoneChoice::runDesktopMicrophoneDialog);
}

// One microphone dialog at a time, whichever entry opens it.
QCoro::Task<> MicrophoneChoice::openOnePicker(PickerRun run) {
    if (!context_.mounted() || context_.state.microphonePickerOpen) co_return;
    const MountWatch watch = context_.watch();
    // Lives in this frame, so it covers the dialog and the awaits before it, however the run ends.
    // The flag sits in the shared state, hence the watch.
    const BusyFlag busy(context_.state.microphonePickerOpen, watch);
    try {
        co_await (this->*run)(watch);
    } catch (const ControllerGone&) {
    }
}

QCoro::Task<> MicrophoneChoice::runMicrophonePicker(MountWatch watch) {
    if (!context_.state.privacyConsentAccepted) {
        co_await startup_.showStartupPrivacyComplianceDialog();
        stopIfGone(watch);
        // Read again because the dialog may close without consent, and then the sheet does not
        // open.
        if (!context_.state.privacyConsentAccepted) co_return;
    }
    co_await permissions_.refreshMacosMicrophonePermission();
    stopIfGone(watch);
    // Runs before the request is built, since the request copies the device list out of the state.
    co_await refreshMacosAudioInputDevices();
    stopIfGone(watch);
    MicrophonePickerSheetRequest request = microphonePickerRequest();
    const std::optional<MicrophonePickerSheetAnswer> answer = co_await context_.views.present(std::move(request));
    if (!watch || !answer) co_return;
    // The phase is looked at when the answer arrives, not when the sheet opened, as a recording
    // may have begun or ended in between.
    co_await saveMacosMicrophoneSelection(
        answer->device, context_.state.dictation.phase() == DictationPhase::recording ? RestartRecording::ifStillRecording
                                                                                      : RestartRecording::no);
}

// The sheet closes itself before it opens the settings.
MicrophonePickerSheetRequest MicrophoneChoice::microphonePickerRequest() {
    const VoiceTypingHomeState& s = context_.state;
    MicrophonePickerSheetRequest request{.devices = s.macosAudioInputDevices,
                                         .selectedDeviceId = s.settings.microphoneDeviceId,
                                         .microphoneGranted = s.macosMicrophoneGranted};
    // The callback can be called later than this function returns, so it tests the watch before it
    // uses this. It cannot await, so the task is detached.
    request.openMicrophoneSettings = [this, watch = context_.watch()] {
        if (watch) base::detach(permissions_.openMacosMicrophoneSettings());
    };
    return request;
}

// Saves first and updates the state afterwards: if the save throws, the state keeps the old choice
// and nothing is announced.
QCoro::Task<> MicrophoneChoice::saveMacosMicrophoneSelection(AudioInputDeviceOption option, RestartRecording restart) {
    const MountWatch watch = context_.watch();
    const AudioInputDeviceOption device = chosenOption(option);
    const std::string storedName = device.isAutomatic() ? std::string() : device.name;
    const AppSettings settings = withMicrophone(context_.state.settings, device.id, storedName);
    co_await context_.store.saveSettings(settings);
    if (!watch) co_return;
    // Only a recording nobody is ending restarts: a finish or a cancel owns its microphone.
    const bool restartNow = restart == RestartRecording::ifStillRecording &&
                            context_.state.dictation.phase() == DictationPhase::recording;
    context_.update([&](VoiceTypingHomeState& s) { s.settings = settings; });
    announceSelection(context_, dictation_.overlay, device, restartNow);
    if (!restartNow) co_return;
    // The old recording is cancelled completely before the new one starts, because the recorder
    // must be stopped before it can begin again on the other device.
    co_await dictation_.stop.cancelRecording();
    // The phase may have moved on during the cancel; while a dictation is being processed, no new
    // recording starts.
    if (!watch || context_.state.dictation.processing()) co_return;
    co_await dictation_.start.startRecordingFromGesture(PermissionPrompt::checkOnly);
}

// Unlike the sheet, this dialog checks neither consent nor permission and leaves a running
// recording alone. If the devices cannot be listed, a snack says so and no dialog opens.
QCoro::Task<> MicrophoneChoice::runDesktopMicrophoneDialog(MountWatch watch) {
    std::vector<AudioInputDeviceOption> devices;
    try {
        devices = co_await dictation_.microphones.loadMacosAudioInputDevices();
    } catch (const std::exception& error) {
        kControllerLog.debug(std::string("list microphone devices failed: ") + error.what());
        context_.showAppSnack("没有读取到可用麦克风", true);
        co_return;
    }
    stopIfGone(watch);
    DesktopMicrophoneDialogRequest request{.devices = devices,
                                           .selectedDeviceId = context_.state.settings.microphoneDeviceId};
    const std::optional<DesktopMicrophoneDialogAnswer> answer = co_await context_.views.present(std::move(request));
    if (!watch || !answer) co_return;
    // An exact id of the list; the automatic row, or an id no longer listed, is automatic.
    const std::string& id = answer->deviceId;
    // Replaced only on an exact match: the answer "mic-2" against a list of "mic-1" and "mic-3"
    // stores an empty id and name.
    AudioInputDeviceOption chosen = AudioInputDeviceOption::automatic();
    for (const AudioInputDeviceOption& device : devices)
        if (!id.empty() && device.id == id) chosen = {device.id, base::trimmedCopy(device.name)};
    const std::string name = chosen.isAutomatic() ? std::string() : chosen.name;
    // Built from the settings as they are after the dialog closed, so changes made while it was
    // open survive.
    const AppSettings settings = withMicrophone(context_.state.settings, chosen.isAutomatic() ? std::string() : chosen.id, name);
    co_await context_.store.saveSettings(settings);
    if (!watch) co_return;
    context_.update([&](VoiceTypingHomeState& s) {
        s.settings = settings;
        // An empty name means the automatic choice, or a device without a name, and shows the
        // system default label.
        s.microphoneLabel = name.empty() ? std::string(kSystemDefaultMicrophone) : name;
    });
}

}  // namespace orvane::app::controller
