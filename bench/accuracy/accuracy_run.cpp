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

constexpr std::size_t kTopCandidates = 5;

std::optional<std::string> typeSegment(const EvalSegment& segment, TypingVariant variant, VariantRandom& random) {
    switch (variant) {
    case TypingVariant::exact: return segment.letters();
    case TypingVariant::oneTypo: {
        const auto typo = typeWithOneError(segment.letters(), random);
        return typo ? std::optional(typo->typed) : std::nullopt;
    }
    case TypingVariant::someInitials: return typeWithSomeInitials(segment.syllables, random);
    }
    return std::nullopt;
}

std::string formatRate(std::size_t part, std::size_t whole) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.3f\t(%zu / %zu)", AccuracyFigures::rate(part, whole), part, whole);
    return buffer;
}

}  // namespace

AccuracyRun runAccuracy(const std::vector<EvalSentence>& sample, const DecodeFunction& decode,
                        const AccuracyRunOptions& options) {
    AccuracyRun run;
    run.sentences = sample.size();
    std::map<std::string, std::vector<std::string>> answers;  // typed input → whole-run texts
    for (const auto& sentence : sample) {
        const auto segments = segmentSentence(sentence);
        if (!segments) {
            ++run.misaligned;
            continue;
        }
        const std::string digest = md5Hex(sentence.text);
        std::vector<SegmentOutcome> outcomes;
        for (std::size_t i = 0; i < segments->size(); ++i) {
            VariantRandom random = segmentRandom(options.seed, digest, i);
            auto typed = typeSegment((*segments)[i], options.variant, random);
            if (!typed) continue;
            auto answer = answers.find(*typed);
            if (answer == answers.end()) {
                const auto snapshot = decode(*typed, options.decodeLimit);
                answer = answers.emplace(*typed, wholeRunTexts(snapshot, static_cast<int>(typed->size()), kTopCandidates))
                             .first;
            }
            outcomes.push_back({*typed, (*segments)[i].expected(), answer->second});
        }
        const auto coverage = outcomes.size() == segments->size() ? AccuracyTally::SentenceCoverage::whole
                                                                  : AccuracyTally::SentenceCoverage::partial;
        run.tally.addSentence(outcomes, coverage);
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
    out << "character\t" << formatRate(f.charactersRight, f.characters) << '\n';
    out << "sentence\t" << formatRate(f.sentencesRight, f.sentences) << '\n';
    out << "\nmost frequent errors\ncount\texpected\tgot\n";
    for (const auto& pair : run.tally.mostFrequentErrors(errorPairs)) {
        out << pair.count << '\t' << pair.expected << '\t' << (pair.got.empty() ? "(none)" : pair.got) << '\n';
    }
}

}  // namespace orvane::tools
