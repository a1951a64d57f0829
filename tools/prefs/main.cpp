// prefs: the command-line view of preference domains, using the programs' own folder rule.
#include <iostream>
#include <string>
#include <vector>

#include "platform/prefs/file_preference_store.h"
#include "platform/prefs/preferences_root.h"
#include "tools/prefs/prefs_command.h"

// Passes the arguments after the program name to runPrefsCommand with a file store on this
// process's preference folder, and returns its status as the exit code. Without a folder it fails
// before looking at the command, even for help.
int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const auto root = orvane::prefs::preferencesRootOfThisProcess();
    if (!root) {
        std::cerr << "prefs: no preference folder: set ORVANE_PREFERENCES_DIR or HOME\n";
        return static_cast<int>(orvane::tools::PrefsExit::Failure);
    }
    orvane::prefs::FilePreferenceStore store(*root);
    return static_cast<int>(orvane::tools::runPrefsCommand(arguments, store, std::cout, std::cerr));
}
