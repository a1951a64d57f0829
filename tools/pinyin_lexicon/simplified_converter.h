// Traditional-to-Simplified conversion of word lists through the opencc program.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace orvane::tools {

struct ConversionError {
    std::string message;
};

// Converts words with `opencc -c <config>`, one word per line through files in
// `workFolder`. Words must not contain line breaks.
class SimplifiedConverter {
public:
    SimplifiedConverter(std::filesystem::path program, std::filesystem::path config,
                        std::filesystem::path workFolder);

    // The converted words, in the order given; an error when opencc fails or answers a
    // different number of lines.
    std::variant<std::vector<std::string>, ConversionError> convert(const std::vector<std::string>& words) const;

private:
    std::filesystem::path program_;
    std::filesystem::path config_;
    std::filesystem::path workFolder_;
};

// The Simplified form to keep for a word from a Traditional source: its conversion, when
// converting that conversion again changes nothing. A form that keeps changing is an
// unsettled mix of variants, and the word is dropped (empty answer).
std::optional<std::string> settledSimplified(const std::string& once, const std::string& twice);

// True when a word from a Simplified source is already Simplified: the conversion leaves
// it as it is (Traditional variants such as 罷 are dropped).
bool isSimplified(const std::string& word, const std::string& once);

}  // namespace orvane::tools
