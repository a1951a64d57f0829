// Launch actions: the pull from the host, the queue, its drain and the dispatcher.
#include "app/controller/startup/launch_actions.h"

#include "app/controller/host/phone_hooks.h"

#include "base/qt/detach.h"
#include "base/qt/then_always.h"
#include "base/unicode_text.h"

namespace orvane::app::controller {
namespace {

// The tools a keyboard extension may start, by the names it sends.
// The text after `prefix`, trimmed; none when `action` does not start with it.
std::optional<std::string_view> afterPrefix(std::string_view action, std::string_view prefix) {
    // A match with nothing behind the prefix gives an empty view, not none, so "tool:" counts as
    // found. The view points into the caller's text, which has to outlive it.
    if (!action.starts_with(prefix)) return std::nullopt;
    return base::trimWhitespace(action.substr(prefix.size()));
}

}  // namespace

// Asked again after awaits and not just once at the start, since the controller can be unmounted
// or the consent change while an action or a host call runs.
bool LaunchActions::acceptsActions() const {
    return context_.mounted() && context_.state.loaded && context_.state.privacyConsentAccepted;
}

QCoro::Task<> LaunchActions::consumeLaunchIntentAction() {
    // A request that comes too early is not remembered; the flag below is set only while a pull is
    // running.
    if (!acceptsActions()) co_return;
    if (context_.state.consumingLaunchAction) {
        context_.state.launchActionConsumeRequested = true;
        co_return;
    }
    context_.state.consumingLaunchAction = true;
    const MountWatch watch = context_.watch();
    co_await pullWhileRequested();
    if (!watch.ownerAlive()) co_return;
    // Cleared before the restart: the new task runs at once up to its first suspension and would
    // otherwise see a pull in progress, set the request flag and stop.
    context_.state.consumingLaunchAction = false;
    // Catches a request that came during a pull ended by a failed answer, because
    // pullWhileRequested() then returns without looking at the flag.
    if (acceptsActions() && context_.state.launchActionConsumeRequested) base::detach(consumeLaunchIntentAction());
}

// Ends at the first empty or failed answer; a request that arrived meanwhile
// gives one more pass.
QCoro::Task<> LaunchActions::pullWhileRequested() {
    const MountWatch watch = context_.watch();
    do {
        // Reset before the host is asked, so a request arriving during the calls sets it again and
        // is seen at the loop's end.
        context_.state.launchActionConsumeRequested = false;
        while (acceptsActions()) {
            const std::optional<std::string> answer =
                co_await context_.host.call<channels::launch_intent::ConsumeLaunchAction>("launch intent consume");
            if (!watch.ownerAlive() || !answer) co_return;
            const std::string text = trimmedText(answer);
            if (text.empty() || !context_.mounted()) break;
            // Queued one by one as they arrive, so the first action can already be scheduled while
            // later ones are still being pulled.
            queueLaunchIntentAction(text);
        }
    } while (acceptsActions() && context_.state.launchActionConsumeRequested);
}

void LaunchActions::queueLaunchIntentAction(std::string_view text) {
    // Trimmed here as well, because callers other than the pull can pass raw text. A blank text is
    // dropped and schedules nothing.
    const std::string_view action = base::trimWhitespace(text);
    if (action.empty()) return;
    // Stores its own copy, as the view ends with the caller's text.
    context_.state.pendingLaunchActions.emplace_back(action);
    drainQueuedLaunchIntentAction();
}

void LaunchActions::drainQueuedLaunchIntentAction() {
    VoiceTypingHomeState& s = context_.state;
    if (!acceptsActions() || s.drainingLaunchActions || s.pendingLaunchActions.empty()) return;
    // Set when the drain is scheduled, not when it starts, so several texts queued within one
    // frame share a single drain. Texts queued while it runs are picked up by its loop.
    s.drainingLaunchActions = true;
    context_.views.afterNextFrame([this, watch = context_.watch()] {
        if (watch) base::detach(drainLaunchIntentActions());
    });
}

// A failing action ends this drain; the rest wait for the next frame and the
// failure goes on to the handler of uncaught errors.
QCoro::Task<> LaunchActions::drainLaunchIntentActions() {
    const MountWatch watch = context_.watch();
    co_await base::thenAlways(handlePendingLaunchActions(), [&] {
        if (!watch.ownerAlive()) return;
        // The flag has to fall first, or the call below would return at once and the actions left
        // behind by a failure would stay in the queue.
        context_.state.drainingLaunchActions = false;
        if (context_.mounted() && !context_.state.pendingLaunchActions.empty()) drainQueuedLaunchIntentAction();
    });
}

QCoro::Task<> LaunchActions::handlePendingLaunchActions() {
    const MountWatch watch = context_.watch();
    while (acceptsActions() && !context_.state.pendingLaunchActions.empty()) {
        // Taken out before it is handled: an action that throws is not repeated by the next drain,
        // and no reference into the queue is held while the await lets others append to it.
        std::string action = std::move(context_.state.pendingLaunchActions.front());
        context_.state.pendingLaunchActions.pop_front();
        co_await handleLaunchIntentAction(std::move(action));
        if (!watch.ownerAlive()) co_return;
    }
}

// The rows in order: whole actions and prefixes, the rest after a prefix trimmed.
QCoro::Task<> LaunchActions::handleLaunchIntentAction(std::string action) {
    ControllerOperations& operations = context_.operations;
    // A text that matches no row is ignored without a notice. The order of the prefix rows is
    // free, as none is the start of another: "dictate_space_stop_ai:x" does not begin with
    // "dictate_space:", nor "tool_capture:x" with "tool:".
    if (action == "settings") {
        co_await ops_.guide.showMacosVoiceSetupGuide();
    } else if (action == "version_update") {
        co_await operations.checkAppVersionManually();
    } else if (action == "dictate") {
        co_await operations.openVoiceInputFromKeyboardExtension();
    } else if (action == "dictate_space" || afterPrefix(action, "dictate_space:")) {
        co_await operations.openSpaceVoiceInputFromKeyboardExtension();
    } else if (action == "dictate_stop" || action == "dictate_space_stop" ||
               afterPrefix(action, "dictate_space_stop_ai:")) {
        co_await stopFromKeyboardExtension();
    } else if (action == "dictate_cancel") {
        co_await cancelFromKeyboardExtension();
    } else if (action == "phrase_add") {
        co_await ops_.phrases.showAddPhraseDialog();
    } else if (action == "phrase_manage") {
        ops_.phrases.openPhraseHome(std::nullopt);
    } else if (action == "auth") {
        co_await openAuthFromKeyboardExtension();
    } else if (action == "keyboard_settings") {
        co_await operations.openInputMethodSettings();
    } else if (const auto capture = afterPrefix(action, "tool_capture:")) {
        // A name with no matching tool does nothing, here and in the row below.
        if (const auto tool = keyboardExtensionToolAction(*capture)) co_await operations.openVoiceToolFromKeyboardExtension(*tool);
    } else if (const auto name = afterPrefix(action, "tool:")) {
        if (const auto tool = keyboardExtensionToolAction(*name)) co_await operations.handleToolAction(*tool);
    }
}

QCoro::Task<> LaunchActions::stopFromKeyboardExtension() {
    // With neither a recording nor a processing run, a stop is ignored: the extension may send it
    // after the dictation has already ended.
    if (context_.state.dictation.recording()) {
        co_await ops_.stop.finishRecordingFromGesture();
    } else if (context_.state.dictation.processing()) {
        context_.showAppSnack("正在处理上一段语音", true);
    }
}

QCoro::Task<> LaunchActions::cancelFromKeyboardExtension() {
    // Only a running recording can be cancelled; once it is being processed the user just gets the
    // notice.
    if (context_.state.dictation.recording()) {
        co_await ops_.stop.cancelRecordingFromGesture();
    } else if (context_.state.dictation.processing()) {
        context_.showAppSnack("正在处理上一段语音", true);
    }
}

QCoro::Task<> LaunchActions::openAuthFromKeyboardExtension() {
    // The keyboard is switched before the page opens, so the login fields meet the nine-key
    // layout.
    ops_.signIn.prepareNineGridKeyboardForLogin();
    if (!context_.mounted()) co_return;
    context_.showAppSnack("请先登录后继续使用语音功能", true);
    co_await ops_.signIn.openAuthPage();
}

}  // namespace orvane::app::controller
