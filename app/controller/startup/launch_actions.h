// Launch actions: the texts the host keeps for the library (on macOS only
// "settings", from the application's URL), pulled on request, queued, and
// handled one at a time after the next frame once the controller is loaded
// and consented.
//
// Where the texts come from: the host's "launchAction" call and the host's
// answer to "consumeLaunchAction", nothing else. Some actions start the
// microphone or open the login page, and nothing here asks where a text came
// from, so no other source (a URL, a program argument, a bus message) may be
// wired to queueLaunchIntentAction.
#pragma once

#include "app/controller/controller_context.h"
#include "app/controller/vocabulary/custom_phrases.h"
#include "app/controller/dictation/dictation_stop.h"
#include "app/controller/setup/setup_guide_entry.h"
#include "app/controller/account/sign_in_flow.h"
#include "platform/channels/launch_intent_channel.h"

#include <QCoro/QCoroTask>

#include <optional>
#include <string>
#include <string_view>

namespace orvane::app::controller {

// Thread use: the main thread.
class LaunchActions {
public:
    // What the dispatcher reaches besides the controller's operations.
    struct Operations {
        SetupGuideEntry& guide;
        DictationStop& stop;
        CustomPhrases& phrases;
        SignInFlow& signIn;
    };

    static constexpr std::string_view kDrainRequest = channels::launch_intent::kDrainLaunchActions;

    LaunchActions(ControllerContext& context, Operations operations) : context_(context), ops_(operations) {}

    // Pulls the host's pending actions into the queue. Requests while a pull
    // runs fold into one more pass after it.
    QCoro::Task<> consumeLaunchIntentAction();
    void queueLaunchIntentAction(std::string_view text);
    // Schedules one drain after the next frame, unless one is scheduled or running.
    void drainQueuedLaunchIntentAction();
    QCoro::Task<> handleLaunchIntentAction(std::string action);

private:
    bool acceptsActions() const;
    QCoro::Task<> pullWhileRequested();
    QCoro::Task<> drainLaunchIntentActions();
    QCoro::Task<> handlePendingLaunchActions();
    QCoro::Task<> stopFromKeyboardExtension();
    QCoro::Task<> cancelFromKeyboardExtension();
    QCoro::Task<> openAuthFromKeyboardExtension();

    ControllerContext& context_;
    Operations ops_;
};

}  // namespace orvane::app::controller
