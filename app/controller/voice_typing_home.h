// The voice workflow controller: owns the state record and the collaborators
// that share it, starts up, assembles the view state once per event-loop
// turn, and ends with dispose().
#pragma once

#include "app/controller/account_flow.h"
#include "app/controller/controller_context.h"
#include "app/controller/dictation.h"
#include "app/controller/setup_guide.h"
#include "app/controller/sign_in_flow.h"
#include "app/controller/startup_flow.h"

#include <memory>

namespace orvane::app::controller {

// Thread use: the main thread. Destroying it disposes it first; coroutines
// still suspended then resume without touching it.
class VoiceTypingHome {
public:
    explicit VoiceTypingHome(ControllerCollaborators collaborators);
    ~VoiceTypingHome();
    VoiceTypingHome(const VoiceTypingHome&) = delete;
    VoiceTypingHome& operator=(const VoiceTypingHome&) = delete;

    // Start-up: lifecycle listener, host handlers, the 3 s clipboard poll,
    // then the load, not awaited.
    void initState();
    void dispose();

    const VoiceTypingHomeState& state() const { return context_.state; }
    std::int64_t rebuildCount() const { return context_.rebuildCount(); }
    // The view the last rebuild handed over.
    HomeView homeView() const;

    StartupFlow& startup() { return startup_; }
    AccountFlow& account() { return account_; }
    SetupGuide& setupGuide() { return setup_; }
    SignInFlow& signIn() { return signIn_; }
    Dictation& dictation() { return dictation_; }

private:
    void rebuild();
    void didChangeAppLifecycleState(LifecycleState state);
    void installHostHandlers();
    static QCoro::Task<> answerShortcutCall(Dictation& dictation, channels::MethodCall call,
                                            channels::MethodResponder responder, MountWatch watch);
    ui::AppUiActions appUiActions();
    ui::KeyboardActions keyboardActions();
    void selectTab(ui::AppTab tab);

    ControllerContext context_;
    AccountFlow account_;
    SetupGuide setup_;
    SignInFlow signIn_;
    StartupFlow startup_;
    Dictation dictation_;
    // The callbacks handed to the views reach the controller through this
    // shared pointer, so a callback of an older build still finds it and one
    // called after destruction does nothing.
    std::shared_ptr<VoiceTypingHome*> self_;
    base::LifetimeGuard lifetime_;  // last: watches die before the members go
};

}  // namespace orvane::app::controller
