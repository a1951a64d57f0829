// Reading and removing the engine benchmarks' "--resources=DIR".
#include "bench/engine/resource_argument.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

namespace orvane::engine {

std::optional<std::string> takeResourceFolder(int& argc, char** argv) {
    constexpr std::string_view kFlag = "--resources=";
    std::optional<std::string> folder;
    const char* fromEnvironment = std::getenv("ORVANE_PINYIN_RESOURCE_DIR");
    if (fromEnvironment != nullptr && *fromEnvironment != '\0') folder = fromEnvironment;
    // The last one given wins, as with the benchmark's own flags.
    char** const end = std::remove_if(argv + 1, argv + argc, [&](const char* argument) {
        const std::string_view text(argument);
        if (!text.starts_with(kFlag)) return false;
        folder = std::string(text.substr(kFlag.size()));
        return true;
    });
    argc = static_cast<int>(end - argv);
    argv[argc] = nullptr;
    return folder;
}

}  // namespace orvane::engine
