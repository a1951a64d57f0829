// The shared send-code steps.
#include "app/ui/pages/send_code_action.h"

namespace orvane::app::ui {

// Packs the send-code steps into one coroutine function for the page's guard: ask the service,
// wait, then update the page's field, cooldown and message in that order. An empty code is worded
// like a missing one.
QString codeSentMessage(const std::optional<std::string>& code) {
    if (!code || code->empty()) return QStringLiteral("验证码已发送");
    return QStringLiteral("开发验证码：") + QString::fromStdString(*code);
}

GuardedAction::Action sendCodeAction(decltype(AuthCallbacks::sendCode) send, QString phone, std::string purpose,
                                     SendCodeTargets targets, base::LifetimeWatch page) {
    // The coroutine reads these captures after its wait, so the returned function object must
    // outlive the run.
    return [send = std::move(send), phone = std::move(phone), purpose = std::move(purpose), targets,
            page]() -> QCoro::Task<> {
        if (!send) co_return;
        // Named: a temporary inside a co_await is mishandled.
        QCoro::Task<std::optional<std::string>> asking = send(phone.toStdString(), purpose);
        const std::optional<std::string> code = co_await std::move(asking);
        // The targets are references into the page, so none may be touched once it is gone.
        if (!page) co_return;
        if (targets.echoed == EchoedCode::filledIn && code && !code->empty())
            targets.codeField.setText(QString::fromStdString(*code));
        targets.cooldown.start();
        targets.guard.showInformation(codeSentMessage(code));
    };
}

}  // namespace orvane::app::ui
