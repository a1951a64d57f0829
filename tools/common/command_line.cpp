// Option-pair parsing and exit statuses shared by the builders' main().
#include "tools/common/command_line.h"

#include <iostream>

namespace orvane::tools {

void parseCommandLine(int argc, char** argv, const CommandLineOptions& options) {
    for (int i = 1; i < argc; i += 2) {
        const std::string name = argv[i];
        if (i + 1 >= argc) throw UsageError(name + " needs a value");
        const std::string value = argv[i + 1];
        // Handlers are looked up before paths, so a name present in both maps goes to its handler.
        // An option given twice is applied twice, and for a path the last value stays.
        if (auto handler = options.values.find(name); handler != options.values.end()) {
            handler->second(value);
        } else if (auto found = options.requiredPaths.find(name); found != options.requiredPaths.end()) {
            *found->second = value;
        } else {
            throw UsageError("unknown option " + name);
        }
    }
    // Checked only after all pairs are read, so the options may come in any order. An empty value
    // counts as missing.
    for (const auto& [name, path] : options.requiredPaths)
        if (path->empty()) throw UsageError(name + " is required");
}

int runBuilder(std::string_view programName, const std::function<void()>& build) {
    try {
        build();
        // UsageError is itself a std::exception, so its handler has to come first; otherwise a bad
        // command line would return 1 instead of 2.
        return 0;
    } catch (const UsageError& error) {
        std::cerr << programName << ": " << error.what() << "\n";
        return 2;
    } catch (const std::exception& error) {
        std::cerr << programName << ": " << error.what() << "\n";
        return 1;
    }
}

}  // namespace orvane::tools
