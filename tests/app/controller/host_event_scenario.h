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
        waitFor([&] { return guideShown() && state().macosVoiceShortcutsRegistered; }, "the guide");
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

    // The operations the dispatcher, the status menu and the overlay hand
    // requests to answer at once with their journal entry alone: these
    // suites test where a request goes; each operation's own suite tests
    // what it does.
    void journalOnlyNeighbours() {
        seams.checkAppVersionManually = seams.journalOnly("checkAppVersion(manual)");
        seams.openInputMethodSettings = seams.journalOnly("openInputMethodSettings");
        seams.openVoiceInputFromKeyboardExtension = seams.journalOnly("openVoiceInputFromKeyboardExtension");
        seams.openSpaceVoiceInputFromKeyboardExtension = seams.journalOnly("openSpaceVoiceInputFromKeyboardExtension");
        seams.openMacosMicrophoneSettings = seams.journalOnly("openMacosMicrophoneSettings");
        seams.openMacosAccessibilitySettings = seams.journalOnly("openMacosAccessibilitySettings");
        seams.showMacosMicrophonePicker = seams.journalOnly("showMacosMicrophonePicker");
        seams.openVoiceToolFromKeyboardExtension = seams.journalOnlyForTool("openVoiceToolFromKeyboardExtension");
        seams.handleToolAction = seams.journalOnlyForTool("handleToolAction");
    }

    // Waits until the queue is empty and no drain is scheduled or running.
    void waitForTheQueue() {
        waitFor([&] { return state().pendingLaunchActions.empty() && !state().drainingLaunchActions; },
                "the launch-action queue");
    }

    bool journalled(const std::string& call) const {
        const std::vector<std::string> calls = seams.calls();
        return std::find(calls.begin(), calls.end(), call) != calls.end();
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
