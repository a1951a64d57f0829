// Start-up, the consent gate, the post-consent services, the start-up report,
// the health check and the return to the foreground.
#include "app/controller/startup/startup_flow.h"

#include "app/controller/controller_log.h"
#include "app/role_tool_spec.h"
#include "app/services/store/custom_phrase_list.h"
#include "base/qt/detach.h"
#include "base/unicode_text.h"
#include "platform/channels/input_method_channel.h"
#include "platform/channels/launch_intent_channel.h"

#include <QString>

#include <algorithm>
#include <cctype>
#include <chrono>

namespace orvane::app::controller {

// Reads stored and host values one after another into a single Loaded, puts them into the shared
// state in one update, and then either starts the consented services or asks for consent once a
// frame has passed. A failed load takes built-in defaults and asks for consent as well. Both
// routes to consent meet in startPostPrivacyServices, which reads privacyConsentAccepted from the
// state, so that flag must be set before the call. Coroutines take a MountWatch before suspending
// and test it before touching the controller again. The return to the foreground refreshes what
// may have changed meanwhile and leaves the services' timers alone.
struct StartupFlow::Loaded {
    RunningVersion version;
    AppSettings settings;
    std::vector<DictionaryTerm> dictionary;
    std::vector<DictationProfile> profiles;
    std::vector<DictationHistory> history;
    std::vector<CustomPhraseEntry> phraseEntries;
    StoredAccount account;
    std::map<std::string, std::string> roleOverrides;
    bool consent = false;
    StoredSetup setup;
};

// Every step waits for the one before: nothing is asked of the host before
// every stored value is in.
QCoro::Task<StartupFlow::Loaded> StartupFlow::loadStoredAndHostValues() {
    LocalStore& store = context_.store;
    const MountWatch watch = context_.watch();
    Loaded loaded;
    loaded.version = co_await context_.resolveAppVersion();
    stopIfGone(watch);
    loaded.settings = co_await store.loadSettings();
    stopIfGone(watch);
    // A stored true is switched off and written back at once, so the store and the settings
    // applied later agree. The write is skipped when the value is already false.
    if (loaded.settings.useBuiltInDesktopKeyboard) {
        loaded.settings.useBuiltInDesktopKeyboard = false;
        co_await store.saveSettings(loaded.settings);
        stopIfGone(watch);
    }
    // The theme goes to the views now instead of with applyLoaded, so it does not wait for the
    // remaining store and host reads.
    context_.views.setThemeMode(ui::themeModeFromSetting(QString::fromStdString(loaded.settings.desktopAppearanceMode)));
    loaded.dictionary = co_await store.loadDictionary();
    stopIfGone(watch);
    loaded.profiles = co_await store.loadProfiles();
    stopIfGone(watch);
    loaded.history = co_await store.loadHistory();
    stopIfGone(watch);
    loaded.phraseEntries = co_await store.loadCustomPhraseEntries();
    stopIfGone(watch);
    // This is awaited like the reads around it, so an exception here also counts as a failed load
    // and leads to the defaults.
    co_await context_.operations.prewarmPredictionLexicon();
    stopIfGone(watch);
    loaded.account.session = co_await store.loadAuthSession();
    stopIfGone(watch);
    loaded.account.anonymousDeviceId = co_await store.loadAnonymousDeviceId();
    stopIfGone(watch);
    loaded.account.profile.nickname = co_await store.loadProfileNickname();
    stopIfGone(watch);
    loaded.account.profile.gender = co_await store.loadProfileGender();
    stopIfGone(watch);
    loaded.account.profile.birthday = co_await store.loadProfileBirthday();
    stopIfGone(watch);
    std::vector<std::string> roleIds;
    // Overrides are looked up by the action names of the current role specs, so a stored override
    // under some other name is not asked for.
    for (const RoleToolSpec& role : roleToolSpecs()) roleIds.emplace_back(toolActionName(role.action));
    loaded.roleOverrides = co_await store.loadRolePromptOverrides(roleIds);
    stopIfGone(watch);
    loaded.consent = co_await store.loadPrivacyConsentAccepted();
    stopIfGone(watch);
    // The phone-only third-party consent answers true at once here.
    loaded.setup.accessibilityGranted = co_await setup_.checkMacosAccessibilityPermission();
    stopIfGone(watch);
    loaded.setup.inputMethod = co_await setup_.getMacosInputMethodSetupState();
    stopIfGone(watch);
    loaded.setup.pinyinInputScheme = co_await setup_.getMacosPinyinInputScheme();
    stopIfGone(watch);
    loaded.setup.inputPreferences = co_await setup_.getMacosInputPreferences();
    stopIfGone(watch);
    loaded.setup.microphoneGranted = co_await setup_.checkMacosMicrophonePermission();
    stopIfGone(watch);
    const std::optional<std::string> listText = co_await store.loadMacosVoiceShortcutConfigsJson();
    stopIfGone(watch);
    const std::optional<std::string> singleText = co_await store.loadMacosVoiceShortcutConfigJson();
    stopIfGone(watch);
    // Both stored forms, the list and the single shortcut, go into the parser, and the list it
    // returns is what the rest of start-up uses.
    loaded.setup.shortcuts = MacosVoiceShortcutConfig::listFromStorageJson(listText, singleText, context_.now());
    // The parsed list is serialised again and compared with the stored text. A difference,
    // including no stored list at all, writes the new form back, so an unchanged list costs no
    // write on later starts.
    if (listText != MacosVoiceShortcutConfig::listToStorageJson(loaded.setup.shortcuts)) {
        co_await setup_.saveMacosVoiceShortcutConfigs(loaded.setup.shortcuts);
        stopIfGone(watch);
    }
    const bool guideCompleted = co_await store.loadMacosVoiceSetupGuideCompleted();
    stopIfGone(watch);
    // The guide is wanted only after consent. With consent given and the guide completed but
    // accessibility not granted, this is true; without consent it is false whatever the other two
    // say.
    loaded.setup.needsSetupGuide = loaded.consent && (!guideCompleted || !loaded.setup.accessibilityGranted);
    co_return loaded;
}

// Everything lands in one update, with loaded set last. Several steps read a value before a later
// one moves it away, so their order matters.
void StartupFlow::applyLoaded(Loaded loaded) {
    context_.update([&](VoiceTypingHomeState& s) {
        s.settings = loaded.settings;
        s.appVersion = loaded.version;
        // This view points into loaded.settings, which is why the settings are copied into the
        // state above and not moved. A label of spaces trims to nothing and shows the default
        // microphone's name; "  USB Mic " becomes "USB Mic".
        const std::string_view microphone = base::trimWhitespace(loaded.settings.microphoneDeviceLabel);
        s.microphoneLabel = microphone.empty() ? "系统默认麦克风" : std::string(microphone);
        s.dictionaryTerms = std::move(loaded.dictionary);
        s.profiles = std::move(loaded.profiles);
        s.history = std::move(loaded.history);
        s.customPhrases.clear();
        // The texts are copied out before the next statement moves the entries; the other way
        // round, the loop would walk a moved-from vector.
        for (const CustomPhraseEntry& entry : loaded.phraseEntries) s.customPhrases.push_back(entry.text);
        s.customPhraseEntries = std::move(loaded.phraseEntries);
        s.account.restored(std::move(loaded.account));
        s.rolePromptOverrides = loaded.roleOverrides;
        // Reads the state's own list, since loaded.profiles has been moved from by now. The first
        // stored profile is selected, and none when the list is empty.
        s.selectedProfile = s.profiles.empty() ? std::nullopt : std::optional(s.profiles.front());
        s.setup.restored(std::move(loaded.setup));
        s.dictation.aimAtInAppInput();
        s.privacyConsentAccepted = loaded.consent;
        s.privacyConsentDeclined = false;
        s.loaded = true;
    });
}

// Replaces the loaded values with defaults after a failed load, so no half-read value reaches the
// state. Consent falls back to false, which keeps the consented services waiting for the dialog,
// and loaded still becomes true.
void StartupFlow::applyDefaults() {
    context_.update([](VoiceTypingHomeState& s) {
        s.settings = AppSettings();
        s.appVersion = RunningVersion{};
        s.dictionaryTerms.clear();
        s.profiles = builtInDictationProfiles();
        const auto general = std::find_if(s.profiles.begin(), s.profiles.end(),
                                          [](const DictationProfile& p) { return p.id == "general"; });
        // The default is found by its id, not by position as in applyLoaded. Without a profile
        // called "general" nothing is selected.
        s.selectedProfile = general != s.profiles.end() ? std::optional(*general) : std::nullopt;
        s.history.clear();
        s.customPhrases.clear();
        s.customPhraseEntries.clear();
        s.systemPhrases.clear();
        s.systemPhrasesLoading = false;
        s.systemPhrasesAvailable = false;
        s.systemPhrasesMessage.clear();
        s.account.defaultsRestored();
        s.rolePromptOverrides.clear();
        s.setup.defaultsRestored();
        s.dictation.aimAtInAppInput();
        s.privacyConsentAccepted = false;
        s.privacyConsentDeclined = false;
        s.loaded = true;
    });
}

QCoro::Task<> StartupFlow::loadState() {
    const MountWatch watch = context_.watch();
    std::optional<Loaded> loaded;
    try {
        loaded = co_await loadStoredAndHostValues();
    } catch (const ControllerGone&) {
        // A controller that went away during the load is handled apart from real failures: no log
        // line, no defaults and no error message.
        co_return;
    } catch (const std::exception& error) {
        kControllerLog.warning(std::string("load state failed: ") + error.what());
    }
    if (!watch) co_return;
    if (!loaded) {
        applyDefaults();
        context_.showAppError("本地配置加载失败，已使用默认配置", true);
        // The dialog waits until a frame has been drawn. The callback may run after the controller
        // is gone, so it tests the watch before using the captured this.
        context_.views.afterNextFrame([this, watch] {
            if (watch) base::detach(showStartupPrivacyComplianceDialog());
        });
        co_return;
    }
    // These three are read out first because applyLoaded takes the whole structure by move.
    const bool consent = loaded->consent;
    const bool needsGuide = loaded->setup.needsSetupGuide;
    const std::optional<AuthSession> session = loaded->account.session;
    applyLoaded(std::move(*loaded));
    // The input method and the cloud clipboard are set up with or without consent; what follows
    // depends on it.
    base::detach(context_.operations.ensureMacosInputMethodReady());
    base::detach(account_.configureMacosCloudClipboard());
    if (consent) {
        // The shortcuts come from the state, so this has to follow applyLoaded.
        base::detach(setup_.registerMacosVoiceShortcuts(context_.state.setup.macosVoiceShortcuts(), Notify::silently));
        if (needsGuide) setup_.startMacosSetupRefreshTimer();
        // Relies on applyLoaded having set privacyConsentAccepted; otherwise the call would stop
        // after the lexicon sync and its timer.
        startPostPrivacyServices(session);
        if (session) {
            base::detach(context_.operations.syncCurrentDeviceClipboard());
            base::detach(context_.operations.pullRemoteClipboard());
        }
        co_return;
    }
    context_.views.afterNextFrame([this, watch] {
        if (watch) base::detach(showStartupPrivacyComplianceDialog());
    });
}

// Returns without asking when consent is already given, the dialog is open or the controller is
// unmounted. The return therefore says nothing about the answer, and callers read
// privacyConsentAccepted again afterwards.
QCoro::Task<> StartupFlow::showStartupPrivacyComplianceDialog() {
    VoiceTypingHomeState& s = context_.state;
    if (!context_.mounted() || s.privacyConsentAccepted || s.privacyDialogVisible) co_return;
    const MountWatch watch = context_.watch();
    // Set before the suspension, so a second caller arriving while the dialog is open turns back
    // at the check above.
    s.privacyDialogVisible = true;
    const std::optional<PrivacyConsentAnswer> answer = co_await context_.views.present(PrivacyConsentRequest());
    // Two tests with different reach: the state may be touched while the owner is alive, so the
    // visible flag is cleared even after an unmount, but the answer is acted on only while still
    // mounted.
    if (!watch.ownerAlive()) co_return;
    context_.state.privacyDialogVisible = false;
    if (!watch) co_return;
    // A dialog that ends without an answer counts as declined. The declined flag does not block a
    // later call, so the user can be asked again.
    if (!answer || !answer->agreed) {
        context_.update([](VoiceTypingHomeState& state) { state.privacyConsentDeclined = true; });
        co_return;
    }
    // Consent is stored before the state shows it. An exception from the save leaves the state
    // without consent and starts no service.
    co_await context_.store.savePrivacyConsentAccepted();
    if (!watch) co_return;
    const bool showGuide = co_await setup_.shouldShowMacosVoiceSetupGuideOnLaunch();
    if (!watch) co_return;
    // This update has to come before startPostPrivacyServices, which checks the flag it sets.
    context_.update([&](VoiceTypingHomeState& state) {
        state.privacyConsentAccepted = true;
        state.privacyConsentDeclined = false;
        if (showGuide) state.setup.macosGuideOpened();
    });
    base::detach(setup_.registerMacosVoiceShortcuts(context_.state.setup.macosVoiceShortcuts(), Notify::silently));
    if (showGuide) setup_.startMacosSetupRefreshTimer();
    startPostPrivacyServices(context_.state.account.session());
    context_.operations.drainQueuedLaunchIntentAction();
    base::detach(context_.operations.consumeLaunchIntentAction());
}

// Starts the sync without waiting for it. The context is passed as a parameter and not captured,
// because the lambda object dies at the end of the statement while the coroutine goes on;
// parameters live in the coroutine's own frame.
void StartupFlow::syncPublicLexiconIgnoringFailure() {
    // The lexicon service logs its own failures; none reaches the user.
    base::detach([](const ControllerContext& context) -> QCoro::Task<> {
        try {
            co_await context.syncPublicLexicon();
        } catch (...) {
        }
    }(context_));
}

// May be called more than once: each call syncs the lexicon, but its timer is created only if none
// is active, and the rest starts a single time. A call without consent gets as far as the lexicon
// and its ten-minute timer.
void StartupFlow::startPostPrivacyServices(std::optional<AuthSession> session) {
    VoiceTypingHomeState& s = context_.state;
    syncPublicLexiconIgnoringFailure();
    if (!s.publicLexiconSyncTimer.isActive())
        s.publicLexiconSyncTimer = context_.scheduler.scheduleRepeating(std::chrono::seconds(600),
                                                                        [this] { syncPublicLexiconIgnoringFailure(); });
    if (s.postPrivacyServicesStarted || !s.privacyConsentAccepted) return;
    // Set before anything below starts, so a later call finds it and cannot create a second
    // standby timer or a second round of checks.
    s.postPrivacyServicesStarted = true;
    // Called once directly, because the repeating timer is there for the calls that follow at
    // two-second intervals.
    context_.dictation.maintainStreamStandby();
    s.streamStandbyTimer =
        context_.scheduler.scheduleRepeating(std::chrono::seconds(2), [this] { context_.dictation.maintainStreamStandby(); });
    context_.dictation.startAmplitudeUpdates();
    base::detach(context_.operations.refreshMacosAudioInputDevices());
    base::detach(reportAppStartup());
    context_.operations.configurePromotionSdk();
    base::detach(checkBackend(true));
    base::detach(account_.refreshUsageQuota());
    context_.operations.startDesktopUpdateChecks();
    base::detach(context_.operations.checkAppVersion());
    if (session) {
        // The session is copied into the coroutine's frame, so it outlives this function. Phrases
        // are synced only after the session refresh returned true, and the watch is tested before
        // flow is used again.
        base::detach([](StartupFlow& flow, AuthSession held, MountWatch watch) -> QCoro::Task<> {
            const bool fresh = co_await flow.account_.refreshAuthSession(std::move(held));
            if (fresh && watch) co_await flow.context_.operations.syncCustomPhrasesWithAccount();
        }(*this, *session, context_.watch()));
    }
    context_.operations.drainQueuedLaunchIntentAction();
    base::detach(context_.operations.consumeLaunchIntentAction());
}

namespace {

// The host's description by the keys the start report reads, each trimmed.
std::map<std::string, std::string> deviceInfoMap(const channels::input_method::DeviceInfo& device) {
    // All five keys are present even when the host left a value blank; a blank one is an empty
    // string.
    std::map<std::string, std::string> info;
    info["deviceName"] = std::string(base::trimWhitespace(device.deviceName));
    info["deviceModel"] = std::string(base::trimWhitespace(device.deviceModel));
    info["manufacturer"] = std::string(base::trimWhitespace(device.manufacturer));
    info["osVersion"] = std::string(base::trimWhitespace(device.osVersion));
    info["installChannel"] = std::string(base::trimWhitespace(device.installChannel));
    return info;
}

}  // namespace

// Compares the trimmed, lower-cased value as a whole: " LocalHost " and an empty string are
// placeholders, while "localhost-2" is a real name.
bool StartupFlow::isPlaceholderDeviceValue(std::string_view value) {
    std::string lowered(base::trimWhitespace(value));
    // The lambda takes an unsigned char because std::tolower is undefined for negative values,
    // which the bytes of a non-ASCII name can be where char is signed.
    std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lowered.empty() || lowered == "localhost" || lowered == "unknown" || lowered == "null";
}

// Gives an empty map both when the host does not answer and when its answer is refused as a whole,
// so the caller needs no separate error path.
QCoro::Task<std::map<std::string, std::string>> StartupFlow::resolveNativeDeviceInfo() {
    const auto answer = co_await context_.host.exchange<channels::input_method::GetDeviceInfo>();
    std::map<std::string, std::string> info;
    if (!answer.value()) {
        kControllerLog.debug("native device info unavailable: " + channels::debugText(answer));
        co_return info;
    }
    const auto read = channels::readAnswer<channels::input_method::GetDeviceInfo>(*answer.value());
    if (read.refusedWhole()) co_return info;
    co_return deviceInfoMap(read.value);
}

QCoro::Task<> StartupFlow::reportAppStartup() {
    if (startupReported_ || !context_.state.privacyConsentAccepted) co_return;
    // Set before the first suspension, so overlapping calls send one report. It is not cleared on
    // failure, so a failed report is not tried again by this controller.
    startupReported_ = true;
    const MountWatch watch = context_.watch();
    try {
        const RunningVersion version = co_await context_.resolveAppVersion();
        std::map<std::string, std::string> info = co_await resolveNativeDeviceInfo();
        // The facts and the API are reached through context_, so the owner must be alive, but an
        // unmounted controller still sends its report.
        if (!watch.ownerAlive()) co_return;
        // Indexing adds an empty string for a missing key, so an empty map from the host simply
        // leads into the fallbacks below.
        std::string deviceName = info["deviceName"];
        const std::string deviceModel = info["deviceModel"];
        std::string osVersion = info["osVersion"];
        const std::string hostName(base::trimWhitespace(context_.facts.hostName));
        // The host name fills in only for an empty device name. A name such as "unknown" skips
        // this step and is replaced below by the system label plus " device"; so is an empty name
        // when the host name is "localhost".
        if (!isPlaceholderDeviceValue(hostName) && deviceName.empty()) deviceName = hostName;
        const std::string osLabel = osLabelFor(context_.facts.platformName);
        if (isPlaceholderDeviceValue(deviceName)) deviceName = osLabel + " device";
        if (osVersion.empty()) osVersion = context_.facts.osVersionText;
        ClientStartupReport report;
        // Version "1.4.0" with build "27" is reported as "1.4.0+27", and without a build number as
        // plain "1.4.0".
        report.appVersion =
            version.buildNumber.empty() ? version.version : version.version + "+" + version.buildNumber;
        // Uses the device name settled above, which is no placeholder by now, so the model is
        // never blank.
        report.deviceModel = isPlaceholderDeviceValue(deviceModel) ? deviceName : deviceModel;
        report.deviceName = deviceName;
        report.installChannel = info["installChannel"];
        report.osType = osLabel;
        report.osVersion = osVersion;
        co_await context_.api().reportClientStartup(std::move(report));
    } catch (const std::exception& error) {
        kControllerLog.info(std::string("app startup statistics failed: ") + error.what());
    }
}

QCoro::Task<> StartupFlow::checkBackend(bool silent) {
    const MountWatch watch = context_.watch();
    // Without consent a silent check ends here, while one the user asked for shows the dialog
    // first and goes on only if consent was given.
    if (!context_.state.privacyConsentAccepted) {
        if (silent) co_return;
        co_await showStartupPrivacyComplianceDialog();
        if (!watch || !context_.state.privacyConsentAccepted) co_return;
    }
    const std::string baseUrl = context_.serviceBaseUrl();
    try {
        const std::string health = co_await context_.api().health();
        if (!watch) co_return;
        // Runs inside the same try as the health call, so an exception from either is reported as
        // a failed connection.
        co_await transport_.syncDictationTransportWithBackend(TransportRead::force);
        kControllerLog.info("backend connected: " + baseUrl + " (" + health + ")");
        if (!watch) co_return;
        context_.clearAppError();
        if (!silent) context_.showAppSnack("后台已连接：" + health, false);
    } catch (const std::exception& error) {
        if (!watch) co_return;
        kControllerLog.info("backend check failed at " + baseUrl + ": " + error.what());
        // A silent failure also calls showAppError, with false as its second argument; the success
        // notice above is left out for silent checks.
        context_.showAppError("识别服务未连接，请确认后端已启动", !silent);
    }
}

// The refreshes are detached, so they run side by side and none may count on another having
// finished.
void StartupFlow::didResume() {
    VoiceTypingHomeState& s = context_.state;
    context_.operations.checkDesktopUpdateAfterResume();
    context_.dictation.maintainStreamStandby();
    base::detach(history_.refreshHistoryFromStore());
    // With an auth token the phrases are synced with the account; without one they are only read
    // again from the store.
    if (s.account.hasAuthToken())
        base::detach(context_.operations.syncCustomPhrasesWithAccount());
    else
        base::detach(context_.operations.refreshCustomPhrasesFromStore());
    if (s.keyboardPage == ui::KeyboardPage::phrases) base::detach(context_.operations.refreshSystemPhrases());
    // The lexicon, launch action, clipboard and account refreshes need consent; the device and
    // setup refreshes further down run regardless.
    if (s.privacyConsentAccepted) {
        syncPublicLexiconIgnoringFailure();
        base::detach(context_.operations.consumeLaunchIntentAction());
        base::detach(context_.operations.syncCurrentDeviceClipboard());
        base::detach(context_.operations.pullRemoteClipboard());
        account_.refreshAuthStatsSoon();
    }
    base::detach(context_.operations.refreshMacosAudioInputDevices());
    base::detach(setup_.refreshMacosPinyinInputScheme());
    base::detach(setup_.refreshMacosInputPreferences());
    base::detach(context_.operations.ensureMacosInputMethodReady());
    // While setup is still needed the whole setup state is read again; afterwards the runtime
    // permissions are enough.
    if (s.setup.needsMacosVoiceSetup())
        base::detach(setup_.refreshMacosSetupState());
    else
        base::detach(setup_.refreshMacosRuntimePermissions());
}

// A false result matters to openVersionDownload, which then copies the address instead.
QCoro::Task<bool> StartupFlow::openExternalUrl(std::string url) {
    const channels::launch_intent::UrlArguments arguments{std::move(url)};
    co_return co_await context_.host.callForTrue<channels::launch_intent::OpenUrl>(arguments, "open external url");
}

}  // namespace orvane::app::controller
