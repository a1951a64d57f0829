// Recording fakes of the bridge's components, writing into one shared log so
// tests can check the order of calls across components.
#pragma once

#include "macos/Runner/host_components.h"
#include "macos/Runner/host_platform.h"
#include "platform/channels/value.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace orvane::host::testing {

// "component.call" entries, in order.
using CallLog = std::vector<std::string>;

// Each call that matters for ordering is written to the shared log, while its arguments are kept
// in a typed list beside it. A test checks order through the log and content through the list. The
// public fields double as controls that a test sets before or between calls.
struct RecordingOverlay final : VoiceStatusOverlay {
    // The parameter hides the member of the same name, so the member reference binds to the
    // caller's log. Nothing is copied, so that log has to outlive this object.
    explicit RecordingOverlay(CallLog& log) : log(log) {}
    bool update(const channels::ValueMap* arguments) override {
        log.push_back("overlay.update");
        // The map is copied, so an entry stays valid after the caller's map is gone. A null
        // pointer becomes an empty optional, which keeps "no arguments" apart from an empty map.
        updates.push_back(arguments != nullptr ? std::optional(*arguments) : std::nullopt);
        return answer;
    }
    void hide() override { log.push_back("overlay.hide"); }
    // Storing the handler adds no log entry, so wiring up the component does not show in an order
    // check. The test can call the stored handler to play a user's action.
    void setActionHandler(ActionHandler handler) override { actionHandler = std::move(handler); }
    bool cancelRecordingByEscape() override {
        // Logged before the decision, so a refused escape leaves the same entry as an accepted
        // one; the return value tells them apart.
        log.push_back("overlay.escape");
        if (!acceptsEscape) return false;
        // One acceptance per arming: with acceptsEscape set to true, the first call returns true
        // and the second false. The flag drops before the handler runs, so a handler that calls
        // back in here is refused instead of recursing.
        acceptsEscape = false;
        if (actionHandler) actionHandler("cancelRecording");
        // The escape counts as consumed even when no handler is set.
        return true;
    }

    CallLog& log;
    bool answer = true;
    bool acceptsEscape = false;
    std::vector<std::optional<channels::ValueMap>> updates;
    ActionHandler actionHandler;
};

// Reports success for whatever text it gets, an empty string included, and keeps the texts in call
// order.
struct RecordingInserter final : ExternalTextInserter {
    explicit RecordingInserter(CallLog& log) : log(log) {}
    channels::ValueMap insert(const std::string& text) override {
        log.push_back("inserter.insert");
        texts.push_back(text);
        return {{"inserted", true}, {"focusedEditableTarget", true}};
    }
    void rememberTargetApplication(const std::optional<workspace::RunningApplication>& application) override {
        log.push_back("inserter.remember");
        // An absent application is recorded too, so the list has one entry per call and its
        // positions match the "inserter.remember" entries in the log.
        remembered.push_back(application);
    }
    CallLog& log;
    std::vector<std::string> texts;
    std::vector<std::optional<workspace::RunningApplication>> remembered;
};

// An installer whose every query succeeds: installed, enabled and selected from the start, whether
// or not install() or selectInputMethod() ran. No field switches an answer to failure.
struct RecordingInstaller final : InputMethodInstaller {
    explicit RecordingInstaller(CallLog& log) : log(log) {}
    channels::ValueMap install() override { return note("installer.install", {{"installed", true}, {"message", "ok"}}); }
    channels::ValueMap status() override { return note("installer.status", {{"installed", true}}); }
    void refreshInstalledInputMethodIfNeeded() override { log.push_back("installer.refresh"); }
    void registerCurrentInstalledInputMethod() override { log.push_back("installer.registerBundle"); }
    bool selectInputMethod() override { return noteBool("installer.select"); }
    bool isInputMethodEnabled() override { return noteBool("installer.isEnabled"); }
    bool isInputMethodSelected() override { return noteBool("installer.isSelected"); }

    // Logs the entry, then hands the prepared answer back, so a method can do both in a single
    // expression.
    channels::ValueMap note(std::string entry, channels::ValueMap answer) {
        log.push_back(std::move(entry));
        return answer;
    }
    bool noteBool(std::string entry) {
        log.push_back(std::move(entry));
        return true;
    }
    CallLog& log;
};

struct RecordingStatusMenu final : StatusMenuController {
    explicit RecordingStatusMenu(CallLog& log) : log(log) {}
    bool update(const channels::ValueMap* arguments) override {
        log.push_back("menu.update");
        updates.push_back(arguments != nullptr ? std::optional(*arguments) : std::nullopt);
        return answer;
    }
    void setActionHandler(ActionHandler handler) override { actionHandler = std::move(handler); }
    // Kept apart from the action handler, so a test can trigger a clipboard item's selection
    // without going through a menu action. Neither setter is logged.
    void setCloudClipboardSelectionHandler(ItemSelectionHandler handler) override { selectionHandler = std::move(handler); }
    void updateCloudClipboard(const MacosCloudClipboardState&, const std::vector<MacosCloudClipboardItem>& items) override {
        log.push_back("menu.updateCloudClipboard");
        // Only the number of items is kept; the state and the items themselves are dropped. A
        // value of 0 means either an empty list or no call yet, and the log tells which.
        lastItemCount = items.size();
    }

    CallLog& log;
    bool answer = true;
    std::vector<std::optional<channels::ValueMap>> updates;
    ActionHandler actionHandler;
    ItemSelectionHandler selectionHandler;
    std::size_t lastItemCount = 0;
};

struct RecordingCoordinator final : CloudClipboardCoordinator {
    explicit RecordingCoordinator(CallLog& log) : log(log) {}
    // The fake never calls this handler itself, not even from start() or synchronizeNow(). A test
    // that wants a snapshot delivered calls onSnapshot.
    void setOnSnapshot(SnapshotHandler handler) override { onSnapshot = std::move(handler); }
    void start() override { log.push_back("coordinator.start"); }
    void stop() override { log.push_back("coordinator.stop"); }
    void configure(const channels::ValueMap* arguments) override {
        log.push_back("coordinator.configure");
        configurations.push_back(arguments != nullptr ? std::optional(*arguments) : std::nullopt);
    }
    void synchronizeNow() override { log.push_back("coordinator.synchronizeNow"); }
    channels::ValueMap librarySnapshot() override {
        // The count follows itemList, so three items give "items" = 3, while state and status are
        // fixed. Reading the snapshot is not logged.
        return {{"state", "ready"}, {"status", "最近 5 分钟"}, {"items", static_cast<std::int64_t>(itemList.size())}};
    }
    // Returns a reference to the live list, so a test that changes itemList while the caller still
    // holds references or iterators into it may invalidate them.
    const std::vector<MacosCloudClipboardItem>& items() const override { return itemList; }
    bool copyToPasteboard(const MacosCloudClipboardItem& item) override {
        log.push_back("coordinator.copy");
        // The attempt is recorded before the answer, so a copy refused through copyAnswer = false
        // still appears here.
        copied.push_back(item);
        return copyAnswer;
    }

    CallLog& log;
    SnapshotHandler onSnapshot;
    std::vector<std::optional<channels::ValueMap>> configurations;
    std::vector<MacosCloudClipboardItem> itemList;
    std::vector<MacosCloudClipboardItem> copied;
    bool copyAnswer = true;
};

// Holds every translation until the test completes it.
struct RecordingTranslator final : LocalTranslator {
    explicit RecordingTranslator(CallLog& log) : log(log) {}
    void translate(const channels::ValueMap& arguments, MapCompletion completion) override {
        log.push_back("translator.translate");
        requests.push_back(arguments);
        // Pushed together with the request, so pending[i] completes requests[i] as long as the
        // test removes nothing from either list. Completing them out of order imitates overlapping
        // translations.
        pending.push_back(std::move(completion));
    }
    CallLog& log;
    std::vector<channels::ValueMap> requests;
    std::vector<MapCompletion> pending;
};

struct RecordingPhraseStore final : SystemPhraseStore {
    explicit RecordingPhraseStore(CallLog& log) : log(log) {}
    channels::ValueMap snapshot() override {
        log.push_back("phrases.snapshot");
        // The entries stay empty even after add(), which only records its arguments.
        return {{"available", true}, {"entries", channels::ValueList{}}, {"message", ""}};
    }
    channels::ValueMap add(const channels::ValueMap& arguments) override {
        log.push_back("phrases.add");
        added.push_back(arguments);
        return {{"success", true}, {"message", ""}};
    }
    CallLog& log;
    std::vector<channels::ValueMap> added;
};

// A tap and monitors that exist as flags.
struct RecordingMonitors final : ShortcutMonitors {
    explicit RecordingMonitors(CallLog& log) : log(log) {}
    void setHandlers(Handlers given) override { handlers = std::move(given); }
    void installIfNeeded(bool trusted) override {
        log.push_back(trusted ? "monitors.install(trusted)" : "monitors.install(untrusted)");
        // A tap appears only when trusted, when none exists yet and when tapCreatable allows it.
        // An existing tap is left as it is, so a disabled one stays disabled until
        // reenableEventTap().
        if (trusted && !tap && tapCreatable) {
            tap = true;
            tapEnabled = true;
            tapValid = true;
        }
        // Independent of the tap: with tapCreatable false, a trusted call ends with the global
        // monitor present and no tap. An untrusted call adds only the local monitors and removes
        // nothing that was already there.
        if (trusted) globalKeyMonitor = true;
        localMonitors = true;
    }
    void removeAll() override {
        log.push_back("monitors.removeAll");
        // Only presence is cleared. tapValid and tapEnabled keep their last values, so they say
        // something about a tap only while hasEventTap() is true.
        tap = globalKeyMonitor = localMonitors = false;
    }
    void removeGlobalKeyMonitorAndTap() override {
        log.push_back("monitors.removeGlobalAndTap");
        // The local monitors survive, unlike in removeAll().
        tap = globalKeyMonitor = false;
    }
    bool hasEventTap() const override { return tap; }
    bool isEventTapValid() const override { return tapValid; }
    bool isEventTapEnabled() const override { return tapEnabled; }
    void reenableEventTap() override {
        log.push_back("monitors.reenableTap");
        // With tapReenables false the tap ends up disabled, which lets a test play a re-enable
        // that does not take.
        tapEnabled = tapReenables;
    }
    void removeEventTap() override {
        log.push_back("monitors.removeTap");
        // The global key monitor stays, so the next trusted install can create a new tap beside
        // it.
        tap = false;
    }
    bool hasGlobalKeyMonitor() const override { return globalKeyMonitor; }
    bool isApplicationActive() const override { return false; }
    void closeKeyWindow() override { log.push_back("monitors.closeKeyWindow"); }

    CallLog& log;
    Handlers handlers;
    bool tap = false;
    bool tapValid = true;
    bool tapEnabled = false;
    bool tapReenables = true;
    bool tapCreatable = true;
    bool globalKeyMonitor = false;
    bool localMonitors = false;
};

struct RecordingCapture final : ShortcutCapture {
    explicit RecordingCapture(CallLog& log) : log(log) {}
    void setHandlers(Handlers given) override { handlers = std::move(given); }
    KeyCodeSet heldModifierKeyCodes() const override { return held; }
    bool begin() override {
        log.push_back("capture.begin");
        // A refused begin also leaves active false, even if a capture was running before.
        active = canBegin;
        return canBegin;
    }
    // Returns whatever the test put in recorded, whether or not a capture is active; end() does
    // not clear it.
    std::optional<ShortcutPreset> draft() const override { return recorded; }
    void end() override {
        log.push_back("capture.end");
        active = false;
    }
    CallLog& log;
    Handlers handlers;
    KeyCodeSet held;
    bool canBegin = true;
    bool active = false;
    std::optional<ShortcutPreset> recorded;
};

// The fakes, reachable by the test after the bridge took ownership. A test
// may plug real components in instead through the factories; the matching
// pointer then stays null.
struct RecordingComponents {
    // Empty by default, which selects the recording fake. A factory has to be set before make() to
    // have an effect.
    std::function<std::unique_ptr<VoiceStatusOverlay>()> makeOverlay;
    std::function<std::unique_ptr<ExternalTextInserter>()> makeInserter;
    std::function<std::unique_ptr<ShortcutMonitors>()> makeMonitors;
    std::function<std::unique_ptr<ShortcutCapture>()> makeCapture;

    // The fakes hold references to this member, so this struct must outlive the components it made
    // and must not be moved while they are in use. Entries accumulate across make() calls.
    CallLog log;
    RecordingOverlay* overlay = nullptr;
    RecordingInserter* inserter = nullptr;
    RecordingInstaller* installer = nullptr;
    RecordingStatusMenu* menu = nullptr;
    RecordingCoordinator* coordinator = nullptr;
    RecordingTranslator* translator = nullptr;
    RecordingPhraseStore* phrases = nullptr;
    RecordingMonitors* monitors = nullptr;
    RecordingCapture* capture = nullptr;

    // Each call makes a fresh set; the pointers follow the newest.
    HostComponents make() {
        auto overlayOwned = std::make_unique<RecordingOverlay>(log);
        auto inserterOwned = std::make_unique<RecordingInserter>(log);
        auto installerOwned = std::make_unique<RecordingInstaller>(log);
        auto menuOwned = std::make_unique<RecordingStatusMenu>(log);
        auto coordinatorOwned = std::make_unique<RecordingCoordinator>(log);
        auto translatorOwned = std::make_unique<RecordingTranslator>(log);
        auto phrasesOwned = std::make_unique<RecordingPhraseStore>(log);
        auto monitorsOwned = std::make_unique<RecordingMonitors>(log);
        auto captureOwned = std::make_unique<RecordingCapture>(log);
        // The raw pointers are taken before ownership moves on, since the unique_ptrs are null
        // afterwards. They stay valid only while the receiver keeps the component alive.
        overlay = overlayOwned.get();
        inserter = inserterOwned.get();
        installer = installerOwned.get();
        menu = menuOwned.get();
        coordinator = coordinatorOwned.get();
        translator = translatorOwned.get();
        phrases = phrasesOwned.get();
        monitors = monitorsOwned.get();
        capture = captureOwned.get();
        HostComponents made{.voiceStatusOverlay = std::move(overlayOwned),
                .externalTextInserter = std::move(inserterOwned),
                .inputMethodInstaller = std::move(installerOwned),
                .statusMenuController = std::move(menuOwned),
                .cloudClipboardCoordinator = std::move(coordinatorOwned),
                .localTranslator = std::move(translatorOwned),
                .systemPhraseStore = std::move(phrasesOwned),
                .shortcutMonitors = std::move(monitorsOwned),
                .shortcutCapture = std::move(captureOwned)};
        // The assignment destroys the fake made above, so its pointer has to be cleared or it
        // would dangle.
        if (makeOverlay) {
            made.voiceStatusOverlay = makeOverlay();
            overlay = nullptr;
        }
        if (makeInserter) {
            made.externalTextInserter = makeInserter();
            inserter = nullptr;
        }
        if (makeMonitors) {
            made.shortcutMonitors = makeMonitors();
            monitors = nullptr;
        }
        if (makeCapture) {
            made.shortcutCapture = makeCapture();
            capture = nullptr;
        }
        return made;
    }
};

}  // namespace orvane::host::testing
