// The voice workflow controller: owns the state record and the collaborators
// that share it, starts up, assembles the view state once per event-loop
// turn, and ends with dispose().
#pragma once

#include "app/controller/account_codes.h"
#include "app/controller/account_flow.h"
#include "app/controller/controller_context.h"
#include "app/controller/custom_phrases.h"
#include "app/controller/dictation.h"
#include "app/controller/dictation_transport.h"
#include "app/controller/dictionary_terms.h"
#include "app/controller/history_writes.h"
#include "app/controller/profile_flow.h"
#include "app/controller/promotion_hookup.h"
#include "app/controller/setup_guide.h"
#include "app/controller/sign_in_flow.h"
#include "app/controller/system_phrases.h"
#include "app/controller/startup_flow.h"
#include "app/controller/target_input.h"
#include "app/controller/version_check.h"
#include "app/controller/view_assembly.h"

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
    AccountCodes& accountCodes() { return codes_; }
    ProfileFlow& profile() { return profile_; }
    HistoryWrites& history() { return history_; }
    TargetInput& targetInput() { return target_; }
    DictationTransportSync& transport() { return transport_; }
    ViewAssembly& assembly() { return assembly_; }
    Dictation& dictation() { return dictation_; }
    DictionaryTerms& dictionary() { return dictionary_; }
    CustomPhrases& phrases() { return phrases_; }
    SystemPhrases& systemPhrases() { return systemPhrases_; }
    VersionCheck& versions() { return versions_; }
    PromotionHookup& promotion() { return promotion_; }

private:
    void rebuild();
    void didChangeAppLifecycleState(LifecycleState state);
    void installHostHandlers();
    void installPhraseOperations();
    void installVersionAndPromotionOperations();
    static QCoro::Task<> answerShortcutCall(Dictation& dictation, channels::MethodCall call,
                                            channels::MethodResponder responder, MountWatch watch);
    ui::AppUiActions appUiActions();
    ui::KeyboardActions keyboardActions();

    ControllerContext context_;
    AccountFlow account_;
    SetupGuide setup_;
    TargetInput target_;
    HistoryWrites history_;
    DictationTransportSync transport_;
    AccountCodes codes_;
    SignInFlow signIn_;
    ProfileFlow profile_;
    StartupFlow startup_;
    ViewAssembly assembly_;
    Dictation dictation_;
    DictionaryTerms dictionary_;
    CustomPhrases phrases_;
    SystemPhrases systemPhrases_;
    VersionCheck versions_;
    PromotionHookup promotion_;
    // The callbacks handed to the views reach the controller through this
    // shared pointer, so a callback of an older build still finds it and one
    // called after destruction does nothing.
    std::shared_ptr<VoiceTypingHome*> self_;
    base::LifetimeGuard lifetime_;  // last: watches die before the members go
};

}  // namespace orvane::app::controller
