// Batch conversion through opencc and the rules that decide which forms are kept.
#include "tools/pinyin_lexicon/simplified_converter.h"

#include <fstream>
#include <optional>

#include "tools/pinyin_lexicon/child_process.h"

namespace orvane::tools {

// Converts a word list by writing it to a file in the work folder, running opencc on it and
// reading the answer back, with line position as the only link between a word and its conversion.
// The file names are fixed, so a work folder serves one conversion at a time. The two free
// functions run nothing; they compare strings the caller has already had converted.
SimplifiedConverter::SimplifiedConverter(std::filesystem::path program, std::filesystem::path config,
                                         std::filesystem::path workFolder)
    : program_(std::move(program)), config_(std::move(config)), workFolder_(std::move(workFolder)) {}

std::variant<std::vector<std::string>, ConversionError> SimplifiedConverter::convert(
    const std::vector<std::string>& words) const {
    const auto input = workFolder_ / "opencc_input.txt";
    const auto output = workFolder_ / "opencc_output.txt";
    {
        std::ofstream out(input, std::ios::binary | std::ios::trunc);
        for (const auto& word : words) out << word << '\n';
        // A failed open or write shows up here, before the child process reads the file.
        if (!out.flush()) return ConversionError{"cannot write " + input.string()};
    }
    // Clears any earlier output, so old lines cannot be taken for this run's answer.
    std::filesystem::remove(output);
    if (auto error = runChildProcess(program_, {"-c", config_.string(), "-i", input.string(), "-o", output.string()}))
        return ConversionError{error->message};
    std::ifstream in(output, std::ios::binary);
    std::vector<std::string> converted;
    converted.reserve(words.size());
    for (std::string line; std::getline(in, line);) converted.push_back(std::move(line));
    // One line more or less would pair words with the wrong conversions.
    if (converted.size() != words.size())
        return ConversionError{"opencc answered " + std::to_string(converted.size()) + " lines for " +
                               std::to_string(words.size()) + " words"};
    std::filesystem::remove(input);
    std::filesystem::remove(output);
    return converted;
}

std::optional<std::string> settledSimplified(const std::string& once, const std::string& twice) {
    if (once != twice) return std::nullopt;
    return once;
}

bool isSimplified(const std::string& word, const std::string& once) { return word == once; }

}  // namespace orvane::tools
