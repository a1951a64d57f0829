// Snapshot construction.
#include "macos/DizadUzazar/engine/decode/snapshot_builder.h"

#include "macos/DizadUzazar/engine/spelling/pinyin_lexicon.h"
#include "macos/DizadUzazar/engine/text/prime_mark.h"

namespace orvane::engine {
namespace {

// Assembles the snapshot and picks its displayed spelling, which depends on the first candidate
// alone, so the list must arrive in its final order.
bool endsWithSeparator(std::string_view raw) { return raw.ends_with('\'') || raw.ends_with(kPrime); }

std::optional<std::string> readingSpelling(const SnapshotSource& source, const MacOSPinyinCandidate& first) {
    if (first.consumed != static_cast<int>(source.letters.size())) return std::nullopt;
    std::string letters;
    std::string spelled;
    for (std::size_t i = 0; i < first.reading.size(); ++i) {
        if (i > 0) spelled += kPrime;
        spelled += first.reading[i];
        letters += first.reading[i];
    }
    // The reading ni, hao builds nihao for this test and ni′hao for display; a corrected reading
    // that differs from the typed letters is rejected, and the caller falls back to the lexicon.
    if (letters != source.letters) return std::nullopt;
    if (endsWithSeparator(source.rawInput)) spelled += kPrime;
    return spelled;
}

}  // namespace

MacOSPinyinSnapshot buildSnapshot(const SnapshotSource& source, std::vector<MacOSPinyinCandidate> candidates) {
    MacOSPinyinSnapshot snapshot;
    snapshot.input = std::string(source.rawInput);
    std::optional<std::string> spelling;
    // Has to be done before the candidates are moved into the snapshot below; an empty list leaves
    // the spelling unset.
    if (!candidates.empty()) spelling = readingSpelling(source, candidates.front());
    snapshot.spelling = spelling ? *spelling
                                 : PinyinLexicon(source.spelling).displaySpelling(source.rawInput, UnmatchedLetters::recover);
    snapshot.candidates = std::move(candidates);
    snapshot.lexiconVersion = std::string(source.lexiconVersion);
    snapshot.learningVersion = source.learningVersion;
    return snapshot;
}

}  // namespace orvane::engine
