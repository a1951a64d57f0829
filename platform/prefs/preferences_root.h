// Where preference domains live: the folder rule every program shares.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace orvane::prefs {

// The inputs of the rule, so it can be tested without touching the environment.
struct RootSources {
    std::optional<std::string> preferencesDirectory;  // $ORVANE_PREFERENCES_DIR
    std::optional<std::string> home;                  // $HOME, else the user's passwd entry
};

// $ORVANE_PREFERENCES_DIR when set and not empty, else $HOME/Library/Preferences;
// nothing when neither is known.
std::optional<std::filesystem::path> preferencesRoot(const RootSources& sources);

// The rule applied to this process's environment.
std::optional<std::filesystem::path> preferencesRootOfThisProcess();

}  // namespace orvane::prefs
