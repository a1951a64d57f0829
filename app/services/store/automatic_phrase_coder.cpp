// Automatic phrase codes from a pinyin candidate table.
#include "app/services/store/automatic_phrase_coder.h"

#include <QList>
#include <QString>

namespace orvane::app {
namespace {

// Builds a table from single characters to their pinyin letters, then codes a phrase by looking up
// its characters one at a time. Text is decoded from UTF-8 to UTF-32 first, so a character outside
// the basic plane counts as one unit, not as two surrogates. The constructor fills the table; the
// other methods only read it.
std::u32string codePoints(std::string_view utf8) {
    const QList<uint> units = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())).toUcs4();
    return std::u32string(units.begin(), units.end());
}

// Reduces a spelling to a-z: "Hao3" becomes "hao". Bytes of accented letters are dropped, not
// converted.
std::string lettersOnly(std::string_view spelling) {
    std::string letters;
    for (const char c : spelling) {
        const char lower = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        if (lower >= 'a' && lower <= 'z') letters.push_back(lower);
    }
    return letters;
}

}  // namespace

AutomaticPhraseCoder::AutomaticPhraseCoder(std::span<const PinyinCandidateRow> rows) {
    for (const PinyinCandidateRow& row : rows) {
        const std::string spelling = lettersOnly(row.spelling);
        // Keeps empty spellings out of the table, so an empty result from spellingOf can only mean
        // "not listed".
        if (spelling.empty()) continue;
        for (const std::string_view text : row.texts) {
            const std::u32string points = codePoints(text);
            // try_emplace leaves an existing entry alone, which is what makes the first row win
            // for a character with several readings.
            if (points.size() == 1) spellings_.try_emplace(points.front(), spelling);
        }
    }
}

std::string_view AutomaticPhraseCoder::spellingOf(char32_t codePoint) const {
    const auto found = spellings_.find(codePoint);
    // The view points into the table and is valid only as long as this coder lives.
    return found == spellings_.end() ? std::string_view() : std::string_view(found->second);
}

std::string AutomaticPhraseCoder::code(std::string_view text) const {
    std::string letters;
    for (const char32_t point : codePoints(text)) {
        // The limit counts letters produced, so dropped characters use up none of the 20.
        if (letters.size() == kMaxLetters) break;
        if (point >= U'A' && point <= U'Z') {
            letters.push_back(static_cast<char>(point - U'A' + 'a'));
        } else if (point >= U'a' && point <= U'z') {
            letters.push_back(static_cast<char>(point));
        } else if (const std::string_view spelling = spellingOf(point); !spelling.empty()) {
            letters.push_back(spelling.front());
        }
    }
    return letters;
}

}  // namespace orvane::app
