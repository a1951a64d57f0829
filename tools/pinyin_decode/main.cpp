// pinyin-decode: decodes pinyin read from standard input with the real engine
// and prints the ranked candidates; with --keystrokes also the decode latency
// per prefix length.
#include <iostream>
#include <string>
#include <variant>
#include <vector>

#include "base/system_clock.h"
#include "tools/pinyin_decode/decode_command.h"
#include "tools/pinyin_decode/engine_session.h"

int main(int argc, char** argv) {
    using namespace orvane::tools;
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const auto parsed = parseDecodeCommandOptions(arguments, ORVANE_BUILT_RESOURCES_DIR);
    if (std::holds_alternative<UsageRequest>(parsed)) {
        std::cout << kDecodeCommandUsage;
        return 0;
    }
    if (const auto* error = std::get_if<DecodeUsageError>(&parsed)) {
        std::cerr << "pinyin-decode: " << error->message << '\n' << kDecodeCommandUsage;
        return 2;
    }
    const auto& options = std::get<DecodeCommandOptions>(parsed);

    EngineSession session(options.resources, options.tolerantStages);
    if (const auto failure = session.prepare()) {
        std::cerr << *failure << '\n';
        return 1;
    }
    orvane::base::SystemClock clock;
    runDecodeCommand(std::cin, std::cout, std::cerr, session.decodeFunction(), clock, options);
    return 0;
}
