// Input sources on Linux: files shared by every program, as the system keeps them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/clock.h"
#include "platform/input_sources/input_sources.h"
#include "platform/prefs/preference_store.h"

namespace orvane::input_sources {

// The emulator of the system's input-source services (format in README.md).
// Its registry lives in the preference domain kDomain: "sources" lists the
// installed sources, "current" names the current keyboard source. Its side
// effects land in the two system domains the host reads: an enabled source
// of a registered bundle has its entry in kEnabledSourcesKey of
// kInputSourcesDomain (appended; the order another program wrote is kept), a
// selected one in kHistoryKey of kHIToolboxDomain. Each change is
// synchronised at once, so another program using the same preference folder
// sees one state.
//
// Enabling a disabled parent source (one with a bundle and no input mode) is
// where the user confirms; the stored ConfirmationPolicy decides. Changes and
// registrations are logged in kLogKey, stamped with the clock's time.
// Main thread only.
class FileInputSources final : public InputSources {
public:
    static constexpr std::string_view kDomain = "com.plaxon.text-input-sources";
    static constexpr std::string_view kSourcesKey = "sources";
    static constexpr std::string_view kCurrentKey = "current";
    static constexpr std::string_view kLogKey = "log";
    static constexpr std::string_view kInputSourcesDomain = "com.apple.inputsources";
    static constexpr std::string_view kEnabledSourcesKey = "AppleEnabledThirdPartyInputSources";
    static constexpr std::string_view kHIToolboxDomain = "com.apple.HIToolbox";
    static constexpr std::string_view kHistoryKey = "AppleInputSourceHistory";
    static constexpr std::string_view kBundleIdEntry = "Bundle ID";
    static constexpr std::string_view kInputModeEntry = "Input Mode";

    struct ConfirmationPolicy {
        enum class Kind { confirmAtOnce, confirmAfterDelay, refuse, neverAnswer };
        Kind kind = Kind::confirmAtOnce;
        base::Microseconds delay{0};  // for confirmAfterDelay
        friend bool operator==(const ConfirmationPolicy&, const ConfirmationPolicy&) = default;
    };

    struct LogLine {
        base::Instant at;
        std::string call;  // "enable ID -> 0", "select ID -> -50", "register PATH -> 0", "confirmed ID", ...
    };

    FileInputSources(prefs::PreferenceStore& store, const base::Clock& clock) : store_(store), clock_(clock) {}

    std::optional<std::vector<InputSource>> list() override;
    // The named source becomes enabled when it is installed and
    // enable-capable, else -50. A disabled parent waits for the policy.
    Status enable(const InputSource& source) override;
    Status disable(const InputSource& source) override;
    // The named source becomes current when it is installed, enabled and
    // select-capable and no scripted failure is left, else -50.
    Status select(const InputSource& source) override;
    std::optional<InputSource> currentKeyboardSource() override;
    // Adds the bundle's declared sources after the installed ones (a system
    // start's layouts when nothing is installed yet); sources it declared
    // before keep their place and state. -50 when its Info.plist cannot be read.
    Status registerBundle(const std::filesystem::path& bundle) override;

    // The system as it starts: the built-in layouts, the first one current.
    [[nodiscard]] bool startSystem();
    static std::vector<InputSource> builtInLayouts();

    // Replaces the installed sources and synchronises; the current source is kept.
    [[nodiscard]] bool install(const std::vector<InputSource>& sources);
    // Makes `sourceId` current without the select checks (another program's
    // choice, the keyboard layout at login) and synchronises.
    [[nodiscard]] bool setCurrent(std::string_view sourceId);

    ConfirmationPolicy confirmationPolicy();
    [[nodiscard]] bool setConfirmationPolicy(const ConfirmationPolicy& policy);
    // The next `count` selections that would succeed answer -50 instead.
    [[nodiscard]] bool scriptSelectFailures(std::int64_t count);
    std::vector<LogLine> log();

private:
    prefs::Array storedSources();
    [[nodiscard]] bool storeSources(prefs::Array sources);
    void applyDueConfirmations();
    Status enableListed(prefs::Array& sources, prefs::Dictionary& entry);
    void confirmParentLater(std::string_view sourceId);
    void addEnabledEntry(const prefs::Dictionary& entry);
    void removeEnabledEntry(const prefs::Dictionary& entry);
    void addHistoryEntry(const prefs::Dictionary& entry);
    bool consumeSelectFailure();
    void record(std::string call);

    prefs::PreferenceStore& store_;
    const base::Clock& clock_;
};

}  // namespace orvane::input_sources
