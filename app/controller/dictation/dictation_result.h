// Applying a dictation's result: the history entry, the quota it carries,
// and where the text goes (the application that had the focus, the in-app
// input, or the copy overlay); also the voice prompt line.
#pragma once

#include "app/controller/account/account_flow.h"
#include "app/controller/controller_context.h"
#include "app/controller/account/sign_in_flow.h"
#include "app/controller/dictation/target_input.h"
#include "app/controller/dictation/voice_status_overlay.h"
#include "app/dictation_response.h"

#include <QCoro/QCoroTask>

#include <exception>
#include <optional>
#include <string>

namespace orvane::app::controller {

// The host's answer to an insertion into the application that had the focus.
struct ExternalInsertResult {
    bool inserted = false;
    bool requiresAccessibility = false;
    std::string message;
};

// What a workflow adds to a result: the history's title and mode, and the
// prompt that replaces "已上屏" / "已输入".
struct ResultLabels {
    std::optional<std::string> historyTitle;
    std::optional<WorkMode> historyMode;
    std::optional<std::string> completionMessage;
};

class DictationResult {
public:
    DictationResult(ControllerContext& context, VoiceStatusOverlay& overlay, AccountFlow& account, SignInFlow& signIn,
                    TargetInput& target)
        : context_(context), overlay_(overlay), account_(account), signIn_(signIn), target_(target) {}

    QCoro::Task<> applyResponse(DictationResponse response, std::int64_t audioDurationMs, ResultLabels labels);
    QCoro::Task<ExternalInsertResult> insertTextIntoMacosFocusedApp(std::string text);
    void setVoicePrompt(const std::string& text, bool isError);

    // A 401 or 403 from the service: signs out, tells the user, opens the
    // login page. True when it took the error.
    QCoro::Task<bool> handleAuthFailure(std::exception_ptr error);

private:
    ControllerContext& context_;
    VoiceStatusOverlay& overlay_;
    AccountFlow& account_;
    SignInFlow& signIn_;
    TargetInput& target_;
    bool accessibilityReminderShown_ = false;  // the long reminder comes once per controller
};

}  // namespace orvane::app::controller
