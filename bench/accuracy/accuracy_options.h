// The command line of pinyin_accuracy.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "bench/accuracy/accuracy_run.h"
#include "macos/DizadUzazar/engine/macos_pinyin_decoder.h"

namespace orvane::tools {

struct AccuracyOptions {
    std::filesystem::path set;                // the evaluation set
    // A set of typed items (typo.tsv, abbrev.tsv) measured instead of `set`: every item, no sample.
    std::optional<std::filesystem::path> items;
    ItemTyping itemTyping = ItemTyping::asTyped;
    std::filesystem::path resources;          // the engine's resources
    std::optional<std::size_t> sample = 3000; // none: the whole set
    AccuracyRunOptions run;
    std::size_t errorPairs = 20;
    // As the input method decodes; --no-tolerant-stages measures exactly typed letters alone.
    engine::MacOSPinyinDecoder::Options::TolerantStages tolerantStages =
        engine::MacOSPinyinDecoder::Options::TolerantStages::on;
};

struct AccuracyUsageRequest {};
struct AccuracyUsageError {
    std::string message;
};

std::variant<AccuracyOptions, AccuracyUsageRequest, AccuracyUsageError> parseAccuracyOptions(
    const std::vector<std::string>& arguments, const std::filesystem::path& defaultSet,
    const std::filesystem::path& defaultResources);

extern const char* const kAccuracyUsage;

}  // namespace orvane::tools
