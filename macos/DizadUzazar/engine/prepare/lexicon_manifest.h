// The lexicon's version manifest.
//
// Format of "wanxiang_full_lexicon.version": UTF-8 text. Lines end at any
// newline character (LF, CR, CR LF, VT, FF, NEL, LS, PS); empty lines are
// skipped. Each line splits once at "=": leading "=" characters are skipped,
// the key runs to the next "=", the value is the whole rest of the line (later
// "=" belong to it). Nothing is trimmed. A line without a non-empty key and a
// non-empty value is ignored; when a key repeats, the last line wins. Keys read:
//
//   sha256       lower-case hex SHA-256 of the database file, compared as text
//   size         the file's byte count as a decimal integer prints (no sign,
//                no leading zeros), compared as text
//   entry_count  rows of entries, a decimal integer with an optional sign
//
// Other keys are allowed and ignored.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace orvane::engine {

class LexiconManifest {
public:
    // Expects valid UTF-8 (the caller checks it).
    static LexiconManifest parse(std::string_view text);

    std::optional<std::string> value(const std::string& key) const;
    const std::map<std::string, std::string>& values() const { return values_; }

    // True when sha256 equals `digest` and size equals the decimal text of
    // `byteCount`.
    bool matchesFile(std::string_view digest, std::uintmax_t byteCount) const;
    // entry_count as an integer; none when missing or not wholly an integer.
    std::optional<std::int64_t> entryCount() const;

private:
    std::map<std::string, std::string> values_;
};

}  // namespace orvane::engine
