// What the controller's collaborators share: the state record, the store, the
// host calls, the views, time, the network, the clipboard and the operations
// the parts ask of one another, with the one update operation that changes
// view-visible fields.
#pragma once

#include "app/controller/controller_operations.h"
#include "app/controller/views/controller_views.h"
#include "app/controller/host/host_calls.h"
#include "app/controller/voice_typing_home_state.h"
#include "app/services/client/dictation_api_client.h"
#include "app/services/store/local_store.h"
#include "base/lifetime_guard.h"
#include "base/scheduler.h"
#include "in_app_promotion_sdk/src/promotion_client.h"
#include "platform/audio/audio_recorder.h"
#include "platform/pasteboard/pasteboard.h"

#include <QNetworkAccessManager>

#include <cstdint>
#include <functional>
#include <string>

namespace orvane::app {
class InAppUpdateService;
}

namespace orvane::app::controller {

// Facts about the machine the library runs on.
struct PlatformFacts {
    std::string platformName = "macos";  // gives the OS label and the clipboard platform
    std::string hostName;
    std::string osVersionText;
    std::string home;
};

// "macOS" for "macos", and so on; otherwise the platform's own name.
std::string osLabelFor(std::string_view platformName);

// Whether a flow may still touch the controller: its owner exists and has
// not been disposed. Take one before the first wait, test it after each.
class MountWatch {
public:
    MountWatch(base::LifetimeWatch alive, const bool& mounted) : alive_(std::move(alive)), mounted_(&mounted) {}
    explicit operator bool() const { return alive_ && *mounted_; }
    // The owner still exists, mounted or not (for work a disposed controller still finishes).
    bool ownerAlive() const { return alive_.isAlive(); }

private:
    base::LifetimeWatch alive_;
    const bool* mounted_;  // read only while alive_ holds
};

// Thrown inside a multi-step flow when the controller went away during a
// wait; the flow's entry catches it and stops quietly.
struct ControllerGone {};
inline void stopIfGone(const MountWatch& watch) {
    if (!watch) throw ControllerGone{};
}

struct KeyboardEngines;

struct ControllerCollaborators {
    LocalStore& store;
    channels::BinaryMessenger& messenger;
    ControllerViews& views;
    base::Scheduler& scheduler;
    QNetworkAccessManager& network;
    PlatformFacts facts;
    // The service's origin; none takes the settings' (the built-in one).
    std::optional<std::string> serviceBaseUrl;
    // The microphone; none takes the system's (Qt Multimedia).
    audio::AudioRecorder* recorder = nullptr;
    // The keyboard's tables and engines; none takes the built-in tables
    // without predictions.
    const KeyboardEngines* keyboardEngines = nullptr;
    // The software updater's hand-over and the process's promotion client;
    // without them the in-app update and the promotion configuration fail.
    InAppUpdateService* inAppUpdates = nullptr;
    promotion::PromotionClient* promotionClient = nullptr;
    // The system clipboard; none takes the system's.
    pasteboard::Pasteboard* clipboard = nullptr;
    // The neighbouring services: the version the library runs as (none
    // answers the built-in one) and the public lexicon's sync (none skips it).
    std::function<QCoro::Task<RunningVersion>()> resolveAppVersion;
    std::function<QCoro::Task<>()> syncPublicLexicon;
};

// Dictation operations the start-up flow runs; set once by the controller.
struct DictationHooks {
    std::function<void()> maintainStreamStandby;
    std::function<void()> startAmplitudeUpdates;
};

// Thread use: the main thread.
class ControllerContext {
public:
    // `operations` is the controller's own; it is called only after the
    // controller is built.
    ControllerContext(ControllerCollaborators collaborators, ControllerOperations& operations,
                      const base::LifetimeGuard& lifetime);

    VoiceTypingHomeState state;
    LocalStore& store;
    HostCalls host;
    ControllerViews& views;
    base::Scheduler& scheduler;
    QNetworkAccessManager& network;
    ControllerOperations& operations;
    const PlatformFacts facts;
    std::unique_ptr<audio::AudioRecorder> ownRecorder;  // only without a given recorder; before `recorder`
    audio::AudioRecorder& recorder;
    DictationHooks dictation;
    InAppUpdateService* const inAppUpdates;
    promotion::PromotionClient* const promotionClient;
    std::unique_ptr<pasteboard::Pasteboard> ownClipboard;  // only without a given clipboard; before `clipboard`
    pasteboard::Pasteboard& clipboard;
    // For the channels that only some platforms answer.
    channels::BinaryMessenger& messenger;

    const base::Clock& clock() const { return scheduler.clock(); }
    base::Instant now() const { return clock().now(); }

    bool mounted() const { return mounted_; }
    MountWatch watch() const { return MountWatch(lifetime_.watch(), mounted_); }
    void unmount() { mounted_ = false; }

    // Changes view-visible fields and marks the view for one rebuild on a
    // later turn; nothing happens once unmounted.
    void update(const std::function<void(VoiceTypingHomeState&)>& change);
    // Marks the view for a rebuild without changing anything.
    void markDirty();
    // The view assembly's rebuild; set once by the controller.
    void setRebuild(std::function<void()> rebuild) { rebuild_ = std::move(rebuild); }
    std::int64_t rebuildCount() const { return rebuildCount_; }

    // The origin every service client and the host's clipboard use.
    std::string serviceBaseUrl() const { return serviceBaseUrl_ ? *serviceBaseUrl_ : state.settings.apiBaseUrl; }
    // A new service client from the settings, the session and the anonymous id.
    DictationApiClient api() const;
    // The account reads' own client: the token each step names and no
    // anonymous device id.
    DictationApiClient accountClient(std::optional<std::string> accessToken) const;

    // The running version; the built-in one without a resolver.
    QCoro::Task<RunningVersion> resolveAppVersion() const;
    // Syncs the public lexicon; nothing without the service.
    QCoro::Task<> syncPublicLexicon() const;
    // Replaces the clipboard's contents with `text` as plain text; false when
    // the clipboard refused it.
    [[nodiscard]] bool copyPlainText(const std::string& text);

    // The two notices every part uses.
    void showAppSnack(const std::string& text, bool isError);
    void showAppError(const std::string& text, bool notify);
    void clearAppError();

private:
    void runRebuild();

    const std::optional<std::string> serviceBaseUrl_;
    const std::function<QCoro::Task<RunningVersion>()> resolveAppVersion_;
    const std::function<QCoro::Task<>()> syncPublicLexicon_;
    const base::LifetimeGuard& lifetime_;
    bool mounted_ = true;
    bool dirty_ = false;
    std::int64_t rebuildCount_ = 0;
    std::function<void()> rebuild_;
};

}  // namespace orvane::app::controller
