// The accuracy protocol: segments typed per variant, decoded, scored.
#include "bench/accuracy/accuracy_run.h"

#include <cstdio>
#include <map>
#include <optional>

#include "bench/accuracy/md5_digest.h"
#include "bench/accuracy/sentence_segments.h"
#include "bench/accuracy/typing_variants.h"

namespace orvane::tools {
namespace {

// Separate from decodeLimit: the decoder is asked for that many candidates, while this number goes
// to wholeRunTexts when the snapshot is turned into texts.
constexpr std::size_t kTopCandidates = 5;

struct TypedSegment {
    std::string letters;
    std::string typing;  // the breakdown group; empty for exact letters
};

std::string typoName(TypoKind kind) {
    switch (kind) {
    case TypoKind::deletion: return "deletion";
    case TypoKind::insertion: return "insertion";
    case TypoKind::substitution: return "substitution";
    case TypoKind::transposition: return "transposition";
    }
    // Keeps a return on every path. The switch has no default, so a compiler can warn when an
    // enumerator is left without a name.
    return "slip";
}

// Nothing comes back when the variant cannot be applied to this segment; runAccuracy then skips
// the segment and marks its sentence as partly covered. Exact typing always gives a result and
// draws nothing from `random`.
std::optional<TypedSegment> typeSegment(const EvalSegment& segment, TypingVariant variant, VariantRandom& random) {
    switch (variant) {
    case TypingVariant::exact: return TypedSegment{segment.letters(), {}};
    case TypingVariant::oneTypo: {
        auto typo = typeWithOneError(segment.letters(), random);
        if (!typo) return std::nullopt;
        return TypedSegment{std::move(typo->typed), typoName(typo->kind)};
    }
    case TypingVariant::someInitials: {
        auto typed = typeWithSomeInitials(segment.syllables, random);
        if (!typed) return std::nullopt;
        // Segments are grouped by their length in the report, so one of three syllables is counted
        // under "3 syllables".
        return TypedSegment{std::move(*typed), std::to_string(segment.syllables.size()) + " syllables"};
    }
    }
    return std::nullopt;
}

std::string formatShare(std::size_t part, std::size_t whole) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.3f", AccuracyFigures::rate(part, whole));
    return buffer;
}

// The share, then the counts it comes from.
std::string formatRate(std::size_t part, std::size_t whole) {
    return formatShare(part, whole) + "\t(" + std::to_string(part) + " / " + std::to_string(whole) + ")";
}

using DecodedAnswers = std::map<std::string, std::vector<std::string>>;  // typed input → whole-run texts

// Decodes each distinct input once and answers repeats from the map. The key is the letters alone,
// so calls that share a map must also share the decoder and the limit. The returned reference
// stays valid while further inputs are added, because std::map does not move its elements.
const std::vector<std::string>& decodedTexts(DecodedAnswers& answers, const std::string& letters,
                                             const DecodeFunction& decode, int decodeLimit) {
    auto answer = answers.find(letters);
    if (answer == answers.end()) {
        const auto snapshot = decode(letters, decodeLimit);
        answer = answers.emplace(letters, wholeRunTexts(snapshot, static_cast<int>(letters.size()), kTopCandidates)).first;
    }
    return answer->second;
}

}  // namespace

AccuracyRun runAccuracy(const std::vector<EvalSentence>& sample, const DecodeFunction& decode,
                        const AccuracyRunOptions& options) {
    AccuracyRun run;
    // Counts the misaligned sentences too, although they never reach the tally.
    run.sentences = sample.size();
    DecodedAnswers answers;
    for (const auto& sentence : sample) {
        const auto segments = segmentSentence(sentence);
        if (!segments) {
            ++run.misaligned;
            continue;
        }
        const std::string digest = md5Hex(sentence.text);
        std::vector<SegmentOutcome> outcomes;
        for (std::size_t i = 0; i < segments->size(); ++i) {
            // Built anew from the seed, the sentence's digest and the segment's index, so the
            // typing of a segment does not depend on the sample's order or on how many draws
            // earlier segments made.
            VariantRandom random = segmentRandom(options.seed, digest, i);
            auto typed = typeSegment((*segments)[i], options.variant, random);
            if (!typed) continue;
            const std::string& letters = typed->letters;
            const auto& texts = decodedTexts(answers, letters, decode, options.decodeLimit);
            // `letters` refers into `typed`, so only the separate typing string is moved out; the
            // letters are copied.
            outcomes.push_back({letters, (*segments)[i].expected(), texts, std::move(typed->typing)});
        }
        // A skipped segment leaves fewer outcomes than segments: with five segments and one that
        // could not be typed, 4 differs from 5 and the sentence is added as partial.
        const auto coverage = outcomes.size() == segments->size() ? AccuracyTally::SentenceCoverage::whole
                                                                  : AccuracyTally::SentenceCoverage::partial;
        run.tally.addSentence(outcomes, coverage);
    }
    return run;
}

AccuracyRun runItemAccuracy(const std::vector<TypedItem>& items, const DecodeFunction& decode, ItemTyping typing,
                            int decodeLimit) {
    AccuracyRun run;
    run.sentences = items.size();
    DecodedAnswers answers;
    for (const auto& item : items) {
        // Only the input changes with the typing mode; the expected text and the group stay the
        // same, so the two runs can be compared item by item.
        const std::string& letters = typing == ItemTyping::asTyped ? item.typed : item.intended;
        const auto& texts = decodedTexts(answers, letters, decode, decodeLimit);
        // Each item enters the tally as a sentence of one segment, with whole coverage because no
        // item is skipped.
        run.tally.addSentence({{letters, item.expected, texts, typedItemGroup(item.tag)}},
                              AccuracyTally::SentenceCoverage::whole);
    }
    return run;
}

void writeAccuracyReport(std::ostream& out, const AccuracyRun& run, std::size_t errorPairs) {
    const AccuracyFigures f = run.tally.figures();
    out << "sentences " << run.sentences << " (" << run.misaligned << " misaligned, left out), segments "
        << f.segments << " (" << f.distinctInputs << " distinct inputs), characters " << f.characters << "\n\n";
    out << "measure\tvalue\t(count)\n";
    out << "segment top-1\t" << formatRate(f.top1, f.segments) << '\n';
    out << "segment top-5\t" << formatRate(f.top5, f.segments) << '\n';
    out << "distinct-input top-1\t" << formatRate(f.distinctTop1, f.distinctInputs) << '\n';
    out << "character\t" << formatRate(f.charactersRight, f.characters) << '\n';
    out << "sentence\t" << formatRate(f.sentencesRight, f.sentences) << '\n';
    const auto typings = run.tally.byTyping();
    // The table is left out altogether when the tally has no typing groups to show.
    if (!typings.empty()) {
        out << "\nby typing\tsegments\ttop-1\ttop-5\tnone whole\n";
        for (const TypingFigures& t : typings) {
            out << t.typing << '\t' << t.segments << '\t' << formatShare(t.top1, t.segments) << '\t'
                << formatShare(t.top5, t.segments) << '\t' << formatShare(t.noWholeRun, t.segments) << '\n';
        }
    }
    out << "\nmost frequent errors\ncount\texpected\tgot\n";
    for (const auto& pair : run.tally.mostFrequentErrors(errorPairs)) {
        // An empty `got` is printed as "(none)", so the third column is filled in every row.
        out << pair.count << '\t' << pair.expected << '\t' << (pair.got.empty() ? "(none)" : pair.got) << '\n';
    }
}

}  // namespace orvane::tools
