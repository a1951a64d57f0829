// PLACEHOLDER consent dialog (see the header).
#include "app/controller/placeholder_privacy_consent_dialog.h"

namespace orvane::app::controller {
namespace {

// Shows a consent dialog from an inline QML source and returns the choice as a bool, each button
// closing the route with its own value.
constexpr const char* kPlaceholderSource = R"(
import QtQuick
import Orvane.Ui

AppActionDialog {
    required property var route
    objectName: "placeholderPrivacyConsentDialog"
    width: 420
    icon: "privacy_tip"
    title: "隐私政策"
    message: "请阅读并同意用户协议和隐私政策后继续使用。"
    secondaryLabel: "不同意"
    secondaryAction: function() { route.close(false) }
    primaryLabel: "同意"
    primaryAction: function() { route.close(true) }
}
)";

}  // namespace

QCoro::Task<bool> showPlaceholderPrivacyConsentDialog(ui::Navigator& navigator) {
    ui::RouteContent content;
    content.source = kPlaceholderSource;
    const std::optional<bool> accepted =
        co_await navigator.showDialog<bool>(std::move(content), ui::BarrierDismiss::notDismissible);
    // A dialog that ends without a value counts as a refusal, so only the agreeing button's true
    // lets the caller go on.
    co_return accepted.value_or(false);
}

}  // namespace orvane::app::controller
