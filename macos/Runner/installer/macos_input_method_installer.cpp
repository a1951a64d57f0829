// Installing, registering and restarting the bundled input method.
#include "macos/Runner/installer/macos_input_method_installer.h"

#include <cerrno>
#include <cstring>
#include <system_error>

#include <sys/stat.h>

#include <QUuid>

namespace orvane::runner {
namespace {

namespace fs = std::filesystem;

// A plain file-exists test: a link counts when what it points to exists.
bool fileExists(const fs::path& location) {
    // The error-code overload turns a failed lookup, such as an unreadable parent folder, into
    // false instead of an exception.
    std::error_code error;
    return fs::exists(location, error);
}

// Anything at all, a dangling link too: what a removal has to take away.
bool somethingAt(const fs::path& location) {
    std::error_code error;
    // symlink_status examines the link itself, so a link whose target is gone still counts as
    // present.
    return fs::exists(fs::symlink_status(location, error));
}

// Removes whatever is at `location`, a folder with its contents; links are
// removed, never followed. Errors are ignored: nothing depends on the removal.
void removeIfNeeded(const fs::path& location) {
    std::error_code error;
    if (somethingAt(location)) fs::remove_all(location, error);
}

// The platform's temporary folder is per-user; this one is shared by all
// users, so the folder is made here, new and private: an existing folder or
// a link planted under the name fails the installation instead.
std::optional<std::string> createPrivateFolder(const fs::path& folder) {
    std::error_code error;
    // Only the parent goes through create_directories, which accepts a folder that already exists.
    // The last component needs mkdir, which fails on an existing name, and mode 0700 keeps other
    // users out from the moment of creation.
    fs::create_directories(folder.parent_path(), error);
    if (error) return error.message();
    if (::mkdir(folder.c_str(), 0700) != 0) return std::strerror(errno);
    return std::nullopt;
}

}  // namespace

std::string MacosInputMethodInstaller::newUuid() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toStdString();
}

std::string_view MacosInputMethodInstaller::describe(InstallError error) {
    // There is no default case, so a compiler can warn when a new error lacks its text. The empty
    // return covers values outside the enumeration.
    switch (error) {
        case InstallError::extractionFailed: return "无法解压随包输入法组件";
        case InstallError::missingExtractedBundle: return "随包输入法组件内容不完整";
    }
    return {};
}

// Members are initialised in the order the class declares them: c_ first, then state_, which takes
// references out of it, then sequence_, which refers to state_. Reordering the declarations would
// hand out unfinished members. The two steps capture this, which fits the deleted copy operations:
// the object must stay where it was built.
MacosInputMethodInstaller::MacosInputMethodInstaller(Collaborators collaborators)
    : c_(std::move(collaborators)),
      state_(c_.preferences, c_.inputSources),
      sequence_(InputMethodEnableSequence::Collaborators{
          .state = state_,
          .scheduler = c_.scheduler,
          .processes = c_.processes,
          .processStopper = processStopper(),
          .steps = {.requestConfirmationOnce = [this] { return requestSystemInputSourceEnableConfirmationOnce(); },
                    .selectInputMethod = [this] { return selectInputMethod(); }},
      }) {}

fs::path MacosInputMethodInstaller::inputMethodsFolder() const {
    return c_.places.home / "Library" / "Input Methods";
}

// The present bundle name wins over the legacy ones, which are tried in table order. A bundle
// under a legacy name therefore still counts as installed.
std::optional<fs::path> MacosInputMethodInstaller::currentInstalledInputMethodURL() const {
    const fs::path folder = inputMethodsFolder();
    if (fileExists(folder / fs::path(std::string(kInstalledBundleName)))) {
        return folder / fs::path(std::string(kInstalledBundleName));
    }
    for (const auto name : kLegacyBundleNames) {
        if (fileExists(folder / fs::path(std::string(name)))) return folder / fs::path(std::string(name));
    }
    return std::nullopt;
}

// The subfolder of the resources is tried before their top level. Nothing is returned when the
// host has no resources folder or neither place holds the archive.
std::optional<fs::path> MacosInputMethodInstaller::bundledInputMethodArchiveURL() const {
    if (!c_.host.resources) return std::nullopt;
    for (const fs::path& candidate : {*c_.host.resources / kArchiveFolderName / kSourceArchiveName,
                                      *c_.host.resources / kSourceArchiveName}) {
        if (fileExists(candidate)) return candidate;
    }
    return std::nullopt;
}

// install stores this value and refreshInstalledInputMethodIfNeeded compares a fresh one with it.
// A change to its ingredients makes the stored values differ and leads to a reinstall.
std::string MacosInputMethodInstaller::bundledPayloadFingerprint(const fs::path& archive) const {
    return payloadFingerprint(c_.host.shortVersion, c_.host.buildVersion, c_.archiveAttributes(archive));
}

void MacosInputMethodInstaller::registerInputMethod(const fs::path& bundle) {
    (void)c_.inputSources.registerBundle(bundle);
    // The tool is a second registration after the input-source call. Both results are dropped;
    // callers learn the effect by reading the source list afterwards.
    if (c_.processes.fileExists(c_.tools.registration)) {
        (void)c_.processes.runAndWait(c_.tools.registration, {"-f", bundle.string()});
    }
}

void MacosInputMethodInstaller::registerCurrentInstalledInputMethod() {
    if (const auto installed = currentInstalledInputMethodURL()) registerInputMethod(*installed);
}

// The order matters: the running process is stopped first, the flag is then set and synchronised,
// and only then is the bundle opened, because the flag is read at start-up. Opening earlier could
// let the new process start without seeing it.
void MacosInputMethodInstaller::restartInstalledInputMethod(const fs::path& bundle) {
    (void)processStopper().stop(c_.processes, kInputMethodProcessName);
    // Read and cleared by the input method when it starts; it then selects its own source.
    (void)c_.preferences.setValue(kInputMethodPreferencesDomain, kInputMethodActivationRequestedKey, true);
    (void)c_.preferences.synchronize(kInputMethodPreferencesDomain);
    c_.workspace.openApplicationWithoutActivation(bundle);
}

void MacosInputMethodInstaller::ensureInstalledInputMethodEnabled() {
    sequence_.ensureInstalledInputMethodEnabled(InputMethodEnableSequence::AfterEnable::select);
}

channels::ValueMap MacosInputMethodInstaller::install() {
    state_.ensureSystemInputMenuVisible();
    const auto archive = bundledInputMethodArchiveURL();
    if (!archive) return installWithoutPayload();

    const fs::path temporary = c_.places.temporaryRoot / (std::string(kTemporaryFolderPrefix) + c_.makeUuid());
    const fs::path destination = inputMethodsFolder() / fs::path(std::string(kInstalledBundleName));
    // A failure here returns without any removal, because whatever already stands under that name
    // was not made by this call.
    if (const auto failure = createPrivateFolder(temporary)) return statusResult(*failure, "");
    if (const auto failure = installPayload(*archive, temporary)) {
        removeIfNeeded(temporary);
        return statusResult(*failure, "");
    }
    // Legacy bundles go only once the new one is in place, so a failed unpack or copy doesn't take
    // them away. The comparison protects the fresh bundle should a legacy name ever equal the
    // installed name.
    for (const auto name : kLegacyBundleNames) {
        const fs::path legacy = inputMethodsFolder() / fs::path(std::string(name));
        if (legacy != destination) removeIfNeeded(legacy);
    }
    // The fingerprint is stored only from here on, after the copy succeeded. A failed installation
    // keeps the old value, so a changed payload still differs at the next refresh and is tried
    // again.
    registerInputMethod(destination);
    (void)c_.preferences.setValue(kHostPreferencesDomain, kInstalledPayloadFingerprintKey,
                                  bundledPayloadFingerprint(*archive));
    // A new payload may ask the user to confirm once more.
    (void)c_.preferences.removeValue(kHostPreferencesDomain, kEnableConfirmationFingerprintKey);
    (void)c_.preferences.synchronize(kHostPreferencesDomain);
    // Cleared together with the stored confirmation fingerprint, since
    // requestSystemInputSourceEnableConfirmationOnce checks both and either one left behind would
    // suppress the new request.
    enableConfirmationRequestedInProcess_ = false;
    restartInstalledInputMethod(destination);
    ensureInstalledInputMethodEnabled();
    c_.workspace.noteFileSystemChanged(inputMethodsFolder());
    // The status is taken before the timed sequence has made its first check, so enabled and
    // selected may still be false in a successful result.
    auto result = statusResult("", archive->string());
    removeIfNeeded(temporary);
    return result;
}

// With no archive to unpack, a bundle already in place is registered and restarted instead. The
// missing-payload message is reported only when no bundle is installed either.
channels::ValueMap MacosInputMethodInstaller::installWithoutPayload() {
    if (const auto installed = currentInstalledInputMethodURL()) registerInputMethod(*installed);
    if (const auto installed = currentInstalledInputMethodURL()) restartInstalledInputMethod(*installed);
    ensureInstalledInputMethodEnabled();
    return statusResult(currentInstalledInputMethodURL() ? "" : kMissingPayloadMessage, "");
}

// Unpacks, checks and copies the bundle into place; the message of the
// first failure, nothing on success.
std::optional<std::string> MacosInputMethodInstaller::installPayload(const fs::path& archive,
                                                                     const fs::path& temporary) {
    const auto unpacked =
        c_.processes.runAndWait(c_.tools.unpacker, {"-q", archive.string(), "-d", temporary.string()});
    // Any non-zero exit status counts as failure, including the one unzip uses for mere warnings.
    if (unpacked != 0) return std::string(describe(InstallError::extractionFailed));
    const fs::path extracted = temporary / kSourceBundleName;
    // A clean exit doesn't prove that the archive held the expected bundle. Both this check and
    // the one above come before the old bundle is removed, so these failures leave it installed.
    if (!fileExists(extracted)) return std::string(describe(InstallError::missingExtractedBundle));
    std::error_code error;
    fs::create_directories(inputMethodsFolder(), error);
    if (error) return error.message();
    const fs::path destination = inputMethodsFolder() / fs::path(std::string(kInstalledBundleName));
    // The old bundle has to go first: the copy has no overwrite option and would fail on existing
    // files, and files absent from the new payload would otherwise linger.
    removeIfNeeded(destination);
    // Links are copied as links: a link in the archive must not pull in files from elsewhere.
    fs::copy(extracted, destination, fs::copy_options::recursive | fs::copy_options::copy_symlinks, error);
    if (error) {
        // A half-copied bundle would count as installed; leave none, so the next start installs again.
        removeIfNeeded(destination);
        return error.message();
    }
    return std::nullopt;
}

std::optional<std::string> MacosInputMethodInstaller::storedText(std::string_view key) {
    return c_.preferences.text(kHostPreferencesDomain, key);
}

void MacosInputMethodInstaller::refreshInstalledInputMethodIfNeeded() {
    state_.ensureSystemInputMenuVisible();
    const auto archive = bundledInputMethodArchiveURL();
    // Without an archive there is no fingerprint to compare, so an installed bundle is only
    // registered again; neither a reinstall nor the enable sequence follows.
    if (!archive) {
        registerCurrentInstalledInputMethod();
        return;
    }
    const std::string fingerprint = bundledPayloadFingerprint(*archive);
    const std::string stored = storedText(kInstalledPayloadFingerprintKey).value_or("");
    // A missing stored fingerprint reads as the empty text. With "A" stored and "B" computed the
    // payload is reinstalled; with "B" on both sides and a bundle present, the lighter path below
    // runs. install starts the sequence itself, hence the return.
    if (!currentInstalledInputMethodURL() || fingerprint != stored) {
        (void)install();
        return;
    }
    if (!state_.isInputMethodAvailable()) registerCurrentInstalledInputMethod();
    if (state_.isInputMethodEnabled()) {
        // Enabled but not yet in the input-source history: the sequence runs anyway, to select the
        // input method. Its steps are timed, so the reordering below happens before the first of
        // them.
        if (!state_.isInputMethodMenuPrimed()) ensureInstalledInputMethodEnabled();
        state_.prioritizeInputMethodInEnabledSources();
    } else {
        ensureInstalledInputMethodEnabled();
    }
}

// True means that the request was made, not that the user agreed. Two guards limit it: the flag
// for this process, and the stored fingerprint across restarts, so one payload asks once.
bool MacosInputMethodInstaller::requestSystemInputSourceEnableConfirmationOnce() {
    if (enableConfirmationRequestedInProcess_) return false;
    std::string fingerprint = storedText(kInstalledPayloadFingerprintKey).value_or("");
    // Falls back from the stored fingerprint to that of the archive, then to a fixed word, so the
    // once-only rule has something to compare even with no archive.
    if (fingerprint.empty()) {
        const auto archive = bundledInputMethodArchiveURL();
        fingerprint = archive ? bundledPayloadFingerprint(*archive) : "unknown";
    }
    // An absent stored value never equals a text, so the first request for a payload passes.
    if (storedText(kEnableConfirmationFingerprintKey) == fingerprint) return false;
    // Both marks are set before the system is asked, so the request counts as used whatever comes
    // of it.
    enableConfirmationRequestedInProcess_ = true;
    (void)c_.preferences.setValue(kHostPreferencesDomain, kEnableConfirmationFingerprintKey, fingerprint);
    (void)c_.preferences.synchronize(kHostPreferencesDomain);
    state_.requestSystemInputSourceEnableConfirmation();
    return true;
}

bool MacosInputMethodInstaller::selectInputMethod() {
    const auto installed = currentInstalledInputMethodURL();
    if (!installed) return false;
    // An installed bundle may not be in the source list yet; registering it here gives the loop
    // below a chance to find it.
    if (!state_.isInputMethodAvailable()) registerInputMethod(*installed);
    // Only the first selectable source is tried: past the capability check, every path through the
    // body returns.
    for (const auto& source : state_.installedInputMethodSources()) {
        if (!source.selectCapable()) continue;
        if (!state_.inputMethodParentIsEnabled()) (void)requestSystemInputSourceEnableConfirmationOnce();
        (void)state_.enableInstalledInputMethod();
        // Usually still waiting for the user's confirmation. False lets the sequence spend another
        // attempt later.
        if (!state_.isInputMethodEnabled()) return false;
        state_.prioritizeInputMethodInEnabledSources();
        if (c_.inputSources.select(source) != input_sources::kStatusOk) return false;
        // An accepted select call isn't taken as proof; the current source is read back to confirm
        // it.
        return state_.isInputMethodSelected();
    }
    return false;
}

channels::input_method::InputMethodStatus MacosInputMethodInstaller::currentStatus() {
    // Looked up once, so that the installed flag and the path in the same status can't disagree.
    const auto installed = currentInstalledInputMethodURL();
    return {.installed = installed.has_value(),
            .available = state_.isInputMethodAvailable(),
            .enabled = state_.isInputMethodEnabled(),
            .menuEnabled = state_.isInputMethodPersistedInMenu(),
            .menuPrimed = state_.isInputMethodMenuPrimed(),
            .statusItemVisible = state_.isStatusItemVisible(),
            .selected = state_.isInputMethodSelected(),
            .path = installed ? installed->string() : std::string()};
}

channels::ValueMap MacosInputMethodInstaller::status() { return currentStatus().encodeMap(); }

channels::ValueMap MacosInputMethodInstaller::statusResult(std::string_view message, std::string_view source) {
    channels::input_method::InputMethodStatus status = currentStatus();
    if (!message.empty()) status.message = std::string(message);
    if (!source.empty()) status.source = std::string(source);
    return status.encodeMap();
}

}  // namespace orvane::runner
