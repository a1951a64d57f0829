// Installs the bundled input method for the current user and drives it to
// enabled and selected.
#pragma once

#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "base/scheduler.h"
#include "macos/Runner/installer/input_method_enable_sequence.h"
#include "macos/Runner/installer/input_method_installer.h"
#include "macos/Runner/installer/input_method_source_state.h"
#include "macos/Runner/installer/payload_fingerprint.h"
#include "platform/input_sources/input_sources.h"
#include "platform/prefs/preference_store.h"
#include "platform/processes/process_runner.h"
#include "platform/workspace/workspace.h"

namespace orvane::runner {

// One per process, owned by the bridge. The payload archive in the host's
// resources is unpacked into a private temporary folder, copied into
// "$HOME/Library/Input Methods" under the product's name, registered, and
// restarted with the activation flag set; its fingerprint decides at every
// start whether to reinstall. Main thread only; install blocks it while the
// tools run.
class MacosInputMethodInstaller final : public InputMethodInstaller {
public:
    static constexpr std::string_view kSourceBundleName = "VernioInputMethod.app";
    static constexpr std::string_view kSourceArchiveName = "VernioInputMethod.zip";
    static constexpr std::string_view kInstalledBundleName = "Orvane AI 输入法.app";
    static constexpr std::string_view kInstalledPayloadFingerprintKey = "macos.installed_input_method_payload_fingerprint";
    static constexpr std::string_view kEnableConfirmationFingerprintKey =
        "macos.input_method_enable_confirmation_fingerprint";
    static constexpr std::string_view kHostPreferencesDomain = "com.plaxon.revazodozidir";
    static constexpr std::string_view kInputMethodPreferencesDomain = "com.plaxon.inputmethod.vernio";
    static constexpr std::string_view kInputMethodActivationRequestedKey = "activate_after_install_requested_v1";
    static constexpr std::string_view kInputMethodProcessName = "VernioInputMethod";
    static constexpr std::array<std::string_view, 2> kLegacyBundleNames{"VernioInputMethod.app", "OrvaneAI输入法.app"};
    static constexpr std::string_view kArchiveFolderName = "DizadUzazar";
    static constexpr std::string_view kTemporaryFolderPrefix = "orvane-input-method-";
    static constexpr std::string_view kMissingPayloadMessage = "未找到随包输入法组件，请重新构建 macOS 应用";

    enum class InstallError { extractionFailed, missingExtractedBundle };
    static std::string_view describe(InstallError error);
    static std::string newUuid();

    // The tools, by path. The unpacker here is Info-ZIP's unzip, started
    // directly; the registration tool does not exist on Linux, so its step
    // is skipped as for any missing tool.
    struct Tools {
        std::filesystem::path unpacker = "/usr/bin/unzip";
        std::filesystem::path registration =
            "/System/Library/Frameworks/CoreServices.framework/Frameworks/LaunchServices.framework/Support/lsregister";
        std::filesystem::path processStopper = "/usr/bin/killall";
    };

    // The host bundle: its resources folder (none outside a bundle) and its
    // Info.plist's version and build, from the bridge's system information.
    struct HostBundle {
        std::optional<std::filesystem::path> resources;
        std::string shortVersion;  // CFBundleShortVersionString; empty when missing
        std::string buildVersion;  // CFBundleVersion; empty when missing
    };

    struct Places {
        std::filesystem::path home;            // the current user's home folder
        std::filesystem::path temporaryRoot;   // where temporary folders go
        std::string user;                      // the current user's login name: whose programs are stopped
    };

    struct Collaborators {
        prefs::PreferenceStore& preferences;
        input_sources::InputSources& inputSources;
        processes::ProcessRunner& processes;
        workspace::Workspace& workspace;
        base::Scheduler& scheduler;
        HostBundle host;
        Places places;
        Tools tools = {};
        // The archive's attributes; the file system's unless a test says otherwise.
        std::function<std::optional<ArchiveAttributes>(const std::filesystem::path&)> archiveAttributes =
            readArchiveAttributes;
        // A fresh UUID in upper-case text form.
        std::function<std::string()> makeUuid = newUuid;
    };

    explicit MacosInputMethodInstaller(Collaborators collaborators);
    MacosInputMethodInstaller(const MacosInputMethodInstaller&) = delete;
    MacosInputMethodInstaller& operator=(const MacosInputMethodInstaller&) = delete;

    // --- InputMethodInstaller ---
    channels::ValueMap status() override;
    channels::ValueMap install() override;
    void refreshInstalledInputMethodIfNeeded() override;
    bool selectInputMethod() override;
    bool isInputMethodEnabled() override { return state_.isInputMethodEnabled(); }
    bool isInputMethodSelected() override { return state_.isInputMethodSelected(); }
    void registerCurrentInstalledInputMethod() override;

    channels::input_method::InputMethodStatus currentStatus();
    channels::ValueMap statusResult(std::string_view message, std::string_view source);
    std::filesystem::path inputMethodsFolder() const;
    std::optional<std::filesystem::path> currentInstalledInputMethodURL() const;
    std::optional<std::filesystem::path> bundledInputMethodArchiveURL() const;
    std::string bundledPayloadFingerprint(const std::filesystem::path& archive) const;
    void registerInputMethod(const std::filesystem::path& bundle);
    void restartInstalledInputMethod(const std::filesystem::path& bundle);
    bool requestSystemInputSourceEnableConfirmationOnce();
    void ensureInstalledInputMethodEnabled();

    InputMethodSourceState& state() { return state_; }
    const InputMethodEnableSequence& sequence() const { return sequence_; }

private:
    struct CopyOutcome;
    channels::ValueMap installWithoutPayload();
    std::optional<std::string> installPayload(const std::filesystem::path& archive,
                                              const std::filesystem::path& temporary);
    std::optional<std::string> storedText(std::string_view key);

    ProcessStopper processStopper() const { return {.tool = c_.tools.processStopper, .user = c_.places.user}; }

    Collaborators c_;
    InputMethodSourceState state_;
    InputMethodEnableSequence sequence_;
    bool enableConfirmationRequestedInProcess_ = false;
};

}  // namespace orvane::runner
