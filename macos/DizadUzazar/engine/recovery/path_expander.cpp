// Recovery's expansion step: word scores through the memo, bounds that spare
// scoring, and the grown paths handed to the gathering.
#include "macos/DizadUzazar/engine/recovery/path_expander.h"

#include <algorithm>
#include <cassert>
#include <charconv>

#include "macos/DizadUzazar/engine/model/unicode_scalars.h"
#include "macos/DizadUzazar/engine/scoring/log_weight.h"
#include "macos/DizadUzazar/engine/text/fnv1a.h"

namespace orvane::engine {

PathExpander::PathExpander(const RecoverySources& sources, const RecoveryShape& shape, std::string_view context,
                           std::size_t offsets)
    : sources_(sources), shape_(shape), context_(context), offsets_(offsets) {}

std::span<const PathExpander::ExpandedPath> PathExpander::prepared(std::size_t offset,
                                                                   std::span<const RecoveryPath> here) {
    std::vector<ExpandedPath>& expanded = offsets_[offset];
    const std::size_t count = std::min(here.size(), shape_.beam);
    if (expanded.size() == count) return expanded;
    expanded.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        ExpandedPath& path = expanded.emplace_back();
        path.textHash = fnv1a(here[i].text);
        preceding_.assign(context_);
        preceding_ += here[i].text;
        // Word scores read only this much of the preceding text: the model
        // two characters back, the context score three.
        if (shape_.usesModel()) {
            const PrecedingCharacters& characters = path.before.emplace<PrecedingCharacters>(preceding_);
            path.scores = sources_.wordScores.after(RecoveryWordScores::Scoring::probabilityModel, characters.utf8());
        } else {
            path.scores =
                sources_.wordScores.after(RecoveryWordScores::Scoring::lexical, lastCharacters(preceding_, 3));
            path.before.emplace<std::string>(preceding_);
        }
    }
    return expanded;
}

RecoveryWordScores::WordKey PathExpander::wordKey(const Entry& entry) {
    // Built in one buffer: concatenated temporaries would allocate at every step.
    char weight[24];
    const auto written = std::to_chars(weight, weight + sizeof weight, entry.weight);
    std::string key;
    key.reserve(entry.pinyin.size() + entry.text.size() + static_cast<std::size_t>(written.ptr - weight) + 4);
    key += entry.pinyin;
    key += '\x1f';
    key += entry.text;
    key += '\x1f';
    key.append(weight, written.ptr);
    key += entry.syllables.size() == 1 ? "\x1f" "1" : "\x1f" "n";
    return RecoveryWordScores::WordKey(std::move(key));
}

double PathExpander::wordScore(const ExpandedPath& path, const Entry& entry, const RecoveryWordScores::WordKey& key) {
    if (const auto known = sources_.wordScores.find(path.scores, key)) return *known;
    const double score = freshWordScore(path, entry);
    sources_.wordScores.store(path.scores, key, score);
    return score;
}

std::optional<double> PathExpander::wordScoreCeiling(const Entry& entry) const {
    if (!shape_.usesModel()) return std::nullopt;  // the context score has no useful bound
    return modelWordScoreCeiling(sources_.model, ModelWord{entry.pinyin, entry.text, static_cast<double>(entry.weight)});
}

double PathExpander::freshWordScore(const ExpandedPath& path, const Entry& entry) const {
    if (shape_.usesModel()) {
        assert(wordScalars_ == decodeScalars(entry.text));
        return modelWordScore(sources_.model, sources_.modelWordCache,
                              ModelWord{entry.pinyin, entry.text, static_cast<double>(entry.weight)}, wordScalars_,
                              std::get<PrecedingCharacters>(path.before));
    }
    const double penalty = entry.syllables.size() == 1 ? sources_.wordPenalty : 0.5 * sources_.wordPenalty;
    return logWeight(entry.weight) - penalty +
           kContextWeight * sources_.model.contextScore(std::get<std::string>(path.before), entry.text,
                                                        &sources_.modelWordCache.countMemo());
}

void PathExpander::expand(int offset, std::span<const RecoveryPath> here, const ReadingMatch& match,
                          GatheredPaths& there) {
    const Entry& entry = match.entry;
    const bool multi = match.isCorrection && entry.syllables.size() >= 2;
    const double penalty = entry.syllables.size() == 1 ? sources_.wordPenalty : 0.5 * sources_.wordPenalty;
    const std::span<const ExpandedPath> expanded = prepared(static_cast<std::size_t>(offset), here);
    const RecoveryWordScores::WordKey key = wordKey(entry);
    const std::optional<double> ceiling = wordScoreCeiling(entry);
    if (shape_.usesModel()) {
        wordScalars_.clear();
        appendScalars(wordScalars_, entry.text);
    }
    const int untyped = multi ? 0 : std::max(static_cast<int>(entry.pinyin.size()) - match.consumed, 0);
    const PathRanking ranking = shape_.ranking;
    // The paths of one repair group come best first, and the word moves all
    // their ranks alike where their new group ranks by the same terms: once
    // the ceiling cuts one, it cuts the rest of its group.
    int cutGroup = -1;
    for (std::size_t i = 0; i < expanded.size(); ++i) {
        const RecoveryPath& path = here[i];
        const int pathGroup = repairGroup(path.edits, path.mixedCorrections);
        if (pathGroup == cutGroup) continue;
        const int mixedCorrections = path.mixedCorrections + match.mixedCorrections;
        const int edits = path.edits + (multi ? 1 : 0);
        if (edits > 2 || mixedCorrections > 1 || (edits > 0 && mixedCorrections > 0)) continue;
        const int group = repairGroup(edits, mixedCorrections);
        // The rank the path takes with a word score of `added`: better for a
        // better score, so a ceiling on the score bounds the rank.
        const auto rankWith = [&](double added) {
            double score = path.score + added - match.mixedPenalty;
            if (multi) score -= shape_.correctionPenalty;
            return PathRank{path.corrections + (match.isCorrection && !multi ? 1 : 0),
                            path.reading.size() + entry.syllables.size(), score,
                            path.literalScore + (score - path.score) + penalty - sources_.wordPenalty,
                            path.abbreviationCost + kUntypedLetterCharge * untyped};
        };
        // Most grown paths fall to the pruning: skip scoring those that
        // cannot pass it even at the best score the word may get.
        if (ceiling && there.surelyCut(group, rankWith(*ceiling), ranking)) {
            if (ranksByTheSameTerms(pathGroup, group, ranking)) cutGroup = pathGroup;
            continue;
        }
        const PathRank rank = rankWith(wordScore(expanded[i], entry, key));
        if (there.surelyCut(group, rank, ranking)) continue;

        RecoveryPath& next =
            there.add({&path, &entry.syllables, entry.text}, fnv1a(entry.text, expanded[i].textHash));
        next.score = rank.score;
        next.corrections = rank.corrections;
        next.repeatedKeys = path.repeatedKeys;
        next.edits = edits;
        next.mixedCorrections = mixedCorrections;
        next.abbreviationCost = rank.abbreviationCost;
        next.literalScore = rank.literalScore;
        there.noteAdded(ranking);
    }
}

}  // namespace orvane::engine
