// Command-line parsing for pinyin_accuracy.
#include "bench/accuracy/accuracy_options.h"

#include <charconv>
#include <string_view>

namespace orvane::tools {
namespace {

// An unsigned target makes from_chars refuse a minus sign, so "-1" fails. The end check refuses
// trailing text such as "12x", and a number past 64 bits comes back as an error.
std::optional<std::uint64_t> parseCount(std::string_view text) {
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<TypingVariant> parseVariant(std::string_view text) {
    if (text == "exact") return TypingVariant::exact;
    if (text == "typo") return TypingVariant::oneTypo;
    if (text == "initials") return TypingVariant::someInitials;
    return std::nullopt;
}

}  // namespace

const char* const kAccuracyUsage =
    "usage: pinyin_accuracy [--set FILE] [--resources DIR] [--sample N | --all]\n"
    "                       [--variant exact|typo|initials] [--seed N] [--limit N] [--errors N]\n"
    "                       [--no-tolerant-stages] [--items FILE [--as-intended]]\n"
    "  --set FILE       evaluation set, sentence TAB pinyin (default: ../shared/data/eval-dev/tatoeba.tsv)\n"
    "  --items FILE     instead of --set: typed items, typed TAB expected TAB id TAB tag TAB intended\n"
    "                   (../shared/data/eval-dev/typo.tsv, abbrev.tsv), every item typed as one input\n"
    "  --as-intended    type the items' intended full pinyin instead, for reference\n"
    "  --resources DIR  engine resources (default: the built resources)\n"
    "  --sample N       first N sentences in MD5 order without digits or Latin letters (default 3000)\n"
    "  --all            every such sentence\n"
    "  --variant V      exact letters (default), one typo per segment, or some syllables as initials\n"
    "  --seed N         seed of the variants (default 1)\n"
    "  --limit N        candidates asked per decode (default 90)\n"
    "  --errors N       error pairs listed (default 20)\n"
    "  --no-tolerant-stages  without mixed matching, corrections and sentence recovery, which the\n"
    "                   input method decodes with (on by default; --tolerant-stages says so)\n";

// Reads the arguments from left to right into options that start at their defaults, so a repeated
// option keeps its last value. The first help request or error met ends the parse, whatever
// follows it. Options without a value are handled first and continue; what remains is read as a
// name and value pair.
std::variant<AccuracyOptions, AccuracyUsageRequest, AccuracyUsageError> parseAccuracyOptions(
    const std::vector<std::string>& arguments, const std::filesystem::path& defaultSet,
    const std::filesystem::path& defaultResources) {
    AccuracyOptions options;
    options.set = defaultSet;
    options.resources = defaultResources;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& name = arguments[i];
        if (name == "--help" || name == "-h") return AccuracyUsageRequest{};
        if (name == "--all") {
            // No sample stands for the whole set. A later --sample fills it again, so the last of
            // the two decides.
            options.sample.reset();
            continue;
        }
        if (name == "--as-intended") {
            options.itemTyping = ItemTyping::asIntended;
            continue;
        }
        if (name == "--tolerant-stages" || name == "--no-tolerant-stages") {
            using TolerantStages = engine::MacOSPinyinDecoder::Options::TolerantStages;
            options.tolerantStages = name == "--tolerant-stages" ? TolerantStages::on : TolerantStages::off;
            continue;
        }
        // Only names that need a value get this far, so an unknown word at the end and a known
        // option without its value look alike here, and the message covers both. An unknown name
        // with a word after it passes and is refused by the last branch.
        if (i + 1 >= arguments.size()) return AccuracyUsageError{"unknown argument or missing value: \"" + name + "\""};
        const std::string& value = arguments[++i];
        // Tried on each value before the name is looked at; it is empty for a path or a variant
        // word, and just the numeric branches consult it.
        const auto count = parseCount(value);
        if (name == "--set") {
            options.set = value;
        } else if (name == "--items") {
            options.items = value;
        } else if (name == "--resources") {
            options.resources = value;
        } else if (name == "--sample" && count && *count > 0) {
            // The range checks are part of the branch conditions, so a known name with an unusable
            // number falls through to the final else: "--sample 0" reports bad value "0" for
            // --sample.
            options.sample = *count;
        } else if (name == "--seed" && count) {
            options.run.seed = *count;
        } else if (name == "--limit" && count && *count > 0 && *count <= 1000) {
            // The bound of 1000 has been checked by now, so the narrowing from 64 bits to int
            // keeps the value.
            options.run.decodeLimit = static_cast<int>(*count);
        } else if (name == "--errors" && count) {
            options.errorPairs = *count;
        } else if (name == "--variant" && parseVariant(value)) {
            options.run.variant = *parseVariant(value);
        } else {
            return AccuracyUsageError{"bad value \"" + value + "\" for " + name};
        }
    }
    // These two checks wait for the end of the loop because the options they relate may come in
    // either order.
    if (options.itemTyping == ItemTyping::asIntended && !options.items) {
        return AccuracyUsageError{"--as-intended needs --items"};
    }
    // Items bring their own typed text, so there is nothing for a variant to alter. An explicit
    // "--variant exact" still passes, since the test looks at the value and not at whether the
    // option was given.
    if (options.items && options.run.variant != TypingVariant::exact) {
        return AccuracyUsageError{"--variant applies to --set, not to --items"};
    }
    return options;
}

}  // namespace orvane::tools
