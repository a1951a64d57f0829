// The shared update, the service client getter and the notices.
#include "app/controller/controller_context.h"

#include "platform/audio/qt_audio_recorder.h"
#include "platform/pasteboard/linux_pasteboard.h"

namespace orvane::app::controller {

// Applies changes to the shared state record and turns them into rebuilds: update runs the change,
// markDirty asks the views for a rebuild, and runRebuild, called back on a later turn, clears the
// mark and runs the function given to setRebuild. Updates and notices do nothing once the context
// is unmounted. Service clients are built anew on each call, and collaborators that were not given
// fall back to the system's own or to an empty answer.
std::string osLabelFor(std::string_view platformName) {
    if (platformName == "ohos") return "HarmonyOS";
    if (platformName == "ios") return "iOS";
    if (platformName == "macos") return "macOS";
    if (platformName == "windows") return "Windows";
    if (platformName == "android") return "Android";
    return std::string(platformName);
}

// Members initialise in the header's order, so ownRecorder and ownClipboard exist before the
// references beside them are bound to them. A given recorder or clipboard stays the caller's and
// the own pointer stays null. `lifetime` is kept by reference and must outlive the context.
ControllerContext::ControllerContext(ControllerCollaborators collaborators, ControllerOperations& operations,
                                     const base::LifetimeGuard& lifetime)
    : store(collaborators.store),
      host(collaborators.messenger),
      views(collaborators.views),
      scheduler(collaborators.scheduler),
      network(collaborators.network),
      operations(operations),
      facts(std::move(collaborators.facts)),
      ownRecorder(collaborators.recorder != nullptr ? nullptr : std::make_unique<audio::QtAudioRecorder>(scheduler)),
      recorder(collaborators.recorder != nullptr ? *collaborators.recorder : *ownRecorder),
      inAppUpdates(collaborators.inAppUpdates),
      promotionClient(collaborators.promotionClient),
      ownClipboard(collaborators.clipboard != nullptr ? nullptr : std::make_unique<pasteboard::LinuxPasteboard>()),
      clipboard(collaborators.clipboard != nullptr ? *collaborators.clipboard : *ownClipboard),
      messenger(collaborators.messenger),
      serviceBaseUrl_(std::move(collaborators.serviceBaseUrl)),
      resolveAppVersion_(std::move(collaborators.resolveAppVersion)),
      syncPublicLexicon_(std::move(collaborators.syncPublicLexicon)),
      lifetime_(lifetime) {}

QCoro::Task<RunningVersion> ControllerContext::resolveAppVersion() const {
    if (!resolveAppVersion_) co_return RunningVersion{};
    co_return co_await resolveAppVersion_();
}

QCoro::Task<> ControllerContext::syncPublicLexicon() const {
    if (syncPublicLexicon_) co_await syncPublicLexicon_();
}

bool ControllerContext::copyPlainText(const std::string& text) {
    clipboard.clearContents();
    return clipboard.setString(text, pasteboard::kPlainTextType);
}

void ControllerContext::update(const std::function<void(VoiceTypingHomeState&)>& change) {
    if (!mounted_) return;
    change(state);
    markDirty();
}

// Many updates in one turn give one rebuild: the first asks for it, the rest
// find it pending.
void ControllerContext::markDirty() {
    // dirty_ stays set until runRebuild clears it, so the views must run the callback they were
    // given; otherwise later marks ask for nothing.
    if (!mounted_ || dirty_) return;
    dirty_ = true;
    // The views may run the callback after the owner is gone, so the watch is tested before `this`
    // is touched.
    const base::LifetimeWatch alive = lifetime_.watch();
    views.requestRebuild([this, alive] {
        if (alive) runRebuild();
    });
}

void ControllerContext::runRebuild() {
    // Cleared before rebuild_ runs, so an update made during the rebuild asks for another one
    // instead of being lost.
    dirty_ = false;
    if (!mounted_ || !rebuild_) return;
    ++rebuildCount_;
    rebuild_();
}

// The token is read at this moment, none when signed out; a client kept across a sign-in goes on
// with the old one.
DictationApiClient ControllerContext::api() const {
    return DictationApiClient(serviceBaseUrl(),
                              state.account.session() ? std::optional<std::string>(state.account.session()->accessToken)
                                                      : std::nullopt,
                              state.account.anonymousDeviceId(), network, scheduler);
}

DictationApiClient ControllerContext::accountClient(std::optional<std::string> accessToken) const {
    return DictationApiClient(serviceBaseUrl(), std::move(accessToken), std::string(), network, scheduler);
}

void ControllerContext::showAppSnack(const std::string& text, bool isError) {
    if (!mounted_) return;
    views.showCenterToast(QString::fromStdString(text), isError);
}

void ControllerContext::showAppError(const std::string& text, bool notify) {
    if (!mounted_) return;
    // Capturing `text` by reference works because update runs the change before it returns.
    update([&](VoiceTypingHomeState& s) { s.appError = text; });
    if (notify) showAppSnack(text, true);
}

void ControllerContext::clearAppError() {
    if (!state.appError || !mounted_) return;
    update([](VoiceTypingHomeState& s) { s.appError.reset(); });
}

}  // namespace orvane::app::controller
