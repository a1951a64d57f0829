// The three double-pinyin layouts as tables, and the pairing of raw keys.
#include "macos/DizadUzazar/schemes/double_pinyin_decoder.h"

#include <algorithm>
#include <array>

#include "macos/DizadUzazar/schemes/raw_keys.h"

namespace orvane::ime {
namespace {

// Turns raw double-pinyin keys into full-pinyin syllables. The parts method lower-cases the text,
// walks its characters and hands two adjacent keys to decodePair, which takes the initial from the
// first key and the final from the chosen layout's table; a key left without a partner becomes
// just an initial. The decode method joins those syllables with an apostrophe. The tables are
// constant and nothing is kept between calls, so the result depends on the arguments alone.
template <std::size_t N>
bool isIn(const std::array<std::string_view, N>& set, std::string_view text) {
    return std::find(set.begin(), set.end(), text) != set.end();
}

// Read as typed before a layout table is asked; otherwise "an" in flypy would take the final of
// key n and become "iao".
constexpr std::array<std::string_view, 7> kDirectZeroInitialSyllables = {"ai", "an", "ao", "ei", "en", "er", "ou"};
// After these initials the o key gives "uo" and the v key gives "ui".
constexpr std::array<std::string_view, 12> kRetroflexOrLabialInitials = {"d",  "t",  "g",  "k", "h", "zh",
                                                                         "ch", "sh", "r", "z", "c", "s"};
// The list above without d and t, so flypy k gives "guai" after g but "ding" after d.
constexpr std::array<std::string_view, 10> kUaInitials = {"g", "k", "h", "zh", "ch", "sh", "r", "z", "c", "s"};
constexpr std::array<std::string_view, 5> kIangInitials = {"j", "q", "x", "n", "l"};
constexpr std::array<std::string_view, 3> kIongInitials = {"j", "q", "x"};
constexpr std::array<std::string_view, 4> kUmlautAsUInitials = {"j", "q", "x", "y"};
constexpr std::array<std::string_view, 2> kNlInitials = {"n", "l"};

// The first final when the condition holds, else the second.
std::string either(bool condition, std::string_view whenTrue, std::string_view otherwise) {
    return std::string(condition ? whenTrue : otherwise);
}

// The finals every layout agrees on after the same condition.
std::optional<std::string> conditionalCommonFinal(std::string_view key, std::string_view initial) {
    // "do" becomes "duo" and "no" becomes "nuo", while "bo" keeps its plain "o".
    if (key == "o") {
        return either(isIn(kRetroflexOrLabialInitials, initial) || isIn(kNlInitials, initial), "uo", "o");
    }
    if (key == "s") return either(isIn(kIongInitials, initial), "iong", "ong");
    // No value sends the caller on to its own table, which therefore has no entries for o and s.
    return std::nullopt;
}

std::string layoutFinal(PinyinInputScheme scheme, std::string_view key, std::string_view initial) {
    switch (scheme) {
        case PinyinInputScheme::flypy: return DoublePinyinDecoder::flypyFinal(key, initial);
        case PinyinInputScheme::natural: return DoublePinyinDecoder::naturalFinal(key, initial);
        case PinyinInputScheme::microsoft: return DoublePinyinDecoder::microsoftFinal(key, initial);
        case PinyinInputScheme::fullPinyin: break;
    }
    return std::string(key);
}

std::string asciiLower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        // Bytes of multi-byte characters lie outside A to Z and stay as they are, so character
        // indexes in the lowered copy also hold for the raw keys.
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

}  // namespace

// Shared by the three layouts. The semicolon gives an empty initial, so a pair starting with it is
// its final alone.
std::string DoublePinyinDecoder::initial(std::string_view key) {
    if (key == "v") return "zh";
    if (key == "i") return "ch";
    if (key == "u") return "sh";
    if (key == ";") return "";
    return std::string(key);
}

std::string DoublePinyinDecoder::flypyFinal(std::string_view key, std::string_view initial) {
    if (auto common = conditionalCommonFinal(key, initial)) return *common;
    // An empty or multi-byte key leaves here, before key[0] would read a missing or partial
    // character.
    if (key.size() != 1) return std::string(key);
    switch (key[0]) {
        case 'a': return "a";
        case 'b': return "in";
        case 'c': return "ao";
        case 'd': return "ai";
        case 'e': return "e";
        case 'f': return "en";
        case 'g': return "eng";
        case 'h': return "ang";
        case 'i': return "i";
        case 'j': return "an";
        case 'k': return either(isIn(kUaInitials, initial), "uai", "ing");
        // "jl" gives "jiang" and "gl" gives "guang"; b is tested apart because it is not in the
        // shared list.
        case 'l': return either(isIn(kIangInitials, initial) || initial == "b", "iang", "uang");
        case 'm': return "ian";
        case 'n': return "iao";
        case 'p': return "ie";
        case 'q': return "iu";
        case 'r': return "uan";
        case 't': return either(isIn(kNlInitials, initial), "ve", "ue");
        case 'u': return "u";
        // "dv" is "dui" and "nv" stays "nv"; after j, q, x and y decodePair later turns the v into
        // u.
        case 'v': return either(isIn(kRetroflexOrLabialInitials, initial), "ui", "v");
        case 'w': return "ei";
        case 'x': return either(isIn(kUaInitials, initial), "ua", "ia");
        case 'y': return "un";
        case 'z': return "ou";
        default: return std::string(key);
    }
}

std::string DoublePinyinDecoder::naturalFinal(std::string_view key, std::string_view initial) {
    if (auto common = conditionalCommonFinal(key, initial)) return *common;
    if (key.size() != 1) return std::string(key);
    switch (key[0]) {
        case 'a': return "a";
        case 'b': return "ou";
        case 'c': return "iao";
        case 'd': return either(isIn(kIangInitials, initial), "iang", "uang");
        case 'e': return "e";
        case 'f': return "en";
        case 'g': return "eng";
        case 'h': return "ang";
        case 'i': return "i";
        case 'j': return "an";
        case 'k': return "ao";
        case 'l': return "ai";
        case 'm': return "ian";
        case 'n': return "in";
        case 'p': return "un";
        case 'q': return "iu";
        case 'r': return "uan";
        // Not split by initial here: "lt" first becomes "lue", and decodePair then respells it
        // "lve".
        case 't': return "ue";
        case 'u': return "u";
        case 'v': return either(isIn(kRetroflexOrLabialInitials, initial), "ui", "v");
        case 'w': return either(isIn(kUaInitials, initial), "ua", "ia");
        case 'x': return "ie";
        case 'y': return either(isIn(kUaInitials, initial), "uai", "ing");
        case 'z': return "ei";
        default: return std::string(key);
    }
}

// Answers the keys that differ and leaves the others to the natural table, so a change there
// reaches this layout too. These tests must come first: natural would read v after j as "v", not
// "ue".
std::string DoublePinyinDecoder::microsoftFinal(std::string_view key, std::string_view initial) {
    if (key == "r" && initial.empty()) return "er";
    if (key == "v") return either(isIn(kRetroflexOrLabialInitials, initial), "ui", "ue");
    if (key == "y") return either(isIn(kUaInitials, initial), "uai", "v");
    if (key == ";") return "ing";
    return naturalFinal(key, initial);
}

std::string DoublePinyinDecoder::decodePair(std::string_view first, std::string_view second,
                                            PinyinInputScheme scheme) {
    // A leading a, e or o is no initial. In flypy "ai" is taken directly, "aa" gives "a", and "ah"
    // gives "ang" from the second key alone, the first being dropped.
    if (first == "a" || first == "e" || first == "o") {
        const std::string both = std::string(first) + std::string(second);
        if (isIn(kDirectZeroInitialSyllables, both)) return both;
        if (second == first) return std::string(first);
        return layoutFinal(scheme, second, "");
    }
    const std::string ini = initial(first);
    std::string fin = layoutFinal(scheme, second, ini);
    // "yv" in natural has the final "v" and comes out as "yu".
    if (fin == "v" && isIn(kUmlautAsUInitials, ini)) return ini + "u";
    // The engine spells ü as v: after l and n the final "ue" is lüe/nüe, which
    // it only knows as "lve"/"nve" (jue, que, xue and yue keep "ue").
    if (fin == "ue" && isIn(kNlInitials, ini)) fin = "ve";
    return ini + fin;
}

std::vector<SyllableUnit> DoublePinyinDecoder::parts(std::string_view raw, PinyinInputScheme scheme,
                                                     std::optional<int> singleAt) {
    const std::string lower = asciiLower(raw);
    const std::vector<RawCharacter> chars = rawCharactersOf(lower);
    const int count = static_cast<int>(chars.size());
    std::vector<SyllableUnit> units;
    int i = 0;
    while (i < count) {
        // Skipped but still counted in the index, so flypy "ni'hc" gives "ni" ending at 2 and
        // "hao" ending at 5.
        if (isRawSeparator(chars[i].value)) {
            ++i;
            continue;
        }
        // An empty singleAt equals no index, and one that falls on the second key of a pair is
        // never met here, so it changes nothing.
        const bool standsAlone = singleAt == i;
        if (!standsAlone && i + 1 < count && !isRawSeparator(chars[i + 1].value)) {
            units.push_back({decodePair(chars[i].text, chars[i + 1].text, scheme), i + 2, true});
            i += 2;
        } else {
            // A lone v gives "zh" marked incomplete, a beginning that longer syllables may still
            // match.
            units.push_back({initial(chars[i].text), i + 1, false});
            ++i;
        }
    }
    return units;
}

std::string DoublePinyinDecoder::decode(std::string_view raw, PinyinInputScheme scheme) {
    std::string spelling;
    bool first = true;
    for (const SyllableUnit& unit : parts(raw, scheme)) {
        // A flag and not a test for empty text, because the first syllable may itself be empty
        // after a lone semicolon.
        if (!first) spelling += '\'';
        spelling += unit.syllable;
        first = false;
    }
    return spelling;
}

}  // namespace orvane::ime
