// Mixed matching: split the letters, look each split up by its initials and
// keep the rows whose syllables fit the parts.
#include "macos/DizadUzazar/engine/lookup/mixed_matcher.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>

#include "macos/DizadUzazar/engine/algo/preferred_words.h"
#include "macos/DizadUzazar/engine/lookup/flat_string_map.h"
#include "macos/DizadUzazar/engine/store/initials_index.h"

namespace orvane::engine {
namespace {

constexpr int kShortestMixedInput = 2;
constexpr std::size_t kEditsPerPart = 3;
constexpr int kCorrectedVariantBudget = 12;
constexpr int kLeastRowBudget = 128;
constexpr double kShorterPartPenalty = 4.0;
constexpr double kPartPenalty = 4.5;
// A typed full syllable that the reading only extends (zhan for zhang).
constexpr double kExtensionBase = 1.5;
constexpr double kExtensionPerLetter = 0.5;

bool startsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

bool isAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The memo keys are built per split and row: no temporary string per number.
void appendNumber(std::string& to, int value) {
    char digits[16];
    to.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

}  // namespace

// A query variant: the split itself, or the split with one full syllable
// replaced by a syllable one edit away. It points into the split and into
// the edit list, which outlive it.
struct MixedMatcher::Variant {
    static constexpr std::size_t kNothingReplaced = static_cast<std::size_t>(-1);

    const Pattern* pattern = nullptr;
    std::size_t replaced = kNothingReplaced;  // the index of the replaced part
    const std::string* edit = nullptr;        // what stands in its place
    int edits = 0;
    double penalty = 0;

    std::size_t size() const { return pattern->parts.size(); }
    const std::string& part(std::size_t i) const { return i == replaced ? *edit : pattern->parts[i]; }
};

struct MixedMatcher::Variants {
    std::vector<SyllableEditCache::Edits> editLists;  // what the variants' edits point into
    std::vector<Variant> variants;
};

struct MixedMatcher::Collector {
    const Options& options;
    std::vector<std::string> preferred;
    std::vector<ReadingMatch> matches;
    // Where each consumed count, reading and word went in `matches`.
    FlatStringMap<std::size_t> indexByKey;
    // The keys being looked up, built in place: a split asks for dozens.
    std::string initials;
    std::string memoKey;
    std::string matchKey;
};

std::vector<ReadingMatch> MixedMatcher::mixedMatches(std::string_view input, const std::set<int>& boundaries,
                                                     const Options& options,
                                                     const CancellationProbe& cancelled) const {
    const std::string_view whole = input;
    if (options.coverage == MixedCoverage::prefix && input.size() > kLongestInput) input = input.substr(0, kLongestInput);
    if (input.size() < kShortestMixedInput || input.size() > kLongestInput || !sources_.initials) return {};

    const MixedSyllableEdits edits(syllables_.codes, syllables_.weights, editCache_);
    const MixedSplitSearch search(syllables_.codes, edits,
                                  {options.coverage, options.correction});
    Collector collector{options, preferredWords(whole, sources_.learned, sources_.selectionHistory), {}, {}, {}, {}, {}};
    int variantsOfCorrected = 0;
    int correctedVariants = 0;
    Variants found;  // refilled for every split
    // Each split is looked up as the search finds it. The two share only the
    // edit memo, whose answers do not depend on when they are asked, so the
    // answer is the one all splits first and then their lookups would give.
    search.visitPatterns(input, boundaries, cancelled, [&](const Pattern& pattern) {
        if (cancelled()) return false;
        // Corrected variants past the budget are never looked up: only as
        // many are made as the budget still allows.
        const auto corrected = static_cast<std::size_t>(kCorrectedVariantBudget - correctedVariants);
        variantsOf(found, pattern, options, edits, corrected);
        const std::vector<Variant>& variants = found.variants;
        for (std::size_t i = 0; i < variants.size(); ++i) {
            if (cancelled()) return false;
            if (pattern.edits > 0) {
                if (variantsOfCorrected >= kCorrectedVariantBudget) continue;
                ++variantsOfCorrected;
            } else if (i > 0) {
                if (correctedVariants >= kCorrectedVariantBudget) continue;
                ++correctedVariants;
            }
            collect(collector, pattern, variants[i], cancelled);
        }
        return true;
    });
    // A search or lookup cut short by cancellation may have answered short.
    if (cancelled()) return {};
    return std::move(collector.matches);
}

void MixedMatcher::variantsOf(Variants& found, const Pattern& pattern, const Options& options,
                              const MixedSyllableEdits& edits, std::size_t mostCorrected) const {
    found.editLists.clear();
    found.variants.clear();
    found.variants.push_back(Variant{&pattern, Variant::kNothingReplaced, nullptr, pattern.edits, pattern.penalty});
    if (pattern.edits != 0 || options.correction != MixedCorrection::oneSyllable) return;
    for (std::size_t i = 0; i < pattern.parts.size() && found.variants.size() <= mostCorrected; ++i) {
        const std::string& part = pattern.parts[i];
        if (!syllables_.codes.isStandard(part)) continue;
        std::size_t taken = 0;
        found.editLists.push_back(edits.sharedEdits(part));
        // An edit that only extends the part is left to the row check, which
        // prices it as an unfinished syllable.
        for (const std::string& edit : *found.editLists.back()) {
            if (taken == kEditsPerPart || found.variants.size() > mostCorrected) break;
            if (startsWith(edit, part)) continue;
            found.variants.push_back(
                Variant{&pattern, i, &edit, 1, edit.size() < part.size() ? kShorterPartPenalty : kPartPenalty});
            ++taken;
        }
    }
}

void MixedMatcher::collect(Collector& collector, const Pattern& pattern, const Variant& variant,
                           const CancellationProbe& cancelled) const {
    std::string& initials = collector.initials;
    initials.clear();
    for (std::size_t i = 0; i < variant.size(); ++i) initials += variant.part(i).front();
    // Most splits of a long input join initials no word has: their lookup
    // answers nothing, so they need neither a memo key nor a row visitor.
    if (!sources_.initials->mayHoldKey(initials)) return;

    std::string& memoKey = collector.memoKey;
    memoKey.clear();
    for (std::size_t i = 0; i < variant.size(); ++i) {
        memoKey += variant.part(i);
        memoKey += '\'';
    }
    // The penalty's bytes rather than its text, of fixed length so the key
    // stays unambiguous: distinct penalties never share a key, and no
    // floating-point number is formatted per split.
    char penalty[sizeof(double)];
    std::memcpy(penalty, &variant.penalty, sizeof penalty);
    memoKey += '|';
    appendNumber(memoKey, variant.edits);
    memoKey += '|';
    memoKey.append(penalty, sizeof penalty);
    memoKey += '|';
    appendNumber(memoKey, collector.options.limit);
    memoKey += '|';
    memoKey += collector.options.correction == MixedCorrection::oneSyllable ? 'c' : 'p';
    for (const std::string& word : collector.preferred) {
        memoKey += '\x1f';
        memoKey += word;
    }

    const std::vector<MixedRowMatch>* rows = queryCache_.find(memoKey);
    if (rows == nullptr) {
        std::optional<std::vector<MixedRowMatch>> fresh = acceptedRows(collector, variant, initials, cancelled);
        if (!fresh) return;
        rows = &queryCache_.store(memoKey, std::move(*fresh));
    }
    std::string& matchKey = collector.matchKey;
    for (const MixedRowMatch& row : *rows) {
        matchKey.clear();
        appendNumber(matchKey, pattern.consumed);
        matchKey += ':';
        matchKey += row.entry.pinyin;
        matchKey += ':';
        matchKey += row.entry.text;
        const std::size_t* known = collector.indexByKey.find(matchKey);
        if (known == nullptr) {
            collector.indexByKey.store(matchKey, collector.matches.size());
            collector.matches.push_back({row.entry, pattern.consumed, false, row.corrected, row.cost});
        } else if (collector.matches[*known].mixedPenalty > row.cost) {
            collector.matches[*known].mixedCorrections = row.corrected;
            collector.matches[*known].mixedPenalty = row.cost;
        }
    }
}

// A part that is no full syllable must begin its syllable. A full syllable
// must be it, or, while correcting with nothing corrected yet, begin it: the
// one correction a row may have.
MixedMatcher::PartFit MixedMatcher::fitOf(std::string_view part, bool standard, std::string_view syllable,
                                          bool correcting, int corrected) {
    if (!standard) return startsWith(syllable, part) ? PartFit::fits : PartFit::none;
    if (part == syllable) return PartFit::fits;
    if (!correcting || corrected != 0 || !startsWith(syllable, part)) return PartFit::none;
    return PartFit::extends;
}

// The check in acceptedRows, asked of the reading cut by the lengths as they
// stand. An entry's syllable is its cut with broken bytes repaired, which
// leaves ASCII alone: so the cut answers for the syllable where the part is
// ASCII and so is what is compared of the cut (its front for a beginning,
// all of it for equality). Anywhere else the entry decides.
int MixedMatcher::classOfRow(const LexiconRow& row, const Variant& variant, std::span<const PartFacts> facts,
                             bool correcting) {
    if (!row.pinyin || !row.syllableLengths || row.syllableLengths->size() != variant.size()) return kRejected;
    int corrected = variant.edits;
    std::size_t offset = 0;
    for (std::size_t i = 0; i < variant.size(); ++i) {
        const auto length = static_cast<unsigned char>((*row.syllableLengths)[i]);
        if (offset + length > row.pinyin->size()) return kUndecided;
        const std::string_view syllable = row.pinyin->substr(offset, length);
        offset += length;
        const std::string& part = variant.part(i);
        const bool standard = facts[i].standard;
        if (!facts[i].ascii || !isAscii(standard ? syllable : syllable.substr(0, part.size()))) return kUndecided;
        const PartFit fit = fitOf(part, standard, syllable, correcting, corrected);
        if (fit == PartFit::none) return kRejected;
        if (fit == PartFit::extends) corrected = 1;
    }
    return corrected;
}

std::optional<std::vector<MixedRowMatch>> MixedMatcher::acceptedRows(const Collector& collector,
                                                                     const Variant& variant, std::string_view key,
                                                                     const CancellationProbe& cancelled) const {
    std::string glob;
    std::size_t globSize = 0;
    for (std::size_t i = 0; i < variant.size(); ++i) globSize += variant.part(i).size() + 1;
    glob.reserve(globSize);
    for (std::size_t i = 0; i < variant.size(); ++i) {
        glob += variant.part(i);
        glob += '*';
    }
    std::vector<PartFacts> facts(variant.size());
    for (std::size_t i = 0; i < variant.size(); ++i) {
        facts[i] = {syllables_.codes.isStandard(variant.part(i)), isAscii(variant.part(i))};
    }
    const Options& options = collector.options;
    const bool correcting = options.correction == MixedCorrection::oneSyllable;
    const int rowBudget = std::max(kLeastRowBudget, 4 * options.limit);
    std::array<int, 2> perClass{0, 0};
    int rows = 0;
    std::vector<MixedRowMatch> accepted;

    const auto wantsMore = [&] {
        if (correcting && rows >= rowBudget) return false;
        return !(perClass[0] >= options.limit && (!correcting || perClass[1] >= options.limit));
    };
    const auto visit = [&](const LexiconRow& row) {
        ++rows;
        // Most rows go to a class already full: find those before the row
        // becomes an entry.
        const int known = classOfRow(row, variant, facts, correcting);
        if (known == kRejected || (known != kUndecided && perClass[known] >= options.limit)) return;
        auto entry = readEntry(row, sources_.vocabularyWeights);
        if (!entry || entry->syllables.size() != variant.size()) return;
        int corrected = variant.edits;
        double cost = variant.penalty;
        for (std::size_t i = 0; i < variant.size(); ++i) {
            const std::string& part = variant.part(i);
            const std::string& syllable = entry->syllables[i];
            const PartFit fit = fitOf(part, facts[i].standard, syllable, correcting, corrected);
            if (fit == PartFit::none) return;
            if (fit == PartFit::extends) {
                cost += static_cast<double>(syllable.size() - part.size()) * kExtensionPerLetter + kExtensionBase;
                corrected = 1;
            }
        }
        if (perClass[corrected] >= options.limit) return;
        perClass[corrected] += 1;
        accepted.push_back(MixedRowMatch{std::move(*entry), corrected, cost});
    };
    const RowLoopEnd end =
        sources_.initials->visitPatternRows(key, glob, collector.preferred, visit, wantsMore, cancelled);
    if (end == RowLoopEnd::cancelled) return std::nullopt;
    return accepted;
}

}  // namespace orvane::engine
