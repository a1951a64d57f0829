// Device lists, the device choice of a start, and the microphone check.
#include "app/controller/dictation/microphone_devices.h"

#include "app/controller/busy_flag.h"
#include "app/controller/controller_log.h"
#include "base/unicode_text.h"
#include "platform/channels/macos_shortcuts_channel.h"

#include <algorithm>
#include <set>

namespace orvane::app::controller {
namespace {

// Each device question here starts from the recorder's list, narrowed to the ids the host reports
// when it answers. A recording start looks up the saved id in the list held in state, reads the
// devices again if it is missing, and otherwise falls back to the automatic choice; the check made
// while recording always reads anew. Both paths share the settings and device list in the
// controller state. Since any co_await may outlast the controller, the mount watch is tested
// before that state is touched again.
bool isAggregateDevice(const audio::AudioInputDevice& device) {
    const std::string lower = base::asciiLowercase(device.id + " " + device.label);
    return lower.find("vpauaggregateaudiodevice") != std::string::npos ||
           lower.find("cadefaultdeviceaggregate") != std::string::npos;
}

std::string unavailableNotice(const std::string& name, const std::string& fallback) {
    return fallback.empty() ? name + " 已不可用" : name + " 已不可用，已切回 " + fallback;
}

// Reads the saved label because a vanished device is no longer in any list, so callers take this
// name before they blank the settings.
std::string chosenName(const AppSettings& settings) {
    const std::string label = base::trimmedCopy(settings.microphoneDeviceLabel);
    return label.empty() ? "所选麦克风" : label;
}

}  // namespace

// No host list and an empty one differ: without a value nothing is filtered by host id, while an
// empty vector drops every device.
std::vector<AudioInputDeviceOption> filterAudioInputDevices(const std::vector<audio::AudioInputDevice>& recorded,
                                                            const std::optional<std::vector<std::string>>& hostIds) {
    std::vector<AudioInputDeviceOption> devices;
    std::set<std::string> taken;
    for (const audio::AudioInputDevice& device : recorded) {
        if (device.id.empty() || isAggregateDevice(device)) continue;
        if (hostIds && std::find(hostIds->begin(), hostIds->end(), device.id) == hostIds->end()) continue;
        // The first entry with an id wins, and its label is the one kept.
        if (!taken.insert(device.id).second) continue;
        // Counts the devices kept so far, so skipped entries use up no number: with two kept, a
        // blank label becomes "麦克风 3". The number is given before the sort below and may differ
        // from the final position.
        const std::string name = device.label.empty() ? "麦克风 " + std::to_string(devices.size() + 1) : device.label;
        devices.push_back({device.id, name});
    }
    if (hostIds) {
        // Every id left was found in the host list above, so the search can't run off its end
        // here.
        const auto position = [&](const std::string& id) {
            return std::find(hostIds->begin(), hostIds->end(), id) - hostIds->begin();
        };
        std::stable_sort(devices.begin(), devices.end(), [&](const auto& a, const auto& b) {
            return position(a.id) < position(b.id);
        });
    }
    return devices;
}

std::optional<AudioInputDeviceOption> findAudioInputDevice(std::string_view id,
                                                           const std::vector<AudioInputDeviceOption>& devices) {
    const std::string wanted = base::trimmedCopy(id);
    if (wanted.empty()) return std::nullopt;
    for (const AudioInputDeviceOption& device : devices)
        if (device.id == wanted) return device;
    return std::nullopt;
}

QCoro::Task<std::vector<AudioInputDeviceOption>> MicrophoneDevices::loadMacosAudioInputDevices() {
    const std::vector<audio::AudioInputDevice> recorded = co_await context_.recorder.listInputDevices();
    const std::optional<std::vector<std::string>> answer =
        co_await context_.host.call<channels::macos_shortcuts::ListAudioInputDeviceUIDs>(
            "load native macos input device ids");
    std::optional<std::vector<std::string>> hostIds;
    if (answer) {
        // An answer holding only blank ids still gives an empty list, not a missing one, and so
        // leaves no devices.
        hostIds.emplace();
        for (const std::string& text : *answer) {
            std::string id = base::trimmedCopy(text);
            if (!id.empty()) hostIds->push_back(std::move(id));
        }
    }
    co_return filterAudioInputDevices(recorded, hostIds);
}

QCoro::Task<std::string> MicrophoneDevices::defaultMacosAudioInputDeviceId() {
    co_return trimmedText(co_await context_.host.call<channels::macos_shortcuts::DefaultAudioInputDeviceUID>(
        "load default macos input device id"));
}

// A saved id found in the held list is used without asking the recorder again; only a miss costs a
// new read.
QCoro::Task<RecordInputDevice> MicrophoneDevices::selectedRecordInputDevice() {
    const MountWatch watch = context_.watch();
    VoiceTypingHomeState& s = context_.state;
    const std::string chosenId = base::trimmedCopy(s.settings.microphoneDeviceId);
    if (chosenId.empty()) co_return co_await automaticDevice(s.macosAudioInputDevices, true);
    std::optional<AudioInputDeviceOption> found = findAudioInputDevice(chosenId, s.macosAudioInputDevices);
    if (!found) {
        try {
            std::vector<AudioInputDeviceOption> devices = co_await loadMacosAudioInputDevices();
            stopIfGone(watch);
            context_.update([&](VoiceTypingHomeState& state) { state.macosAudioInputDevices = devices; });
            found = findAudioInputDevice(chosenId, devices);
        } catch (const ControllerGone&) {
            // Passed on ahead of the general handler, so a vanished controller ends the start
            // instead of being logged as a failed read.
            throw;
        } catch (const std::exception& error) {
            // A failed read leaves nothing found, so the start goes on as for a missing device,
            // with the list already in state.
            kControllerLog.debug(std::string("load selected macos microphone failed: ") + error.what());
        }
    }
    if (found)
        co_return RecordInputDevice{audio::AudioInputDevice{found->id, found->name}, base::trimmedCopy(found->name)};
    // The chosen device is gone: back to automatic, and say so.
    const std::string name = chosenName(s.settings);
    const std::string fallback =
        s.macosAudioInputDevices.empty() ? "" : base::trimmedCopy(s.macosAudioInputDevices.front().name);
    // Fields named here are set to empty, while fields left out of copyWith keep their values.
    const AppSettings reset = s.settings.copyWith(
        {.microphoneDeviceId = std::string(), .microphoneDeviceLabel = std::string(), .microphoneDeviceName = std::string()});
    // Saved before the state changes: if saving throws, the state keeps the chosen device and no
    // notice appears.
    co_await context_.store.saveSettings(reset);
    stopIfGone(watch);
    context_.update([&](VoiceTypingHomeState& state) { state.settings = reset; });
    overlay_.showNotice(unavailableNotice(name, fallback));
    // The list was read again just above, so an empty one now throws instead of causing another
    // read.
    co_return co_await automaticDevice(s.macosAudioInputDevices, false);
}

// Takes the list by value, so a change to the state during an await can't alter the devices being
// chosen from.
QCoro::Task<RecordInputDevice> MicrophoneDevices::automaticDevice(std::vector<AudioInputDeviceOption> devices,
                                                                  bool mayReadAgain) {
    const MountWatch watch = context_.watch();
    if (devices.empty() && mayReadAgain) {
        devices = co_await loadMacosAudioInputDevices();
        stopIfGone(watch);
        if (devices != context_.state.macosAudioInputDevices)
            context_.update([&](VoiceTypingHomeState& state) { state.macosAudioInputDevices = devices; });
    }
    if (devices.empty()) throw audio::AudioRecorderError(audio::kNoInputDeviceMessage);
    const std::string defaultId = co_await defaultMacosAudioInputDeviceId();
    stopIfGone(watch);
    // When the default is listed, no device is named and only its label is passed on. If it is
    // blank or was filtered out, as an aggregate device is, the first listed device is opened by
    // id instead.
    if (const auto listed = findAudioInputDevice(defaultId, devices))
        co_return RecordInputDevice{std::nullopt, base::trimmedCopy(listed->name)};
    const AudioInputDeviceOption& first = devices.front();
    co_return RecordInputDevice{audio::AudioInputDevice{first.id, first.name}, base::trimmedCopy(first.name)};
}

QCoro::Task<> MicrophoneDevices::refreshRecordingMicrophoneAvailability() {
    VoiceTypingHomeState& s = context_.state;
    if (!s.dictation.recording() || refreshingRecordingMicrophone_) co_return;
    const MountWatch watch = context_.watch();
    const BusyFlag busy(refreshingRecordingMicrophone_, watch);
    try {
        const std::vector<AudioInputDeviceOption> devices = co_await loadMacosAudioInputDevices();
        // The recording may have ended during the read; its result is then dropped, with nothing
        // shown or saved.
        if (!watch || !s.dictation.recording()) co_return;
        // Copied after the read, so settings changed during that wait are not overwritten with
        // older values.
        AppSettings settings = s.settings;
        bool settingsChanged = false;
        const std::string current = s.dictation.recordingMicrophoneLabel();
        std::string label = current;
        std::string notice;
        const std::string chosenId = base::trimmedCopy(s.settings.microphoneDeviceId);
        if (!chosenId.empty()) {
            if (const auto found = findAudioInputDevice(chosenId, devices)) {
                label = base::trimmedCopy(found->name);
                // The same id under a new name, say "USB Mic" now "Desk Mic", updates the saved
                // label without a notice.
                if (label != base::trimmedCopy(settings.microphoneDeviceLabel)) {
                    settings = settings.copyWith({.microphoneDeviceLabel = label});
                    settingsChanged = true;
                }
            } else {
                // Kept as designed: "microphone_device_name" stays as it was.
                const std::string name = chosenName(settings);
                settings = settings.copyWith({.microphoneDeviceId = std::string(), .microphoneDeviceLabel = std::string()});
                settingsChanged = true;
                label = devices.empty() ? "" : base::trimmedCopy(devices.front().name);
                notice = unavailableNotice(name, label);
            }
        } else {
            const std::string first = devices.empty() ? "" : base::trimmedCopy(devices.front().name);
            if (devices.empty()) {
                // Announced only if a name was shown before, so a check that starts with no name
                // stays quiet.
                if (!current.empty()) notice = "未检测到可用麦克风";
                label.clear();
            } else {
                if (!current.empty() && first != current)
                    notice = "麦克风已切换到 " + first;
                label = first;
            }
        }
        // Unlike at a start, the state changes before the save, so a failed save leaves the new
        // values in memory and skips the overlay calls below.
        context_.update([&](VoiceTypingHomeState& state) {
            state.settings = settings;
            state.macosAudioInputDevices = devices;
            state.dictation.microphoneLabelChanged(label);
        });
        if (settingsChanged) co_await context_.store.saveSettings(settings);
        if (!watch) co_return;
        // A notice takes precedence over the recording display, which is shown only if the
        // recording outlasted the save.
        if (!notice.empty())
            overlay_.showNotice(notice);
        else if (s.dictation.recording())
            overlay_.showRecording();
    } catch (const std::exception& error) {
        kControllerLog.debug(std::string("refresh macos recording microphone failed: ") + error.what());
    }
}

}  // namespace orvane::app::controller
