// The launch-intent channel: draining the launch action and opening web pages.
#include "macos/Runner/launch_intent.h"

#include "base/unicode_text.h"
#include "platform/channels/method_dispatcher.h"

#include <QString>
#include <QUrl>

namespace orvane::host {

std::optional<std::string> openableWebAddress(std::string_view text) {
    const std::string trimmed(base::trimWhitespace(text));
    const QUrl url(QString::fromStdString(trimmed), QUrl::StrictMode);
    if (!url.isValid()) return std::nullopt;
    const QString scheme = url.scheme().toLower();
    if (scheme != QStringLiteral("http") && scheme != QStringLiteral("https")) return std::nullopt;
    if (url.host().isEmpty()) return std::nullopt;
    return trimmed;
}

channels::MethodChannel::CallHandler launchIntentHandler(LaunchActionQueue& queue, workspace::Workspace& workspace) {
    channels::MethodDispatcher dispatcher;
    dispatcher.on("consumeLaunchAction", [&queue](channels::MethodCall, channels::MethodResponder responder) {
        responder.success(queue.consume());
    });
    dispatcher.on("openUrl", [&workspace](channels::MethodCall call, channels::MethodResponder responder) {
        const std::string* text = call.arguments.asMapOrEmpty().get("url").asString();
        const auto address = text != nullptr ? openableWebAddress(*text) : std::nullopt;
        responder.success(address ? workspace.openUrl(*address) : false);
    });
    return dispatcher;
}

}  // namespace orvane::host
