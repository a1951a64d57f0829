// The result of a dictation reaches the history, the quota and the user.
#include "app/controller/dictation/dictation_result.h"

#include "app/controller/controller_log.h"
#include "app/controller/history/history_writes.h"
#include "app/no_speech_placeholder.h"
#include "app/services/client/api_exception.h"
#include "app/services/usage/monthly_usage_ledger.h"
#include "base/qt/detach.h"
#include "base/unicode_text.h"
#include "platform/channels/macos_shortcuts_channel.h"

namespace orvane::app::controller {
namespace {

// Takes the service's answer to a dictation, saves it to the history, updates the quota and
// delivers the text to the user. Text goes to the focused external app through the host, or into
// the app's own input, or is offered on the overlay for copying when neither works. An answer
// without usable text ends early with a prompt to speak again. The recording target is forgotten
// at the end of either road, and a separate method passes authentication errors to the sign-in
// flow.
std::string withoutPlaceholder(const std::string& text) { return looksLikeNoSpeechPlaceholder(text) ? "" : text; }

bool isBlank(std::string_view text) { return base::trimWhitespace(text).empty(); }

}  // namespace

void DictationResult::setVoicePrompt(const std::string& text, bool isError) {
    target_.setVoicePrompt(text, isError ? PromptKind::error : PromptKind::plain);
}

QCoro::Task<> DictationResult::applyResponse(DictationResponse response, std::int64_t audioDurationMs,
                                             ResultLabels labels) {
    const MountWatch watch = context_.watch();
    VoiceTypingHomeState& s = context_.state;
    // Decided before anything awaits: the user may move the caret or the
    // focus while the result is saved.
    const bool inAppFallback =
        !s.dictation.externalTargetMode() && (s.dictation.recordingForTargetInput() || s.inputFocusNode.hasFocus());
    const std::optional<TextSelection> targetSelection = s.dictation.recordingTargetSelection();
    const std::string raw = withoutPlaceholder(response.rawTranscript);
    const std::string output = withoutPlaceholder(response.outputText);
    // The processed text is preferred and the raw transcript is the fallback. If the output is a
    // no-speech placeholder and the raw text is "你好", then "你好" is delivered while the output
    // field stays empty.
    const std::string text = isBlank(output) ? raw : output;
    s.rawTextController.setText(QString::fromStdString(raw));
    s.outputTextController.setText(QString::fromStdString(output));
    const auto clearTarget = [this] { context_.state.dictation.forgetRecordingTarget(); };
    // Nothing was recognized: no history entry is written, no quota is read and nothing is
    // inserted.
    if (isBlank(text)) {
        clearTarget();
        context_.update([](VoiceTypingHomeState& state) {
            state.voicePrompt = "没听清，请再说一次";
            state.voicePromptIsError = true;
            state.voiceResultText.clear();
        });
        overlay_.showResult("没听清，请再说一次", true);
        co_return;
    }
    const base::Instant now = context_.now();
    DictationHistory entry;
    entry.id = std::to_string(now.microsecondsSinceEpoch());
    entry.createdAt = now;
    // Labels given by the caller win over the response's own mode and context.
    entry.mode = labels.historyMode.value_or(response.mode);
    entry.profileName = labels.historyTitle.value_or(response.appContext);
    entry.outputText = text;
    entry.provider = response.provider;
    entry.language = response.language;
    // Counts code points, not bytes: "你好" is 2, though it takes 6 bytes in UTF-8.
    entry.sourceTextChars = static_cast<std::int64_t>(base::countCodePoints(raw));
    if (audioDurationMs >= 1) entry.audioDurationMs = audioDurationMs;
    entry.aiProcessed = responseWasAiProcessed(response);
    // The new entry goes first and older ones follow until kHistoryLimit is reached, so the
    // entries at the end fall out.
    std::vector<DictationHistory> history{entry};
    for (const DictationHistory& old : s.history) {
        if (history.size() >= kHistoryLimit) break;
        history.push_back(old);
    }
    // Stored before the state changes; if saving raises, the history in memory stays as it was.
    co_await context_.store.saveHistory(history);
    if (!watch) co_return;
    // A quota in the response is applied directly below, and a signed-in account is also refreshed
    // in the background. Without one the statistics are requested instead. A quota without a
    // session triggers neither request.
    if (response.usageQuota && s.account.session())
        base::detach(account_.refreshAuthSession(*s.account.session()));
    else if (!response.usageQuota)
        account_.refreshAuthStatsSoon();
    context_.update([&](VoiceTypingHomeState& state) {
        state.history = history;
        state.voicePrompt = text;
        state.voiceResultText = text;
        state.voicePromptIsError = false;
        if (response.usageQuota) state.account.quotaRead(*response.usageQuota);
    });
    // Returns an empty result at once when the dictation has no external target, which leads on to
    // the in-app branch.
    const ExternalInsertResult insert = co_await insertTextIntoMacosFocusedApp(text);
    if (!watch) co_return;
    if (insert.inserted) {
        const std::string done = labels.completionMessage.value_or("已上屏");
        setVoicePrompt(done, false);
        overlay_.showResult(done, false);
    } else if (inAppFallback) {
        // Uses the selection read before the first await, so the text lands where the dictation
        // was aimed even if the caret has moved since.
        target_.insertIntoTargetInput(text, TakeFocus::yes, targetSelection);
        const std::string done = labels.completionMessage.value_or("已输入");
        setVoicePrompt(done, false);
        overlay_.showResult(done, false);
    } else {
        std::string message = "未检测到可上屏输入框，请点击复制";
        // Without the accessibility permission the text is also put on the clipboard. The wording
        // depends on whether the reminder has been shown, so it is chosen before the flag is set
        // below.
        if (insert.requiresAccessibility) {
            message = accessibilityReminderShown_ ? "未开启辅助功能，请点击复制"
                                                  : "首次使用快捷键自动上屏需要开启辅助功能，请点击复制";
            (void)context_.copyPlainText(text);  // a refusal still offers the text on the overlay
        }
        setVoicePrompt(message, false);
        // The reminder appears once in the life of this object; later results show the text itself
        // with the message.
        if (insert.requiresAccessibility && !accessibilityReminderShown_) {
            accessibilityReminderShown_ = true;
            overlay_.showAccessibilityReminder();
        } else {
            overlay_.showTextResult(text, message);
        }
    }
    clearTarget();
}

QCoro::Task<ExternalInsertResult> DictationResult::insertTextIntoMacosFocusedApp(std::string text) {
    // The default result has neither inserted nor requiresAccessibility set, so the caller treats
    // it as not delivered and without a permission problem.
    if (!context_.state.dictation.externalTargetMode() || isBlank(text)) co_return ExternalInsertResult{};
    using channels::macos_shortcuts::InsertTextToFocusedApp;
    const channels::macos_shortcuts::InsertTextArguments arguments{text};
    const auto answer = co_await context_.host.call<InsertTextToFocusedApp>(arguments, "macos external insert");
    // No answer from the host counts as not inserted; the caller goes on to its fallbacks and no
    // error is raised.
    if (!answer) co_return ExternalInsertResult{.message = std::string(InsertTextToFocusedApp::kName) + " failed"};
    if (answer->inserted) co_return ExternalInsertResult{.inserted = true};
    const std::string message(base::trimWhitespace(answer->message.value_or(std::string())));
    if (answer->requiresAccessibility)
        co_return ExternalInsertResult{.requiresAccessibility = true, .message = message};
    if (!message.empty()) kControllerLog.info("macos external insert skipped: " + message);
    co_return ExternalInsertResult{.message = message};
}

// The login page opens without holding up the dictation's own ending.
QCoro::Task<bool> DictationResult::handleAuthFailure(std::exception_ptr error) {
    const MountWatch watch = context_.watch();
    // Asked not to open the login page itself, because this call is awaited; the page is opened
    // detached below, and only if the error was an authentication failure and the controller still
    // lives.
    const bool rejected = co_await signIn_.handleAuthFailure(std::move(error), OpenLogin::no);
    if (rejected && watch) base::detach(signIn_.openAuthPage());
    co_return rejected;
}

}  // namespace orvane::app::controller
