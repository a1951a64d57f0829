// Display forms, covered keys and decoding of the raw keys, per scheme.
#include "macos/DizadUzazar/schemes/input_scheme_bridge.h"

#include <cstdint>
#include <vector>

#include "base/unicode_text.h"
#include "base/utf8_decoder.h"

namespace orvane::ime {
namespace {

constexpr char32_t kApostrophe = U'\'';
constexpr char32_t kPrime = U'\u2032';
constexpr std::string_view kPrimeText = "\u2032";

bool isSeparator(char32_t character) { return character == kApostrophe || character == kPrime; }

// Each character of `raw` as its code point and its UTF-8 bytes.
struct RawCharacter {
    char32_t value;
    std::string_view text;
};

std::vector<RawCharacter> charactersOf(std::string_view raw) {
    std::vector<RawCharacter> characters;
    for (std::size_t offset = 0; offset < raw.size();) {
        const base::DecodedCodePoint decoded = base::decodeUtf8AtOrReplacement(raw, offset);
        characters.push_back({decoded.value, raw.substr(offset, decoded.length)});
        offset += decoded.length;
    }
    return characters;
}

// Pairs of keys, "′" between pairs and in place of every separator; a piece
// of odd length ends with a lone key.
std::string doublePinyinDisplay(std::string_view raw) {
    std::string display;
    int keysInGroup = 0;  // keys in the current piece's last group
    for (const RawCharacter& character : charactersOf(raw)) {
        if (isSeparator(character.value)) {
            display.append(kPrimeText);
            keysInGroup = 0;
            continue;
        }
        if (keysInGroup == 2) {
            display.append(kPrimeText);
            keysInGroup = 0;
        }
        display.append(character.text);
        ++keysInGroup;
    }
    return display;
}

int fullPinyinPrefixLength(const std::vector<RawCharacter>& characters, int consumed) {
    int letters = 0;
    for (std::size_t index = 0; index < characters.size(); ++index) {
        if (!isSeparator(characters[index].value)) ++letters;
        if (letters >= consumed) return static_cast<int>(index + 1);
    }
    return static_cast<int>(characters.size());
}

// The raw keys the units cover up to `consumed` letters, or the mark that
// `consumed` ends inside a syllable.
struct DoublePinyinCover {
    int length = 0;
    bool endsInsideSyllable = false;
};

DoublePinyinCover doublePinyinPrefixLength(const std::vector<SyllableUnit>& units, int consumed) {
    std::int64_t total = 0;
    for (const SyllableUnit& unit : units) {
        total += static_cast<std::int64_t>(base::countCodePoints(unit.syllable));
        if (consumed < total) return {0, true};
        if (consumed == total) return {unit.rawEnd, false};
    }
    return {units.empty() ? 0 : units.back().rawEnd, false};
}

}  // namespace

std::string InputSchemeBridge::displayInput(PinyinInputScheme scheme, std::string_view raw) const {
    if (!isDoublePinyin(scheme)) return engine_.displaySpelling(raw, engine::UnmatchedLetters::recover);
    return doublePinyinDisplay(raw);
}

int InputSchemeBridge::rawPrefixLength(PinyinInputScheme scheme, std::string_view raw, int consumed) const {
    const std::vector<RawCharacter> characters = charactersOf(raw);
    int length = 0;
    if (isDoublePinyin(scheme)) {
        const DoublePinyinCover cover = doublePinyinPrefixLength(doublePinyin_.parts(raw, scheme, std::nullopt), consumed);
        if (cover.endsInsideSyllable) return 0;
        length = cover.length;
    } else {
        length = fullPinyinPrefixLength(characters, consumed);
    }
    // Separators right after the covered keys belong to them.
    auto covered = static_cast<std::size_t>(length);
    while (covered < characters.size() && isSeparator(characters[covered].value)) ++covered;
    return static_cast<int>(covered);
}

engine::MacOSPinyinSnapshot InputSchemeBridge::decode(PinyinInputScheme scheme, std::string_view raw,
                                                      std::string_view context, int limit,
                                                      const engine::CandidateFilter& displayFilter,
                                                      const engine::CancellationProbe& cancelled) const {
    if (!isDoublePinyin(scheme)) return engine_.decode(raw, context, limit, {}, displayFilter, cancelled);
    // Double pinyin decodes once its layouts exist; until then its keys show
    // as pairs and offer nothing.
    return engine::MacOSPinyinSnapshot{std::string(raw), {}, doublePinyinDisplay(raw), {},
                                       engine_.storedLearningVersion()};
}

}  // namespace orvane::ime
