// The send-code steps the form pages share: ask the service for a code,
// and once it accepted, start the cooldown and say what was sent.
#pragma once

#include "app/ui/pages/auth_page_services.h"
#include "app/ui/pages/auth_text_field_model.h"
#include "app/ui/pages/guarded_action.h"
#include "app/ui/pages/sms_code_cooldown.h"
#include "base/lifetime_guard.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <string>

namespace orvane::app::ui {

// Whether a code the service hands back goes into the code field.
enum class EchoedCode : std::uint8_t { onlyShown, filledIn };

// The page's parts the steps touch, all the page's own.
struct SendCodeTargets {
    SmsCodeCooldown& cooldown;
    GuardedAction& guard;
    AuthTextFieldModel& codeField;
    EchoedCode echoed = EchoedCode::onlyShown;
};

// "开发验证码：" and the code when the service handed one back, else "验证码已发送".
QString codeSentMessage(const std::optional<std::string>& code);

// The action the page runs through its guard: `send` with `phone` and
// `purpose`; on success (and while `page` is alive) the code filled in
// where asked, the cooldown started and the message shown. A failure leaves
// all of it as it was, for the guard to show.
GuardedAction::Action sendCodeAction(decltype(AuthCallbacks::sendCode) send, QString phone, std::string purpose,
                                     SendCodeTargets targets, base::LifetimeWatch page);

}  // namespace orvane::app::ui
