// The voice shortcuts' capture, confirmation, cancel and deletion.
#include "app/controller/setup/voice_shortcut_capture.h"

#include "app/controller/controller_log.h"
#include "base/unicode_text.h"

#include <algorithm>

namespace orvane::app::controller {
namespace {

using channels::macos_shortcuts::CaptureAnswer;

// The capture answer's "message": its text, trimmed; "快捷键不可用" when it is missing.
std::string refusalMessageOf(const CaptureAnswer& answer) {
    // Only a missing message gets this text. One of spaces alone is trimmed to an empty string,
    // which refuseCaptureAnswer replaces.
    if (!answer.message) return "快捷键不可用";
    return std::string(base::trimWhitespace(*answer.message));
}

}  // namespace

// Returns a copy, so the result stays valid when the list in the state is replaced.
std::optional<MacosVoiceShortcutConfig> VoiceShortcutCapture::configForId(const std::string& id) const {
    const auto& shortcuts = context_.state.setup.macosVoiceShortcuts();
    const auto found = std::find_if(shortcuts.begin(), shortcuts.end(),
                                    [&](const MacosVoiceShortcutConfig& shortcut) { return shortcut.id == id; });
    if (found == shortcuts.end()) return std::nullopt;
    return *found;
}

std::string VoiceShortcutCapture::candidateIdFor(const std::string& captureKey) const {
    // An edited shortcut keeps its id, so confirmCapture can find the stored entry and swap it in
    // place.
    if (captureKey != kNewShortcutKey) return captureKey;
    return MacosVoiceShortcutConfig::newCustomId(context_.state.setup.macosVoiceShortcuts(), context_.now());
}

// While editing, the entry being edited is left out of the comparison. With A and B stored and A
// being edited, pressing A's own combination again passes and B's is a duplicate; when adding,
// both count.
bool VoiceShortcutCapture::isDuplicate(const MacosVoiceShortcutConfig& candidate, const std::string& captureKey) const {
    const bool adding = captureKey == kNewShortcutKey;
    const auto& shortcuts = context_.state.setup.macosVoiceShortcuts();
    return std::any_of(shortcuts.begin(), shortcuts.end(), [&](const MacosVoiceShortcutConfig& stored) {
        return (adding || stored.id != captureKey) && stored.isSameShortcut(candidate);
    });
}

void VoiceShortcutCapture::clearCapture() {
    context_.update([](VoiceTypingHomeState& s) { s.setup.captureClosed(); });
}

void VoiceShortcutCapture::previewCapture(const channels::Value& arguments) {
    const channels::Decoded<channels::ShortcutMap> preview =
        channels::readArguments<channels::macos_shortcuts::ShortcutCaptureChanged>(arguments);
    // An argument that is not a map is taken as bare text, and a map without a label gives an
    // empty one.
    const std::string label(base::trimWhitespace(
        preview.refusedWhole() ? textOf(arguments) : preview.value.label.value_or(std::string())));
    // A preview that arrives with no capture open is dropped; the dereference below and the
    // state's assertions need an open one.
    if (!context_.mounted() || !context_.state.setup.editingMacosVoiceShortcutId()) return;
    if (preview.refusedWhole()) {
        context_.update([&](VoiceTypingHomeState& s) { s.setup.captureLabelShown(label); });
        return;
    }
    const std::string captureKey = *context_.state.setup.editingMacosVoiceShortcutId();
    const MacosVoiceShortcutConfig candidate =
        MacosVoiceShortcutConfig::fromNativeMap(preview, candidateIdFor(captureKey));
    const bool duplicate = isDuplicate(candidate, captureKey);
    context_.update([&](VoiceTypingHomeState& s) {
        // A duplicate still shows its label but leaves no candidate, so confirmCapture returns at
        // once while the capture stays open for another try.
        s.setup.capturePreviewed(label, duplicate ? std::nullopt : std::optional(candidate));
    });
    if (duplicate) context_.showAppError("这个快捷键已经存在，请继续按新的组合", true);
}

QCoro::Task<> VoiceShortcutCapture::captureShortcut(std::optional<std::string> editingId) {
    // No await lies between this test and captureOpened, so a second call on the main thread
    // cannot open another capture in between.
    if (context_.state.setup.editingMacosVoiceShortcutId()) co_return;
    if (editingId && !configForId(*editingId)) co_return;
    const std::string captureKey = editingId.value_or(std::string(kNewShortcutKey));
    // Opened before the host is called, because previewCapture drops what arrives without an open
    // capture.
    context_.update([&](VoiceTypingHomeState& s) { s.setup.captureOpened(captureKey); });
    const MountWatch watch = context_.watch();
    // The host holds this call open for as long as the user takes.
    const auto answer = co_await context_.host.callReading<channels::macos_shortcuts::CaptureVoiceShortcut>(
        channels::NoArguments(), "capture macos shortcut");
    if (!watch) co_return;
    if (!answer) {
        clearCapture();
        context_.showAppError("快捷键录入失败，请再试一次", true);
        co_return;
    }
    // The capture may have been closed or opened for another key during the wait. An empty
    // optional equals no string, so a closed capture ends here too, before any refusal notice.
    if (context_.state.setup.editingMacosVoiceShortcutId() != captureKey) co_return;
    if (answer->refusedWhole()) {
        failCapture("the capture answer is not a map: " + channels::describeProblems(answer->problems));
        co_return;
    }
    if (answer->value.refused()) {
        refuseCaptureAnswer(answer->value);
        co_return;
    }
    acceptCaptureAnswer(*answer, captureKey);
}

void VoiceShortcutCapture::acceptCaptureAnswer(const channels::Decoded<CaptureAnswer>& answer,
                                               const std::string& captureKey) {
    // Pairs the inner shortcut with the whole answer's problems, the form fromNativeMap takes. A
    // missing shortcut becomes an empty map, and a FormatError thrown for it ends in failCapture.
    const channels::Decoded<channels::ShortcutMap> shortcut{answer.value.shortcut.value_or(channels::ShortcutMap()),
                                                            answer.problems};
    std::optional<MacosVoiceShortcutConfig> candidate;
    try {
        candidate = MacosVoiceShortcutConfig::fromNativeMap(shortcut, candidateIdFor(captureKey));
    } catch (const MacosVoiceShortcutConfig::FormatError& error) {
        failCapture(error.what());
        return;
    }
    // The list is compared again because this is the final answer, not a preview; here a duplicate
    // closes the capture instead of waiting for more keys.
    if (isDuplicate(*candidate, captureKey)) {
        clearCapture();
        context_.showAppError("这个快捷键已经存在", true);
        return;
    }
    context_.update([&](VoiceTypingHomeState& s) { s.setup.captureAnswered(*candidate); });
}

void VoiceShortcutCapture::refuseCaptureAnswer(const CaptureAnswer& answer) {
    const std::string message = refusalMessageOf(answer);
    // Cleared before the message is looked at, so the user's own cancel closes the capture as
    // well.
    clearCapture();
    // The user's own cancel needs no notice.
    if (message.find("取消") != std::string::npos) return;
    context_.showAppError(message.empty() ? "快捷键不可用" : message, true);
}

// The log gets the detail and the user a general notice.
void VoiceShortcutCapture::failCapture(const std::string& error) {
    kControllerLog.debug("capture macos shortcut failed: " + error);
    clearCapture();
    context_.showAppError("快捷键录入失败，请再试一次", true);
}

QCoro::Task<> VoiceShortcutCapture::confirmCapture() {
    const SetupState& setup = context_.state.setup;
    if (!setup.editingMacosVoiceShortcutId() || !setup.capturedMacosVoiceShortcut()) co_return;
    // Key and candidate are copied because `setup` refers to the live state, which can change
    // during the awaits below.
    const std::string captureKey = *setup.editingMacosVoiceShortcutId();
    const MacosVoiceShortcutConfig candidate = *setup.capturedMacosVoiceShortcut();
    const MountWatch watch = context_.watch();
    const std::optional<bool> committed =
        co_await context_.host.callLoggingAs<channels::macos_shortcuts::CommitShortcutCapture>(
            channels::NoArguments(), "commit macos shortcut capture failed: ");
    if (!watch) co_return;
    // No value means the call failed, false that the host had nothing to commit. Both leave the
    // capture open, so the user can try again.
    if (!committed) {
        context_.showAppError("快捷键保存失败，请重试", true);
        co_return;
    }
    if (!*committed) {
        context_.showAppError("快捷键尚未录入，请重新按下快捷键", true);
        co_return;
    }
    // Read after the host's answer, so a change made to the list during that wait is kept.
    std::vector<MacosVoiceShortcutConfig> list = context_.state.setup.macosVoiceShortcuts();
    if (captureKey == kNewShortcutKey) {
        list.push_back(candidate);
    } else {
        std::replace_if(
            list.begin(), list.end(), [&](const MacosVoiceShortcutConfig& stored) { return stored.id == captureKey; },
            candidate);
    }
    // shortcutsChanged asserts a normalised list, and the same list is saved, held and registered.
    list = MacosVoiceShortcutConfig::normalizeList(list, context_.now());
    co_await setup_.saveMacosVoiceShortcutConfigs(list);
    if (!watch) co_return;
    // Saved first, then held as unregistered with the capture closed, and registered last, so the
    // host's answer applies to the list already in the state.
    context_.update([&](VoiceTypingHomeState& state) { state.setup.shortcutsChanged(list); });
    co_await setup_.registerMacosVoiceShortcuts(list, Notify::withNotice);
}

QCoro::Task<> VoiceShortcutCapture::cancelCapture() {
    const MountWatch watch = context_.watch();
    // The host answers the open capture as cancelled, which shows no notice.
    co_await context_.host.callLoggingAs<channels::macos_shortcuts::CancelShortcutCapture>(
        channels::NoArguments(), "cancel macos shortcut capture failed: ");
    // Runs even if the host call failed, so the capture does not stay open. If captureShortcut has
    // already closed it, this changes nothing.
    if (watch) clearCapture();
}

QCoro::Task<> VoiceShortcutCapture::deleteShortcut(std::string id) {
    if (!configForId(id)) co_return;
    // Normalised lists start with the primary shortcut, so it can be edited but not removed.
    if (id == MacosVoiceShortcutConfig::kPrimaryId) {
        context_.showAppError("默认快捷键不能删除，可以点编辑更换", true);
        co_return;
    }
    std::vector<MacosVoiceShortcutConfig> list = context_.state.setup.macosVoiceShortcuts();
    std::erase_if(list, [&](const MacosVoiceShortcutConfig& stored) { return stored.id == id; });
    list = MacosVoiceShortcutConfig::normalizeList(list, context_.now());
    const MountWatch watch = context_.watch();
    co_await setup_.saveMacosVoiceShortcutConfigs(list);
    if (!watch) co_return;
    // Also closes a capture that is open at the time, as shortcutsChanged ends in captureClosed.
    context_.update([&](VoiceTypingHomeState& s) { s.setup.shortcutsChanged(list); });
    co_await setup_.registerMacosVoiceShortcuts(list, Notify::silently);
    if (watch) context_.showAppSnack("快捷键已删除", false);
}

}  // namespace orvane::app::controller
