// The preference root from the environment.
#include "platform/prefs/preferences_root.h"

#include <cstdlib>
#include <vector>

#include <pwd.h>
#include <unistd.h>

namespace orvane::prefs {
namespace {

// A variable that is set but empty counts as unset, so the next source gets its turn.
std::optional<std::string> environmentValue(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') return std::nullopt;
    return std::string(value);
}

std::optional<std::string> homeOfUser() {
    if (auto home = environmentValue("HOME")) return home;
    // Holds the strings that `entry` points to, so pw_dir is copied into a string before the
    // function returns.
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    // An unknown user is no error for getpwuid_r: it returns 0 and leaves `found` null, hence both
    // checks.
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr) {
        return std::nullopt;
    }
    if (found->pw_dir == nullptr || *found->pw_dir == '\0') return std::nullopt;
    return std::string(found->pw_dir);
}

}  // namespace

std::optional<std::filesystem::path> preferencesRoot(const RootSources& sources) {
    if (sources.preferencesDirectory && !sources.preferencesDirectory->empty()) {
        // Taken as it is; only the home folder gets "Library/Preferences" appended, as in
        // /home/u/Library/Preferences.
        return std::filesystem::path(*sources.preferencesDirectory);
    }
    if (sources.home && !sources.home->empty()) {
        return std::filesystem::path(*sources.home) / "Library" / "Preferences";
    }
    return std::nullopt;
}

std::optional<std::filesystem::path> preferencesRootOfThisProcess() {
    return preferencesRoot(RootSources{environmentValue("ORVANE_PREFERENCES_DIR"), homeOfUser()});
}

}  // namespace orvane::prefs
