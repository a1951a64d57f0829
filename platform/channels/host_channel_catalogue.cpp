// The host channels' methods, listed by their types.
#include "platform/channels/host_channel_catalogue.h"

#include "platform/channels/input_method_channel.h"
#include "platform/channels/launch_intent_channel.h"
#include "platform/channels/macos_clipboard_channel.h"
#include "platform/channels/macos_shortcuts_channel.h"

#include <algorithm>
#include <array>

namespace orvane::channels {
namespace {

// Builds a constant table that ties the channel and name of each listed method to functions that
// read its arguments and answer. call() and event() take these from the method's type, and
// readingOf() gives readers for different types one signature, so they fit in the same table. A
// reader decodes a value and encodes the result again, which lets ContractReading::matches compare
// it with the original. find() then searches the table by channel and name.
template <class T>
ContractReading readingOf(const Value& value) {
    Decoded<T> read = ContractCodec<T>::decode(value);
    return {std::move(read.problems), ContractCodec<T>::encode(read.value)};
}

// The values fill MethodContract by position: the first false is event, the second fromHost. Both
// are bool, so swapping those fields there would still compile and silently change the meaning
// here.
template <class M>
constexpr MethodContract call() {
    return {M::kChannel, M::kName, false, false, &readingOf<typename M::Arguments>, &readingOf<typename M::Result>};
}

// Events here go from host to library, hence both flags are true. ChannelEvent has no Result type,
// so the answer reader is null and must be tested before it is called.
template <class E>
constexpr MethodContract event() {
    return {E::kChannel, E::kName, true, true, &readingOf<typename E::Arguments>, nullptr};
}

namespace im = input_method;
namespace sc = macos_shortcuts;
namespace li = launch_intent;
namespace cb = macos_clipboard;

// A method becomes visible to all() and find() only through an entry here; declaring its type is
// not enough. The array takes its size from the list.
constexpr std::array kContracts{
    call<im::GetDeviceInfo>(),
    call<im::IsInputMethodInstalled>(),
    call<im::PrepareInputMethod>(),
    call<im::InstallInputMethod>(),
    call<im::SelectInputMethod>(),
    call<im::IsInputMethodEnabled>(),
    call<im::IsInputMethodSelected>(),
    call<im::OpenInputMethodSettings>(),
    call<im::ShowInputMethodPicker>(),
    call<im::GetPinyinInputScheme>(),
    call<im::SetPinyinInputScheme>(),
    call<im::GetInputPreferences>(),
    call<im::SetInputPreference>(),
    call<im::WriteClipboardContent>(),
    call<im::GetSystemPhrases>(),
    call<im::AddSystemPhrase>(),
    call<sc::RegisterVoiceShortcuts>(),
    call<sc::RegisterVoiceShortcut>(),
    call<sc::GetShortcutStatus>(),
    call<sc::UnregisterVoiceShortcut>(),
    call<sc::CheckAccessibilityPermission>(),
    call<sc::CheckMicrophonePermission>(),
    call<sc::RequestMicrophonePermission>(),
    call<sc::ListAudioInputDeviceUIDs>(),
    call<sc::DefaultAudioInputDeviceUID>(),
    call<sc::OpenAccessibilitySettings>(),
    call<sc::OpenMicrophoneSettings>(),
    call<sc::UpdateVoiceStatusOverlay>(),
    call<sc::InsertTextToFocusedApp>(),
    call<sc::TranslateTextLocally>(),
    call<sc::CaptureVoiceShortcut>(),
    call<sc::CommitShortcutCapture>(),
    call<sc::CancelShortcutCapture>(),
    event<sc::ShortcutPressed>(),
    event<sc::VoiceOverlayAction>(),
    event<sc::StatusItemAction>(),
    event<sc::ShortcutCaptureChanged>(),
    call<li::ConsumeLaunchAction>(),
    call<li::OpenUrl>(),
    event<li::LaunchAction>(),
    call<cb::Configure>(),
    call<cb::GetSnapshot>(),
    call<cb::Refresh>(),
    call<cb::CopyItem>(),
    event<cb::SnapshotChanged>(),
};

}  // namespace

// The span views static storage, so it stays valid for the whole run.
std::span<const MethodContract> HostChannelCatalogue::all() { return kContracts; }

// Both texts must match exactly, including case. The search is linear and the first match wins.
const MethodContract* HostChannelCatalogue::find(std::string_view channel, std::string_view name) {
    const auto found = std::find_if(kContracts.begin(), kContracts.end(), [&](const MethodContract& contract) {
        return contract.channel == channel && contract.name == name;
    });
    return found != kContracts.end() ? &*found : nullptr;
}

}  // namespace orvane::channels
