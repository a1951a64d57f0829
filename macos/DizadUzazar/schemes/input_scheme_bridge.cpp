// Display forms, covered keys and decoding of the raw keys, per scheme.
#include "macos/DizadUzazar/schemes/input_scheme_bridge.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <set>
#include <vector>

#include "base/unicode_text.h"
#include "macos/DizadUzazar/schemes/raw_keys.h"

namespace orvane::ime {
namespace {

using engine::MacOSPinyinCandidate;
using Kind = MacOSPinyinCandidate::Kind;

// Other pairings of an odd key count: how many are tried, how short or long
// the keys may be, how many candidates each may bring and what they must beat by.
constexpr std::size_t kAlternativesTried = 3;
// Compared with all raw characters, separators included, while the odd-count test leaves
// separators out.
constexpr std::size_t kShortestForAlternatives = 5;
constexpr std::size_t kLongestForAlternatives = 48;
constexpr int kAlternativeLimit = 36;
// In score units: an alternative at -10 counts as -12.5, so it beats a primary at -13 but not one
// at -12.
constexpr double kAlternativeMargin = 2.5;
constexpr int kSentencesKept = 2;

// Pairs of keys, "′" between pairs and in place of every separator; a piece
// of odd length ends with a lone key.
std::string doublePinyinDisplay(std::string_view raw) {
    // "nihc" shows as "ni′hc", and "nih'c" as "ni′h′c".
    std::string display;
    int keysInGroup = 0;  // keys in the current piece's last group
    for (const RawCharacter& character : rawCharactersOf(raw)) {
        if (isRawSeparator(character.value)) {
            display.append(kPrimeText);
            // The reset keeps a separator typed after a full pair from being followed by a second
            // mark.
            keysInGroup = 0;
            continue;
        }
        // Tested only when another key arrives, so a full pair at the end gets no trailing mark.
        if (keysInGroup == 2) {
            display.append(kPrimeText);
            keysInGroup = 0;
        }
        display.append(character.text);
        ++keysInGroup;
    }
    return display;
}

// Counts keys other than separators until `consumed` is reached: for "ni'hao", 2 gives 2 and 5
// gives 6. A count beyond the keys gives the whole length.
int fullPinyinPrefixLength(const std::vector<RawCharacter>& characters, int consumed) {
    int letters = 0;
    for (std::size_t index = 0; index < characters.size(); ++index) {
        if (!isRawSeparator(characters[index].value)) ++letters;
        if (letters >= consumed) return static_cast<int>(index + 1);
    }
    return static_cast<int>(characters.size());
}

// The raw keys the units cover up to `consumed` letters, or the mark that
// `consumed` ends inside a syllable.
struct DoublePinyinCover {
    int length = 0;
    // When set, length is 0 and rawPrefixLength reports no covered keys.
    bool endsInsideSyllable = false;
};

// Adds up syllable letters and answers in raw keys. With "ni" ending at 2 and "hao" ending at 4,
// consumed 5 gives 4, while 3 falls inside "hao". More letters than the units have gives the last
// unit's end.
DoublePinyinCover doublePinyinPrefixLength(const std::vector<SyllableUnit>& units, int consumed) {
    std::int64_t total = 0;
    for (const SyllableUnit& unit : units) {
        total += static_cast<std::int64_t>(base::countCodePoints(unit.syllable));
        if (consumed < total) return {0, true};
        if (consumed == total) return {unit.rawEnd, false};
    }
    return {units.empty() ? 0 : units.back().rawEnd, false};
}

// The letters of an engine request: its characters other than separators
// and the ASCII marks a lone key may leave (";", digits).
int letterCount(std::string_view spelling) {
    // The result must count as candidates count `consumed`, since fullCoverScore compares the two
    // for equality: "ni'hao" gives 5.
    int count = 0;
    for (const RawCharacter& character : rawCharactersOf(spelling)) {
        const char32_t c = character.value;
        if ((c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || (c >= 0x80 && !isRawSeparator(c))) ++count;
    }
    return count;
}

// Same form as DoublePinyinDecoder::decode, but from units already at hand, so a pairing with a
// chosen lone key can be spelled too.
std::string joinedSyllables(const std::vector<SyllableUnit>& units) {
    std::string spelling;
    for (std::size_t i = 0; i < units.size(); ++i) {
        if (i > 0) spelling += '\'';
        spelling += units[i].syllable;
    }
    return spelling;
}

// offsets[k]: the letters of units 0 to k.
std::vector<int> syllableOffsets(const std::vector<SyllableUnit>& units) {
    std::vector<int> offsets;
    int total = 0;
    for (const SyllableUnit& unit : units) {
        total += static_cast<int>(base::countCodePoints(unit.syllable));
        offsets.push_back(total);
    }
    return offsets;
}

std::optional<std::size_t> unitEndingAt(const std::vector<int>& offsets, int consumed) {
    // An empty syllable repeats the offset before it; the search then answers with the earlier
    // unit.
    const auto found = std::find(offsets.begin(), offsets.end(), consumed);
    if (found == offsets.end()) return std::nullopt;
    return static_cast<std::size_t>(found - offsets.begin());
}

// Only candidates ending on a syllable boundary whose reading agrees with the
// typed syllables; a lone key agrees with every syllable it begins.
engine::CandidateFilter candidateFilter(const std::vector<SyllableUnit>& units) {
    // The filter holds its own copies of units and offsets, so it stays valid after the caller's
    // vector is gone.
    return [units, offsets = syllableOffsets(units)](const MacOSPinyinCandidate& candidate) {
        const std::optional<std::size_t> k = unitEndingAt(offsets, candidate.consumed);
        if (!k) return false;
        // A user candidate needs only the syllable boundary; its reading is not compared.
        if (candidate.kind == Kind::user) return true;
        // One reading syllable per covered unit, which also keeps the indexing below in range.
        if (candidate.reading.size() != *k + 1) return false;
        for (std::size_t j = 0; j <= *k; ++j) {
            const SyllableUnit& unit = units[j];
            const std::string& read = candidate.reading[j];
            // With the units "ni" and lone "h", the reading "ni hao" passes and "ni ma" does not.
            if (unit.isComplete ? read != unit.syllable : !read.starts_with(unit.syllable)) return false;
        }
        return true;
    };
}

// Takes the first candidate covering all letters, in list order and not by best score. Minus
// infinity stands for none, so any finite alternative beats such a primary.
double fullCoverScore(const engine::MacOSPinyinSnapshot& snapshot, int letters) {
    for (const MacOSPinyinCandidate& candidate : snapshot.candidates) {
        if (candidate.consumed == letters) return candidate.score;
    }
    return -std::numeric_limits<double>::infinity();
}

bool isSentenceKind(Kind kind) {
    return kind == Kind::sentence || kind == Kind::sentenceCorrection || kind == Kind::mixedSentenceCorrection;
}

using Alternative = InputSchemeBridge::Alternative;

std::vector<int> rawEnds(const Alternative& alternative) {
    std::vector<int> ends;
    for (const SyllableUnit& unit : alternative.units) ends.push_back(unit.rawEnd);
    return ends;
}

// The groups of raw keys of each unit, separators left out, joined with "′".
std::string alternativeDisplay(const std::vector<SyllableUnit>& units, const std::vector<RawCharacter>& chars) {
    std::string display;
    // Raw index where the current unit's keys begin; separators between units fall in the next
    // unit's range and are skipped there.
    int start = 0;
    for (std::size_t i = 0; i < units.size(); ++i) {
        if (i > 0) display.append(kPrimeText);
        for (int index = start; index < units[i].rawEnd; ++index) {
            if (!isRawSeparator(chars[static_cast<std::size_t>(index)].value)) {
                display.append(chars[static_cast<std::size_t>(index)].text);
            }
        }
        start = units[i].rawEnd;
    }
    // A separator at the end belongs to no unit, so its mark is added here.
    if (!chars.empty() && isRawSeparator(chars.back().value)) display.append(kPrimeText);
    return display;
}

}  // namespace

std::string InputSchemeBridge::displayInput(PinyinInputScheme scheme, std::string_view raw) const {
    if (!isDoublePinyin(scheme)) return engine_.displaySpelling(raw, engine::UnmatchedLetters::recover);
    return doublePinyinDisplay(raw);
}

// Turns a count of engine letters into a count of raw characters by the ordinary pairing. In
// flypy, "ni'hc" with 2 letters consumed covers "ni" and the separator after it, so the answer is
// 3.
int InputSchemeBridge::rawPrefixLength(PinyinInputScheme scheme, std::string_view raw, int consumed) const {
    const std::vector<RawCharacter> characters = rawCharactersOf(raw);
    int length = 0;
    if (isDoublePinyin(scheme)) {
        const DoublePinyinCover cover = doublePinyinPrefixLength(DoublePinyinDecoder::parts(raw, scheme, std::nullopt), consumed);
        // Returns before the separator loop, which would otherwise turn 0 into 1 for keys that
        // start with a separator.
        if (cover.endsInsideSyllable) return 0;
        length = cover.length;
    } else {
        length = fullPinyinPrefixLength(characters, consumed);
    }
    // Separators right after the covered keys belong to them.
    auto covered = static_cast<std::size_t>(length);
    while (covered < characters.size() && isRawSeparator(characters[covered].value)) ++covered;
    return static_cast<int>(covered);
}

engine::MacOSPinyinSnapshot InputSchemeBridge::decode(PinyinInputScheme scheme, std::string_view raw,
                                                      std::string_view context, int limit,
                                                      const engine::CandidateFilter& displayFilter,
                                                      const engine::CancellationProbe& cancelled) const {
    // Full pinyin goes to the engine as typed, with an empty filter where double pinyin passes its
    // syllable check.
    if (!isDoublePinyin(scheme)) return engine_.decode(raw, context, limit, {}, displayFilter, cancelled);
    return decodeDoublePinyin(scheme, raw, context, limit, displayFilter, cancelled);
}

// Decodes the ordinary pairing first, then, for an odd key count without a sure candidate, tries
// pairings that leave a different key alone. A winner's candidates join the primary ones, and the
// merged list is reordered for learned choices, stripped of duplicates and cut to the limit.
engine::MacOSPinyinSnapshot InputSchemeBridge::decodeDoublePinyin(PinyinInputScheme scheme, std::string_view raw,
                                                                  std::string_view context, int limit,
                                                                  const engine::CandidateFilter& displayFilter,
                                                                  const engine::CancellationProbe& cancelled) const {
    const std::vector<RawCharacter> rawChars = rawCharactersOf(raw);
    const std::vector<SyllableUnit> units = DoublePinyinDecoder::parts(raw, scheme, std::nullopt);
    const std::string spelling = joinedSyllables(units);
    engine::MacOSPinyinSnapshot primary =
        engine_.decode(spelling, context, limit, candidateFilter(units), displayFilter, cancelled);
    std::string display = displayInput(scheme, raw);
    // A copy, because the primary candidates are merged again whenever an alternative wins.
    std::vector<MacOSPinyinCandidate> merged = primary.candidates;

    const auto keys = std::count_if(rawChars.begin(), rawChars.end(),
                                    [](const RawCharacter& c) { return !isRawSeparator(c.value); });
    // One user or exact candidate is enough to skip the alternatives, however few keys it covers.
    const bool hasSureCandidate = std::any_of(primary.candidates.begin(), primary.candidates.end(), [](const auto& c) {
        return c.kind == Kind::user || c.kind == Kind::exact;
    });
    if (keys % 2 == 1 && rawChars.size() >= kShortestForAlternatives && rawChars.size() <= kLongestForAlternatives &&
        !hasSureCandidate) {
        // The score to beat, which rises with each winner.
        double threshold = fullCoverScore(primary, letterCount(spelling));
        const int alternativeLimit = std::min(limit, kAlternativeLimit);
        std::vector<Alternative> alternatives = otherPairings(scheme, raw, rawChars, units);
        for (std::size_t n = 0; n < alternatives.size() && n < kAlternativesTried; ++n) {
            // Leaves the list as merged so far; the decode job drops the snapshot once its probe
            // has turned.
            if (cancelled()) break;
            const std::vector<SyllableUnit>& alt = alternatives[n].units;
            const std::string altSpelling = joinedSyllables(alt);
            const engine::MacOSPinyinSnapshot altSnapshot = engine_.decode(
                altSpelling, context, alternativeLimit, candidateFilter(alt), displayFilter, cancelled);
            const double score = fullCoverScore(altSnapshot, letterCount(altSpelling));
            // If neither side covers all the letters, both are minus infinity, the comparison is
            // false and the pairing is passed over.
            if (!(score - kAlternativeMargin > threshold)) continue;
            // With the primary at -20, a first winner at -12 sets this to -14.5, so the next
            // pairing must score above -12.
            threshold = score - kAlternativeMargin;
            const std::vector<int> offsets = syllableOffsets(alt);
            std::vector<MacOSPinyinCandidate> full;
            std::vector<MacOSPinyinCandidate> rest;
            // Taken by value, since the score and raw length are changed while the snapshot is
            // const.
            for (MacOSPinyinCandidate candidate : altSnapshot.candidates) {
                const std::optional<std::size_t> k = unitEndingAt(offsets, candidate.consumed);
                if (!k) continue;
                // The end must come from this pairing's own units; rawPrefixLength would pair the
                // keys the ordinary way and give another length.
                auto end = static_cast<std::size_t>(alt[*k].rawEnd);
                while (end < rawChars.size() && isRawSeparator(rawChars[end].value)) ++end;
                // The margin is charged to the candidate as well, so its score stays comparable
                // with the primary ones.
                candidate.score -= kAlternativeMargin;
                candidate.rawConsumed = static_cast<int>(end);
                (end == rawChars.size() ? full : rest).push_back(std::move(candidate));
            }
            // Starts the list anew, so an earlier winner's candidates drop out. Those covering all
            // the keys go first, then the primary ones, then the partial ones.
            merged = std::move(full);
            merged.insert(merged.end(), primary.candidates.begin(), primary.candidates.end());
            merged.insert(merged.end(), rest.begin(), rest.end());
            // The shown grouping follows the last winner, whose candidates now lead the merged
            // list.
            display = alternativeDisplay(alt, rawChars);
        }
    }

    // The spelling passed is that of the ordinary pairing, even when an alternative won.
    const std::vector<MacOSPinyinCandidate> ranked = engine_.preferLearnedCandidates(
        std::move(merged), DoublePinyinDecoder::decode(raw, scheme), engine::RawConsumedRule::require);
    std::vector<MacOSPinyinCandidate> kept;
    std::set<std::string> seen;
    int sentences = 0;
    for (const MacOSPinyinCandidate& candidate : ranked) {
        // A negative limit is raised to 0 before the cast, which would otherwise make it a huge
        // number and keep everything.
        if (kept.size() >= static_cast<std::size_t>(std::max(limit, 0))) break;
        // Candidates from another pairing carry their raw length; the others get it from the
        // ordinary pairing.
        const int length = candidate.rawConsumed ? *candidate.rawConsumed
                                                 : rawPrefixLength(scheme, raw, candidate.consumed);
        // The same text covering a different number of keys is a separate choice and stays;
        // otherwise the higher-ranked one wins.
        if (!seen.insert(std::to_string(length) + ":" + candidate.text).second) continue;
        if (isSentenceKind(candidate.kind)) {
            // Skips only this candidate, so words ranked after the second sentence can still be
            // kept.
            if (sentences >= kSentencesKept) continue;
            ++sentences;
        }
        kept.push_back(candidate);
    }
    // Both versions come from the primary decode, whichever pairing supplied the candidates.
    return engine::MacOSPinyinSnapshot{std::string(raw), std::move(kept), std::move(display),
                                       std::move(primary.lexiconVersion), primary.learningVersion};
}

// Takes each complete pair in turn, lets its first key stand alone and pairs the rest anew. Five
// keys read as 2+2+1 give 1+2+2 and 2+1+2. Pairings with an unknown complete syllable are dropped,
// the others returned heaviest first.
std::vector<InputSchemeBridge::Alternative> InputSchemeBridge::otherPairings(
    PinyinInputScheme scheme, std::string_view raw, const std::vector<RawCharacter>& rawChars,
    const std::vector<SyllableUnit>& units) const {
    const engine::SyllableWeights& weights = engine_.syllableWeights();
    std::vector<Alternative> alternatives;
    for (const SyllableUnit& unit : units) {
        // A pair at the very end has no key after it to take over its second key.
        if (!unit.isComplete || static_cast<std::size_t>(unit.rawEnd) >= rawChars.size()) continue;
        // Never negative and never a separator, since a complete unit is exactly two adjacent
        // keys.
        const int lone = unit.rawEnd - 2;  // the pair's first key
        const std::string_view first = rawChars[static_cast<std::size_t>(lone)].text;
        if (first == "a" || first == "e" || first == "o") continue;
        Alternative alternative{DoublePinyinDecoder::parts(raw, scheme, lone), 0};
        // Drops pairings that still end on a lone key: in "ni'hcm", freeing n leaves i cut off by
        // the separator and m still alone.
        if (alternative.units.empty() || !alternative.units.back().isComplete) continue;
        bool known = true;
        for (const SyllableUnit& part : alternative.units) {
            // A lone key is only a beginning, so it adds no weight and need not be a known
            // syllable.
            if (!part.isComplete) continue;
            const auto found = weights.find(part.syllable);
            if (found == weights.end()) {
                known = false;
                break;
            }
            alternative.weight += found->second;
        }
        if (known) alternatives.push_back(std::move(alternative));
    }
    // Order matters because only the first few are tried. Equal weights go by unit ends, so 1, 3,
    // 5 comes before 2, 3, 5 and the earlier lone key is tried first.
    std::stable_sort(alternatives.begin(), alternatives.end(), [](const Alternative& a, const Alternative& b) {
        if (a.weight != b.weight) return a.weight > b.weight;
        return rawEnds(a) < rawEnds(b);
    });
    return alternatives;
}

}  // namespace orvane::ime
