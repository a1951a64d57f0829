// Command-line parsing for pinyin-decode.
#include "tools/pinyin_decode/decode_command_options.h"

#include <optional>
#include <string_view>

#include "base/whole_number.h"

namespace orvane::tools {
namespace {

// Parses the arguments left to right into DecodeCommandOptions, stopping at the first help request
// or error. Options with a value are recognised by namesOption and read by optionValue, which
// moves the parser's index when the value is a separate argument. Repeated options overwrite each
// other, so the last one wins.
std::optional<int> parsePositiveCount(std::string_view text) {
    const auto value = base::parseWholeNumber<int>(text);
    if (!value || *value < 1) return std::nullopt;
    return value;
}

// "--name value" or "--name=value"; advances `index` past what it used.
std::optional<std::string> optionValue(const std::vector<std::string>& arguments, std::size_t& index,
                                       std::string_view name) {
    // Expects that namesOption has already matched this argument; the substr below relies on it.
    const std::string& argument = arguments[index];
    if (argument == name) {
        if (index + 1 >= arguments.size()) return std::nullopt;
        // Moving the caller's index keeps the parsing loop from reading the value as an option of
        // its own. The value is taken as it stands, even if it starts with dashes.
        return arguments[++index];
    }
    // Skips the name and the equals sign: "--top=5" is cut at 6 and leaves "5". "--top=" leaves an
    // empty string, which the callers reject.
    return argument.substr(name.size() + 1);
}

bool namesOption(std::string_view argument, std::string_view name) {
    // The character after the name must be an equals sign, so "--topmost" does not pass for
    // "--top".
    return argument == name || (argument.size() > name.size() && argument.starts_with(name) && argument[name.size()] == '=');
}

}  // namespace

// The extern declaration in the header gives this constant external linkage; a namespace-scope
// const would otherwise be local to this source.
const char* const kDecodeCommandUsage =
    "usage: pinyin-decode [--resources DIR] [--top N] [--keystrokes] [--no-tolerant-stages]\n"
    "Reads one pinyin input per line from standard input and prints, per candidate,\n"
    "input TAB rank TAB text TAB kind TAB score TAB consumed letters, then an empty line.\n"
    "  --resources DIR  folder with the lexicon and context models (default: the built resources)\n"
    "  --top N          candidates per input (default 9)\n"
    "  --keystrokes     also decode every prefix as typed, one letter at a time, and print\n"
    "                   the median and p99 decode time per prefix length to standard error\n"
    "  --no-tolerant-stages  without mixed matching, corrections and sentence recovery, which the\n"
    "                   input method decodes with (on by default; --tolerant-stages says so)\n";

std::variant<DecodeCommandOptions, UsageRequest, DecodeUsageError> parseDecodeCommandOptions(
    const std::vector<std::string>& arguments, const std::filesystem::path& defaultResources) {
    DecodeCommandOptions options;
    options.resources = defaultResources;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // Wins over whatever follows it, but an error in an earlier argument has already returned.
        if (argument == "--help" || argument == "-h") return UsageRequest{};
        if (argument == "--keystrokes") {
            options.mode = DecodeMode::keystrokes;
        } else if (argument == "--tolerant-stages") {
            options.tolerantStages = engine::MacOSPinyinDecoder::Options::TolerantStages::on;
        } else if (argument == "--no-tolerant-stages") {
            options.tolerantStages = engine::MacOSPinyinDecoder::Options::TolerantStages::off;
        } else if (namesOption(argument, "--resources")) {
            const auto value = optionValue(arguments, i, "--resources");
            if (!value || value->empty()) return DecodeUsageError{"--resources needs a folder"};
            options.resources = *value;
        } else if (namesOption(argument, "--top")) {
            const auto value = optionValue(arguments, i, "--top");
            const auto count = value ? parsePositiveCount(*value) : std::nullopt;
            // A missing value and an unusable one share this message; the missing one is shown as
            // empty quotes.
            if (!count) return DecodeUsageError{"--top needs a whole number of at least 1, not \"" + value.value_or("") + "\""};
            options.top = *count;
        } else {
            return DecodeUsageError{"unknown argument \"" + argument + "\""};
        }
    }
    return options;
}

}  // namespace orvane::tools
