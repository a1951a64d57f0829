// Host reads, the setup guide and the voice shortcuts.
#include "app/controller/setup/setup_guide.h"

#include "app/controller/busy_flag.h"
#include "app/controller/controller_log.h"
#include "base/qt/detach.h"
#include "platform/channels/input_method_channel.h"
#include "platform/channels/macos_shortcuts_channel.h"

#include <array>
#include <chrono>

namespace orvane::app::controller {
namespace {

// Reads the input method, permissions and options from the host into the controller state, drives
// the setup guide and handles the voice shortcuts. The get and check methods ask the host, and the
// refresh methods put the answers into the state. While needsMacosVoiceSetup is set, a timer
// starts refreshMacosSetupState each second; dismissing the guide clears the flag and stops the
// timer. Registering shortcuts with the host and saving them to the store are separate steps, and
// both normalize the list first.
constexpr std::array<std::string_view, 4> kPinyinSchemes = {"full_pinyin", "double_pinyin_flypy",
                                                            "double_pinyin_natural", "double_pinyin_microsoft"};

// Kept out of the coroutine: gcc cannot initialise literal temporaries in its frame.
void showRegistrationNotice(ControllerContext& context, bool registered, std::int64_t count) {
    if (registered) {
        context.showAppSnack("已设置 " + std::to_string(count) + " 个快捷键", false);
        return;
    }
    // Not registered with a count of 0 or less means that no shortcut took; a positive count, such
    // as 2, means that only some did.
    context.showAppError(count <= 0 ? "快捷键注册失败，请换一个组合" : "部分快捷键注册失败，请调整冲突的组合键", true);
}

channels::macos_shortcuts::ShortcutList registrationListOf(const std::vector<MacosVoiceShortcutConfig>& list) {
    channels::macos_shortcuts::ShortcutList shortcuts;
    for (const MacosVoiceShortcutConfig& shortcut : list) shortcuts.shortcuts.push_back(shortcut.toRegistrationMap());
    return shortcuts;
}

// A malformed count is logged whatever `notify` says; the notice is shown only when asked for.
void showRegistrationFailure(ControllerContext& context, bool countMalformed, Notify notify) {
    if (countMalformed) kControllerLog.debug("register macos shortcut failed: registeredCount is not an integer");
    if (notify == Notify::withNotice) context.showAppError("快捷键注册失败，请稍后再试", true);
}

}  // namespace

QCoro::Task<MacosInputMethodSetupState> SetupGuide::getMacosInputMethodSetupState() {
    const auto answer = co_await context_.host.call<channels::input_method::IsInputMethodInstalled>(
        "check macos input method state");
    // No answer gives a default-built state, so callers always have something to compare.
    co_return answer ? MacosInputMethodSetupState::fromStatus(*answer) : MacosInputMethodSetupState{};
}

QCoro::Task<std::string> SetupGuide::getMacosPinyinInputScheme() {
    const auto answer =
        co_await context_.host.call<channels::input_method::GetPinyinInputScheme>("load desktop pinyin input scheme");
    const std::string scheme = trimmedText(answer);
    for (const std::string_view known : kPinyinSchemes)
        if (scheme == known) co_return scheme;
    // An answer outside the four known schemes falls back to the first, full_pinyin, so callers
    // get a known id in every case.
    co_return std::string(kPinyinSchemes.front());
}

QCoro::Task<> SetupGuide::refreshMacosPinyinInputScheme() {
    const MountWatch watch = context_.watch();
    const std::string scheme = co_await getMacosPinyinInputScheme();
    // An unchanged scheme causes no state update.
    if (!watch || scheme == context_.state.macosPinyinInputScheme) co_return;
    context_.update([&](VoiceTypingHomeState& s) { s.macosPinyinInputScheme = scheme; });
}

QCoro::Task<MacosInputPreferences> SetupGuide::getMacosInputPreferences() {
    const auto answer =
        co_await context_.host.call<channels::input_method::GetInputPreferences>("load desktop input preferences");
    co_return answer.value_or(MacosInputPreferences{});
}

QCoro::Task<> SetupGuide::refreshMacosInputPreferences() {
    const MountWatch watch = context_.watch();
    const MacosInputPreferences preferences = co_await getMacosInputPreferences();
    if (!watch) co_return;
    context_.update([&](VoiceTypingHomeState& s) { s.macosInputPreferences = preferences; });
}

QCoro::Task<bool> SetupGuide::checkMacosAccessibilityPermission() {
    co_return co_await context_.host.callForTrue<channels::macos_shortcuts::CheckAccessibilityPermission>(
        "check macos accessibility");
}

QCoro::Task<bool> SetupGuide::checkMacosMicrophonePermission() {
    co_return co_await context_.host.callForTrue<channels::macos_shortcuts::CheckMicrophonePermission>(
        "check macos microphone");
}

QCoro::Task<> SetupGuide::refreshMacosRuntimePermissions() {
    const MountWatch watch = context_.watch();
    // The two reads run one after the other and the state is written after both, so one update
    // carries the pair.
    const bool accessibility = co_await checkMacosAccessibilityPermission();
    if (!watch) co_return;
    const bool microphone = co_await checkMacosMicrophonePermission();
    if (!watch) co_return;
    const VoiceTypingHomeState& s = context_.state;
    // Compares with the state as it is after the waits, and skips the update when neither value
    // differs.
    if (accessibility == s.macosAccessibilityGranted && microphone == s.macosMicrophoneGranted) co_return;
    context_.update([&](VoiceTypingHomeState& state) {
        state.macosAccessibilityGranted = accessibility;
        state.macosMicrophoneGranted = microphone;
    });
}

QCoro::Task<bool> SetupGuide::shouldShowMacosVoiceSetupGuideOnLaunch() {
    const MountWatch watch = context_.watch();
    const bool completed = co_await context_.store.loadMacosVoiceSetupGuideCompleted();
    if (!watch) co_return false;  // the caller stops too
    const bool accessibility = co_await checkMacosAccessibilityPermission();
    // The guide shows when it was never completed, and also for a user who completed it but whose
    // accessibility permission is now missing. No member is used after this wait, so the watch is
    // not asked again.
    co_return !completed || !accessibility;
}

void SetupGuide::startMacosSetupRefreshTimer() {
    // A second start keeps the running timer and its rhythm.
    if (context_.state.macosSetupRefreshTimer.isActive()) return;
    context_.state.macosSetupRefreshTimer =
        context_.scheduler.scheduleRepeating(std::chrono::seconds(1), [this] {
            // The flag may have been cleared without a call to stop the timer; the next tick then
            // stops it.
            if (!context_.state.needsMacosVoiceSetup) {
                stopMacosSetupRefreshTimer();
                return;
            }
            // The tick does not wait for the reads, so they can last longer than the one second
            // between ticks.
            base::detach(refreshMacosSetupState());
        });
}

void SetupGuide::stopMacosSetupRefreshTimer() { context_.state.macosSetupRefreshTimer.cancel(); }

QCoro::Task<> SetupGuide::refreshMacosSetupState() {
    VoiceTypingHomeState& s = context_.state;
    // A tick that comes while an earlier refresh still runs is dropped, so slow host answers do
    // not pile up.
    if (!s.needsMacosVoiceSetup || s.refreshingMacosSetupState) co_return;
    const MountWatch watch = context_.watch();
    const BusyFlag busy(s.refreshingMacosSetupState, watch);
    const MacosInputMethodSetupState setup = co_await getMacosInputMethodSetupState();
    if (!watch) co_return;
    const bool accessibility = co_await checkMacosAccessibilityPermission();
    // The guide may have been dismissed during the waits; the answers are then thrown away.
    if (!watch || !context_.state.needsMacosVoiceSetup) co_return;
    // With one tick a second, updating only on a difference spares the page needless changes.
    if (setup.hasSameStatus(context_.state.macosInputMethodSetupState) &&
        accessibility == context_.state.macosAccessibilityGranted)
        co_return;
    context_.update([&](VoiceTypingHomeState& state) {
        state.macosInputMethodSetupState = setup;
        state.macosAccessibilityGranted = accessibility;
    });
}

void SetupGuide::dismissMacosVoiceSetupGuide() {
    // A repeated dismissal ends here and does not save the version again.
    if (!context_.state.needsMacosVoiceSetup) return;
    // Detached, so the guide closes at once without waiting for the version lookup and the store.
    base::detach(markMacosVoiceSetupGuideShownForCurrentVersion());
    context_.update([](VoiceTypingHomeState& s) { s.needsMacosVoiceSetup = false; });
    stopMacosSetupRefreshTimer();
}

QCoro::Task<> SetupGuide::markMacosVoiceSetupGuideShownForCurrentVersion() {
    // The store outlives the controller; nothing else is touched after the wait.
    LocalStore& store = context_.store;
    const RunningVersion version = co_await context_.resolveAppVersion();
    // Version 1.4.0 with build 27 is stored as "1.4.0+27"; without a build number it is "1.4.0".
    const std::string display =
        version.buildNumber.empty() ? version.version : version.version + "+" + version.buildNumber;
    co_await store.saveMacosVoiceSetupGuideShownVersion(display);
}

QCoro::Task<bool> SetupGuide::registerMacosVoiceShortcuts(std::vector<MacosVoiceShortcutConfig> list, Notify notify) {
    const MountWatch watch = context_.watch();
    // The same normalized list goes to the host and later into the state, so the two hold the same
    // shortcuts.
    const std::vector<MacosVoiceShortcutConfig> normalized =
        MacosVoiceShortcutConfig::normalizeList(list, context_.now());
    const channels::macos_shortcuts::ShortcutList shortcuts = registrationListOf(normalized);
    const auto answer = co_await context_.host.callReading<channels::macos_shortcuts::RegisterVoiceShortcuts>(
        shortcuts, "register macos shortcut");
    const bool countMalformed = answer && answer->hasProblemAt("registeredCount");
    // No answer, a refused answer and a count that is no integer all count as failure. The
    // shortcuts in the state stay as they were; only the registered mark is taken back.
    if (!answer || answer->refusedWhole() || countMalformed) {
        if (!watch) co_return false;
        context_.update([](VoiceTypingHomeState& s) { s.macosVoiceShortcutsRegistered = false; });
        showRegistrationFailure(context_, countMalformed, notify);
        co_return false;
    }
    const bool registered = answer->value.registered;
    // When the host gives no count, a success counts as 1 and a failure as 0, which picks the
    // notice for a complete failure.
    const std::int64_t count = answer->value.registeredCount.value_or(registered ? 1 : 0);
    // The caller still gets the host's result when the owner has gone; only the state and the
    // notice are skipped.
    if (!watch) co_return registered;
    context_.update([&](VoiceTypingHomeState& s) {
        // Stored also when `registered` is false, so the page can show the combinations that need
        // changing.
        s.macosVoiceShortcuts = normalized;
        s.macosVoiceShortcutsRegistered = registered;
    });
    if (notify == Notify::withNotice) showRegistrationNotice(context_, registered, count);
    co_return registered;
}

QCoro::Task<> SetupGuide::saveMacosVoiceShortcutConfigs(std::vector<MacosVoiceShortcutConfig> list) {
    const std::vector<MacosVoiceShortcutConfig> normalized =
        MacosVoiceShortcutConfig::normalizeList(list, context_.now());
    // The store outlives the controller; nothing else is touched after a wait.
    LocalStore& store = context_.store;
    co_await store.saveMacosVoiceShortcutConfigsJson(MacosVoiceShortcutConfig::listToStorageJson(normalized));
    // The first shortcut is also stored on its own. An empty list has no first one, so the single
    // entry saved earlier is left untouched by this step.
    if (!normalized.empty()) co_await store.saveMacosVoiceShortcutConfigJson(normalized.front().toStorageJson());
    co_await store.saveMacosVoiceShortcutPreset();
}

}  // namespace orvane::app::controller
