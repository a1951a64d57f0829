// The standard-error log sink.
#include "macos/DizadUzazar/engine/log/engine_log.h"

#include <cstdio>
#include <string>

namespace orvane::engine {
namespace {

void writeLine(std::string_view level, std::string_view line) {
    // One fwrite per line keeps lines from different threads whole.
    std::string text = "[orvane.pinyin] ";
    text += level;
    text += ": ";
    text += line;
    text += '\n';
    std::fwrite(text.data(), 1, text.size(), stderr);
}

}  // namespace

void StandardErrorLog::error(std::string_view line) { writeLine("error", line); }
void StandardErrorLog::info(std::string_view line) { writeLine("info", line); }

}  // namespace orvane::engine
