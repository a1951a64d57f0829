// The library's end of the host's calls: on the shortcut channel the capture
// preview and the status menu beside the dictation's rows, and on the
// launch-intent channel the launch actions.
//
// Replies: true for a call handled; false for an overlay action that is not
// one of the overlay's; none for a method the library does not know.
#pragma once

#include "app/controller/controller_context.h"
#include "app/controller/dictation/dictation.h"
#include "app/controller/startup/launch_actions.h"
#include "app/controller/startup/startup_flow.h"
#include "app/controller/views/view_assembly.h"
#include "app/controller/setup/voice_shortcut_capture.h"

#include <QCoro/QCoroTask>

#include <optional>

namespace orvane::app::controller {

// Thread use: the main thread.
class HostEvents {
public:
    struct Parts {
        Dictation& dictation;
        VoiceShortcutCapture& shortcuts;
        LaunchActions& launchActions;
        StartupFlow& startup;
        ViewAssembly& assembly;
    };

    HostEvents(ControllerContext& context, Parts parts) : context_(context), parts_(parts) {}

    // Throws what the row throws (an invalid capture preview); the caller
    // answers the host with the failure.
    QCoro::Task<std::optional<channels::Value>> handleMacosShortcutMethodCall(channels::MethodCall call);
    std::optional<channels::Value> handleLaunchIntentMethodCall(const channels::MethodCall& call);
    // A status-menu item; without consent the consent dialog comes first.
    QCoro::Task<> handleMacosStatusItemAction(channels::Value arguments);

private:
    QCoro::Task<> runStatusItemAction(std::string action);

    ControllerContext& context_;
    Parts parts_;
};

}  // namespace orvane::app::controller
