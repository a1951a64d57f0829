// input-sources: the command-line view of the emulated input sources, in the
// programs' own preference folder.
#include <iostream>
#include <string>
#include <vector>

#include "base/system_clock.h"
#include "platform/prefs/file_preference_store.h"
#include "platform/prefs/preferences_root.h"
#include "tools/input_sources/input_sources_command.h"

// Finds the preference folder, builds the file-backed sources on it and runs a single command,
// whose InputSourcesExit becomes the process status. Without a folder it fails before any store is
// opened.
int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const auto root = orvane::prefs::preferencesRootOfThisProcess();
    if (!root) {
        std::cerr << "input-sources: no preference folder: set ORVANE_PREFERENCES_DIR or HOME\n";
        return static_cast<int>(orvane::tools::InputSourcesExit::Failure);
    }
    orvane::prefs::FilePreferenceStore store(*root);
    const orvane::base::SystemClock clock;
    // Declared after the store and the clock it is built from, so it is destroyed before them.
    orvane::input_sources::FileInputSources sources(store, clock);
    return static_cast<int>(orvane::tools::runInputSourcesCommand(arguments, sources, std::cout, std::cerr));
}
