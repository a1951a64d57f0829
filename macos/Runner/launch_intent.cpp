// The launch-intent channel: draining the launch action and opening web pages.
#include "macos/Runner/launch_intent.h"

#include "base/unicode_text.h"
#include "platform/channels/launch_intent_channel.h"
#include "platform/channels/typed_method.h"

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
    namespace li = channels::launch_intent;
    channels::MethodDispatcher dispatcher;
    // Reading the action also empties the queue, so a second call gets the empty text until
    // something is queued again.
    channels::answer<li::ConsumeLaunchAction>(dispatcher, [&queue](channels::NoArguments) { return queue.consume(); });
    channels::answer<li::OpenUrl>(dispatcher, [&workspace](const li::UrlArguments& arguments) {
        const auto address = openableWebAddress(arguments.url);
        // A refused address is answered with false and never reaches the workspace.
        return address ? workspace.openUrl(*address) : false;
    });
    return dispatcher;
}

}  // namespace orvane::host
