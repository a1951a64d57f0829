// Manifest parsing and the checks against the database file.
#include "macos/DizadUzazar/engine/prepare/lexicon_manifest.h"

#include <vector>

#include "base/whole_number.h"
#include "macos/DizadUzazar/engine/text/text_lines.h"

namespace orvane::engine {

// Reads the manifest's lines into a map of texts and answers questions about it on demand. Parsing
// never fails: unusable lines are dropped, and a missing or malformed value shows only when
// matchesFile or entryCount asks for it.
LexiconManifest LexiconManifest::parse(std::string_view text) {
    LexiconManifest manifest;
    for (std::string_view line : splitLines(text)) {
        // For "==a=b=c" the key starts at 2 and the separator is at 3, giving key "a" and value
        // "b=c".
        const std::size_t keyStart = line.find_first_not_of('=');
        if (keyStart == std::string_view::npos) continue;
        const std::size_t separator = line.find('=', keyStart);
        if (separator == std::string_view::npos) continue;
        const std::string_view key = line.substr(keyStart, separator - keyStart);
        const std::string_view value = line.substr(separator + 1);
        // A line such as "size=" is dropped here, so it does not erase a value set by an earlier
        // line.
        if (key.empty() || value.empty()) continue;
        manifest.values_.insert_or_assign(std::string(key), std::string(value));
    }
    return manifest;
}

std::optional<std::string> LexiconManifest::value(const std::string& key) const {
    const auto found = values_.find(key);
    if (found == values_.end()) return std::nullopt;
    return found->second;
}

bool LexiconManifest::matchesFile(std::string_view digest, std::uintmax_t byteCount) const {
    const auto sha256 = value("sha256");
    if (!sha256 || *sha256 != digest) return false;
    const auto size = value("size");
    // Compared as text, so "007" does not match a count of 7.
    return size && *size == std::to_string(byteCount);
}

std::optional<std::int64_t> LexiconManifest::entryCount() const {
    auto text = value("entry_count");
    if (!text) return std::nullopt;
    std::string_view digits = *text;
    // One plus sign is removed before parsing, so "+5" is read as "5". "+-5" keeps its plus, or it
    // would pass as -5.
    if (digits.size() > 1 && digits.front() == '+' && digits[1] != '-') digits.remove_prefix(1);
    return base::parseWholeNumber<std::int64_t>(digits);
}

}  // namespace orvane::engine
