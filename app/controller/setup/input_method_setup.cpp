// Input-method preparation, installation, scheme and options.
#include "app/controller/setup/input_method_setup.h"

#include "app/controller/controller_log.h"
#include "app/pinyin_scheme.h"
#include "base/qt/sleep.h"
#include "base/unicode_text.h"
#include "platform/channels/input_method_channel.h"

#include <algorithm>
#include <array>

namespace orvane::app::controller {
namespace {

namespace im = channels::input_method;

// Brings the macOS input method to a ready state and changes its scheme and options through the
// host. ensureMacosInputMethodReady lets one preparation run at a time. That preparation climbs in
// steps, from reading the status through preparing, installing and selecting to polling, and skips
// those the status makes needless. Scheme and option changes go to the host first and reach the
// state only once saved. Methods that use members after a wait check their watch first.
constexpr std::string_view kInstallFailedNotice = "输入法组件安装失败，请重新构建后再试";

// A call without an answer becomes a default-built state, so callers need no separate case for it.
MacosInputMethodSetupState setupStateOf(const std::optional<im::InputMethodStatus>& answer) {
    return answer ? MacosInputMethodSetupState::fromStatus(*answer) : MacosInputMethodSetupState{};
}

// The host's own words when it gives a reason, else ours.
std::string installFailureNotice(const std::optional<im::InputMethodStatus>& answer) {
    const std::string text(base::trimWhitespace(answer ? answer->message.value_or(std::string()) : std::string()));
    return text.empty() ? std::string(kInstallFailedNotice) : text;
}

bool isKnownScheme(std::string_view id) {
    return std::any_of(kPinyinSchemes.begin(), kPinyinSchemes.end(),
                       [&](const PinyinScheme& scheme) { return scheme.id == id; });
}

}  // namespace

QCoro::Task<> InputMethodSetup::ensureMacosInputMethodReady() {
    // The local pointer keeps the promise alive during the wait, even when the member is reset or
    // this object is gone.
    std::shared_ptr<base::SharedPromise<>> running = macosInputMethodReadyFuture_;
    if (running) {
        co_await running->wait();
        co_return;
    }
    running = std::make_shared<base::SharedPromise<>>();
    // Set before the first wait, so a caller that arrives during the preparation finds it and
    // joins.
    macosInputMethodReadyFuture_ = running;
    const MountWatch watch = context_.watch();
    co_await prepareMacosInputMethod();
    // Only local copies after this point: a joined waiter may dispose us.
    if (watch.ownerAlive() && macosInputMethodReadyFuture_ == running) macosInputMethodReadyFuture_.reset();
    // Comes after the member is cleared, so a woken waiter that asks again starts a new
    // preparation instead of joining a finished one. It also runs when the owner has gone, so that
    // the waiters are not left hanging.
    running->setValue();
}

QCoro::Task<MacosInputMethodSetupState> InputMethodSetup::prepareMacosInputMethod() {
    const MountWatch watch = context_.watch();
    MacosInputMethodSetupState state = co_await setup_.getMacosInputMethodSetupState();
    if (!watch) co_return state;
    if (!state.isReady()) {
        const auto prepared = co_await context_.host.call<im::PrepareInputMethod>("prepare macos input source");
        if (!watch) co_return state;
        // Without an answer the state read before is kept, not replaced by a default one.
        if (prepared) state = setupStateOf(prepared);
    }
    if (!state.installed) {
        co_await installMacosInputMethod();
        if (!watch) co_return state;
        // The install call returns only a bool, so the full status is read again for the steps
        // below.
        state = co_await setup_.getMacosInputMethodSetupState();
        if (!watch) co_return state;
    }
    if (!state.isReady()) {
        // The answer is not looked at; the polls that follow tell whether the selection took
        // effect.
        co_await context_.host.call<im::SelectInputMethod>("prepare macos input method");
        if (!watch) co_return state;
        state = co_await pollUntilReady(state);
        if (!watch) co_return state;
    }
    if (!state.hasSameStatus(context_.state.setup.macosInputMethodSetupState()))
        context_.update([&](VoiceTypingHomeState& s) { s.setup.inputMethodRead(state); });
    co_return state;
}

QCoro::Task<MacosInputMethodSetupState> InputMethodSetup::pollUntilReady(MacosInputMethodSetupState state) {
    const MountWatch watch = context_.watch();
    // Each round sleeps first and then reads, and a ready state ends the loop. Twelve rounds of
    // 350 ms make at most 4200 ms of sleep, plus the time of the host calls.
    for (int poll = 1; poll <= kMaxPolls && !state.isReady(); ++poll) {
        co_await base::sleepFor(context_.scheduler, kPollInterval);
        if (!watch) co_return state;
        state = co_await setup_.getMacosInputMethodSetupState();
        if (!watch) co_return state;
        // Selects once more after the sixth read, about 2100 ms in, and leaves six further reads
        // for it to take effect.
        if (poll == kReselectAfterPoll && !state.isReady()) {
            co_await context_.host.callLoggingAs<im::SelectInputMethod>(
                channels::NoArguments(), "retry macos input method activation failed: ");
            if (!watch) co_return state;
        }
    }
    co_return state;
}

QCoro::Task<bool> InputMethodSetup::installMacosInputMethod() {
    const MountWatch watch = context_.watch();
    const auto answer = co_await context_.host.call<im::InstallInputMethod>("install macos input method");
    const MacosInputMethodSetupState state = setupStateOf(answer);
    // Either flag counts as success. The value is worked out before the watch check, so the caller
    // gets it even when the owner has gone.
    const bool installed = state.installed || state.available;
    if (!watch) co_return installed;
    context_.update([&](VoiceTypingHomeState& s) { s.setup.inputMethodRead(state); });
    if (!installed) context_.showAppError(installFailureNotice(answer), true);
    co_return installed;
}

QCoro::Task<> InputMethodSetup::setMacosInputPreference(std::string key, bool enabled) {
    // An unknown key ends here, without a host call or a notice.
    if (im::InputPreferences::optionNamed(key) == nullptr) co_return;
    const MountWatch watch = context_.watch();
    const im::InputPreferenceArguments arguments{.key = key, .enabled = enabled};
    const auto answer =
        co_await context_.host.call<im::SetInputPreference>(arguments, "save desktop input preference");
    if (!watch) co_return;
    // An answer that says the option was not saved is treated like no answer: an error is shown
    // and the state keeps the old options.
    if (!answer || !answer->saved) {
        context_.showAppError("输入偏好保存失败，请稍后重试", true);
        co_return;
    }
    // Takes the whole set of options the host answered with, not just the flag that was sent.
    const MacosInputPreferences options = answer->preferences;
    context_.update([&](VoiceTypingHomeState& s) { s.setup.inputPreferencesChanged(options); });
}

QCoro::Task<> InputMethodSetup::setMacosPinyinInputScheme(std::string scheme) {
    // An unknown scheme and the one already in use both end quietly, so choosing the current
    // scheme shows no notice.
    if (!isKnownScheme(scheme) || scheme == context_.state.setup.macosPinyinInputScheme()) co_return;
    const MountWatch watch = context_.watch();
    const im::SchemeArguments arguments{scheme};
    const bool saved =
        co_await context_.host.callForTrue<im::SetPinyinInputScheme>(arguments, "save desktop pinyin input scheme");
    if (!watch) co_return;
    if (!saved) {
        context_.showAppError("拼音方案保存失败，请稍后重试", true);
        co_return;
    }
    context_.update([&](VoiceTypingHomeState& s) { s.setup.pinyinSchemeChanged(scheme); });
    context_.showAppSnack("已切换为" + std::string(pinyinSchemeFor(scheme).label), false);
}

QCoro::Task<> InputMethodSetup::openInputMethodSettings() {
    const MountWatch watch = context_.watch();
    // The result is not used: the settings are opened after a failed install too, when its error
    // has already been shown.
    co_await installMacosInputMethod();
    if (!watch) co_return;
    const bool opened = co_await context_.host.callForTrue<im::OpenInputMethodSettings>("open input method settings");
    if (watch && !opened) context_.showAppError("无法打开系统输入法设置", true);
}

QCoro::Task<bool> InputMethodSetup::isInputMethodEnabled() {
    // Needs no watch, since no member is used after the wait.
    co_return co_await context_.host.callForTrue<im::IsInputMethodEnabled>("check input method enabled");
}

QCoro::Task<bool> InputMethodSetup::isInputMethodSelected() {
    co_return co_await context_.host.callForTrue<im::IsInputMethodSelected>("check input method selected");
}

}  // namespace orvane::app::controller
