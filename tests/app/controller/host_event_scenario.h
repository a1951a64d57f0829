// The host's calls into the library as the host makes them: launch actions,
// status-menu items and capture previews, with the setup guide page's
// callbacks as the page calls them.
#pragma once

#include "tests/app/controller/dictation_scenario.h"

#include <algorithm>
#include <string>
#include <vector>

namespace orvane::app::testing {

class HostEventScenario : public DictationRoadTest {
public:
    // Consent and accessibility, the guide completed: the shell shows.
    void startAtTheShell() {
        storeConsent();
        storeGuideCompleted();
        host->accessibilityGranted = true;
        launch();
    }

    // Consent and accessibility, the guide never completed: the guide shows.
    void startAtTheGuide() {
        storeConsent();
        host->accessibilityGranted = true;
        launch();
        waitFor([&] { return guideShown() && state().setup.macosVoiceShortcutsRegistered(); }, "the guide");
    }

    bool guideShown() const { return views.home() && views.home()->page == controller::HomePage::macosSetupGuide; }
    // The guide page's values and callbacks of the newest build.
    const controller::MacosSetupGuideView& guide() const { return views.home()->setupGuide; }

    channels::MethodResponse launchAction(channels::Value text) {
        return run(host->callLibrary(host->launchIntent, "launchAction", std::move(text)));
    }
    // A status-menu item; the reply is awaited on the loop (the consent dialog may hold it).
    std::shared_ptr<HostReply> statusItem(const std::string& action) {
        return callLibrary("statusItemAction", controller::mapOf("action", channels::Value(action)));
    }
    channels::MethodResponse capturePreview(channels::Value arguments) {
        return run(host->callLibrary(host->macosShortcuts, "shortcutCaptureChanged", std::move(arguments)));
    }

    // Waits until the queue is empty and no drain is scheduled or running.
    void waitForTheQueue() {
        waitFor([&] { return state().pendingLaunchActions.empty() && !state().drainingLaunchActions; },
                "the launch-action queue");
    }

    // The kinds of the views presented after the first `mark`, in order.
    std::vector<controller::ViewKind> presentedKindsSince(std::size_t mark) const {
        std::vector<controller::ViewKind> kinds;
        const auto& shown = views.presented();
        for (std::size_t index = mark; index < shown.size(); ++index) kinds.push_back(shown[index].kind);
        return kinds;
    }
    // The version checks the service has been asked for.
    std::size_t versionChecks() const {
        return service.requestsTo(QStringLiteral("/v1/projects/duvur-odozu-vidaru/versions/check")).size();
    }
    std::vector<QString> toastTexts() const {
        std::vector<QString> texts;
        for (const FakeViews::Toast& toast : views.toasts()) texts.push_back(toast.text);
        return texts;
    }
    bool toasted(const QString& text) const {
        const auto texts = toastTexts();
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }
};

}  // namespace orvane::app::testing
