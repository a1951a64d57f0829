// The command line of pinyin-decode.
#pragma once

#include <filesystem>
#include <string>
#include <variant>
#include <vector>

#include "macos/DizadUzazar/engine/macos_pinyin_decoder.h"

namespace orvane::tools {

enum class DecodeMode {
    wholeInputs,  // one decode per input line
    keystrokes,   // every prefix of each line, one letter at a time, timed
};

struct DecodeCommandOptions {
    std::filesystem::path resources;  // folder holding the lexicon and models
    int top = 9;                      // candidates asked for and printed per input
    DecodeMode mode = DecodeMode::wholeInputs;
    // As the input method decodes; --no-tolerant-stages for exactly typed letters alone.
    engine::MacOSPinyinDecoder::Options::TolerantStages tolerantStages =
        engine::MacOSPinyinDecoder::Options::TolerantStages::on;
};

struct UsageRequest {};  // --help

struct DecodeUsageError {
    std::string message;
};

// `arguments` excludes the program name. `defaultResources` is the built
// resource folder.
std::variant<DecodeCommandOptions, UsageRequest, DecodeUsageError> parseDecodeCommandOptions(
    const std::vector<std::string>& arguments, const std::filesystem::path& defaultResources);

extern const char* const kDecodeCommandUsage;

}  // namespace orvane::tools
