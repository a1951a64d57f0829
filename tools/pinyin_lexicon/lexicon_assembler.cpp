// The merge of the lexicon's sources: Simplified forms, readings, evidence and weights.
#include "tools/pinyin_lexicon/lexicon_assembler.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <tuple>

#include "macos/DizadUzazar/engine/algo/read_entry.h"
#include "tools/pinyin_lexicon/han_text.h"
#include "tools/pinyin_lexicon/pinyin_syllables.h"
#include "tools/pinyin_lexicon/reading_inference.h"
#include "tools/pinyin_lexicon/simplified_converter.h"

namespace orvane::tools {
namespace {

using KnownReadings = ReadingInference::KnownReadings;

// Returns a reference to either the map's entry or the argument itself, so `word` must outlive the
// result; do not pass a temporary.
const std::string& convertedForm(const SimplifiedForms& forms, const std::string& word) {
    const auto found = forms.find(word);
    return found == forms.end() ? word : found->second;
}

// Invalid UTF-8 counts as 0 characters.
std::size_t characterCount(const std::string& word) {
    const auto points = codePoints(word);
    return points ? points->size() : 0;
}

// Adds a reading to a word once; a repeated reading keeps the larger share.
void addReading(KnownReadings& known, const std::string& word, const std::vector<std::string>& syllables,
                double share) {
    auto& readings = known[word];
    for (auto& reading : readings) {
        if (reading.syllables == syllables) {
            reading.share = std::max(reading.share, share);
            return;
        }
    }
    readings.push_back({syllables, share});
}

// Collects readings and counts, then turns them into rows. The order of calls matters: trusted
// readings come before traditional ones, which skip words already spelled; both come before
// inference, which learns from them; counts must be in before inference and finish. The forms,
// score function and options are held by reference and must outlive the object.
class Assembly {
public:
    Assembly(const SimplifiedForms& forms, const ModelScore& modelScore, const AssemblyOptions& options)
        : forms_(forms), modelScore_(modelScore), options_(options) {}

    void addTrustedReadings(const std::vector<ReadingRow>& rows) {
        for (const auto& row : rows) {
            if (!acceptWord(row.word) || !isSimplifiedWord(row.word)) continue;
            // Each character needs exactly one syllable; a row where the numbers differ cannot be
            // aligned and is dropped.
            if (characterCount(row.word) != row.syllables.size()) continue;
            // A row without a share counts as a full reading.
            addReading(known_, row.word, row.syllables, row.share.value_or(1.0));
        }
    }

    // Rime only spells words the trusted source lacks; its 0 % readings are ones Rime
    // itself never offers.
    void addTraditionalReadings(const std::vector<ReadingRow>& rows) {
        // The snapshot is taken before the loop adds anything. Testing known_ instead would reject
        // the second reading of a word whose first reading came from these same rows.
        const std::set<std::string> trusted = wordsOf(known_);
        for (const auto& row : rows) {
            const auto word = settledWord(row.word);
            if (!word || !acceptWord(*word) || trusted.contains(*word)) continue;
            if (characterCount(*word) != row.syllables.size()) continue;
            if (row.share && *row.share <= 0) continue;
            addReading(known_, *word, row.syllables, row.share.value_or(1.0));
        }
    }

    // Counts are stored under the settled Simplified form, so when several Traditional spellings
    // settle on one word their counts are added together.
    void addEssayCounts(const std::vector<CountRow>& rows) {
        for (const auto& row : rows) {
            const auto word = settledWord(row.word);
            if (!word || !acceptWord(*word)) continue;
            essay_[*word] += row.count;
        }
    }

    // Words from this source are not converted: one that is not already Simplified is dropped,
    // where addEssayCounts would convert it.
    void addJiebaCounts(const std::vector<CountRow>& rows) {
        for (const auto& row : rows) {
            if (!acceptWord(row.word) || !isSimplifiedWord(row.word)) continue;
            jieba_[row.word] += row.count;
        }
    }

    // Spells the counted words that no dictionary spells.
    void inferMissingReadings() {
        // Results go to a separate map, so known_ stays unchanged while words are being inferred,
        // and one inferred reading does not become evidence for the next.
        const ReadingInference inference(known_);
        KnownReadings inferred;
        auto inferWord = [&](const std::string& word) {
            if (known_.contains(word) || inferred.contains(word)) return;
            // A word is rare only when it falls short in both sources; reaching either threshold
            // is enough. A source that lacks the word counts as 0.
            if (lookup(essay_, word).value_or(0) < options_.smallestEssayCount &&
                lookup(jieba_, word).value_or(0) < options_.smallestJiebaCount) {
                ++report_.rareWords;
                return;
            }
            if (auto syllables = inference.infer(word)) {
                inferred[word].push_back({std::move(*syllables), 1.0});
                ++report_.inferredWords;
            } else {
                ++report_.uninferableWords;
            }
        };
        for (const auto& [word, count] : essay_) inferWord(word);
        for (const auto& [word, count] : jieba_) inferWord(word);
        // The keys cannot collide, because inferWord skips words that known_ already has.
        known_.merge(inferred);
    }

    // Works in two passes, because the model floor depends on the lowest score among the known
    // words and has to be settled before the first weight is computed. Call it once, last.
    AssemblyResult finish() {
        std::map<std::string, std::optional<double>> scores;
        double lowestLog10 = std::numeric_limits<double>::infinity();
        for (const auto& [word, readings] : known_) {
            const auto score = modelScore_(word);
            if (score) lowestLog10 = std::min(lowestLog10, *score);
            scores.emplace(word, score);
        }
        WeightScale scale;
        scale.divisor = options_.weightDivisor;
        // Converts the lowest log10 score to occurrences per 10^9: a score of -8 gives 10, and an
        // unsupportedCeiling of 0.5 would then set the scale's floor to 5. With no scored word the
        // minimum stays infinite, and the floor becomes 0.
        report_.modelFloor = std::isfinite(lowestLog10) ? std::pow(10.0, lowestLog10) * 1e9 : 0;
        scale.modelFloor = report_.modelFloor * options_.unsupportedCeiling;

        // Keyed by letters and then word, so the rows come out sorted and unique, which is the
        // order mergeAddedRows relies on.
        std::map<std::pair<std::string, std::string>, LexiconRow> rows;
        for (const auto& [word, readings] : known_) {
            const WordEvidence evidence{scores.at(word), lookup(essay_, word), lookup(jieba_, word)};
            // A long word needs a model score to stay; counts alone do not save it. All its
            // readings go together, and the report counts the word once.
            if (!evidence.modelLog10 && characterCount(word) > options_.longestUnsupportedWord) {
                ++report_.tooLong;
                continue;
            }
            for (const auto& reading : readings) {
                LexiconRow row{joinedLetters(reading.syllables), syllableLengths(reading.syllables), word,
                               scale.storedWeight(scale.occurrences(evidence, reading.share))};
                keepBetter(rows, std::move(row));
            }
        }
        AssemblyResult result;
        result.rows.reserve(rows.size());
        for (auto& [key, row] : rows) result.rows.push_back(std::move(row));
        report_.rows = result.rows.size();
        result.report = report_;
        return result;
    }

private:
    static std::set<std::string> wordsOf(const KnownReadings& known) {
        std::set<std::string> words;
        for (const auto& [word, readings] : known) words.insert(word);
        return words;
    }

    // Keeps a word that is absent from a source distinct from one listed there with count 0.
    static std::optional<std::int64_t> lookup(const std::map<std::string, std::int64_t>& counts,
                                              const std::string& word) {
        const auto found = counts.find(word);
        if (found == counts.end()) return std::nullopt;
        return found->second;
    }

    // Two spellings of a word with the same letters ("fang'an" and "fan'gan") share a row:
    // the heavier stays, ties go to the smaller lengths blob so the choice is stable.
    static void keepBetter(std::map<std::pair<std::string, std::string>, LexiconRow>& rows, LexiconRow row) {
        auto key = std::make_pair(row.pinyin, row.word);
        // `row` is passed as a copy because it is still needed for the comparison below when the
        // key already exists.
        auto [it, inserted] = rows.try_emplace(std::move(key), row);
        if (inserted) return;
        LexiconRow& kept = it->second;
        if (row.weight > kept.weight || (row.weight == kept.weight && row.syllableLengths < kept.syllableLengths))
            kept = std::move(row);
    }

    // Has a side effect: each rejection raises the report's counter, so a word rejected in several
    // rows is counted several times.
    bool acceptWord(const std::string& word) {
        if (isHanWord(word)) return true;
        ++report_.notHan;
        return false;
    }

    bool isSimplifiedWord(const std::string& word) {
        if (isSimplified(word, convertedForm(forms_, word))) return true;
        ++report_.notSimplified;
        return false;
    }

    std::optional<std::string> settledWord(const std::string& traditional) {
        const std::string& once = convertedForm(forms_, traditional);
        // The converted form is looked up a second time, so settledSimplified receives the results
        // of both the first and the second conversion. An empty answer is reported as not
        // Simplified.
        auto settled = settledSimplified(once, convertedForm(forms_, once));
        if (!settled) ++report_.notSimplified;
        return settled;
    }

    const SimplifiedForms& forms_;
    const ModelScore& modelScore_;
    const AssemblyOptions& options_;
    KnownReadings known_;
    std::map<std::string, std::int64_t> essay_;
    std::map<std::string, std::int64_t> jieba_;
    AssemblyReport report_;
};

}  // namespace

// Runs the stages in the order Assembly needs. Each call builds its own Assembly, so nothing
// carries over between calls.
AssemblyResult assembleLexicon(const LexiconSources& sources, const SimplifiedForms& forms,
                               const ModelScore& modelScore, const AssemblyOptions& options) {
    Assembly assembly(forms, modelScore, options);
    assembly.addTrustedReadings(sources.libime);
    assembly.addTraditionalReadings(sources.rime);
    assembly.addEssayCounts(sources.essay);
    assembly.addJiebaCounts(sources.jieba);
    assembly.inferMissingReadings();
    return assembly.finish();
}

// Rebuilds readings with shares from finished rows: weights 30 and 10 for one word become 0.75 and
// 0.25. Negative weights count as 0. Rows whose letters cannot be split by their stored lengths
// are left out.
ReadingInference::KnownReadings knownReadingsOf(const std::vector<LexiconRow>& rows) {
    std::map<std::string, std::vector<std::pair<std::vector<std::string>, double>>> weights;
    for (const LexiconRow& row : rows) {
        auto syllables = engine::splitSyllables(row.pinyin, row.syllableLengths);
        if (!syllables) continue;
        weights[row.word].emplace_back(std::move(*syllables), static_cast<double>(std::max<std::int64_t>(row.weight, 0)));
    }
    ReadingInference::KnownReadings known;
    for (auto& [word, readings] : weights) {
        double total = 0;
        for (const auto& reading : readings) total += reading.second;
        auto& target = known[word];
        for (auto& [syllables, weight] : readings) {
            // When none of a word's readings has any weight, they share equally, which also avoids
            // dividing by zero.
            const double share = total > 0 ? weight / total : 1.0 / static_cast<double>(readings.size());
            target.push_back({std::move(syllables), share});
        }
    }
    return known;
}

// Letters and lengths are derived from the same syllables, so they agree. The lengths are needed
// because the letters alone can be ambiguous, as in "fangan".
LexiconRow spelledRow(const std::vector<std::string>& syllables, std::string word, std::int64_t weight) {
    return {joinedLetters(syllables), syllableLengths(syllables), std::move(word), weight};
}

// `rows` must already be sorted by pinyin and then word, as std::merge requires; `added` may come
// in any order. Equal keys are not joined, so the caller must pass only rows whose key is not yet
// present.
std::size_t mergeAddedRows(std::vector<LexiconRow>& rows, std::vector<LexiconRow> added) {
    const auto byKey = [](const LexiconRow& a, const LexiconRow& b) {
        return std::tie(a.pinyin, a.word) < std::tie(b.pinyin, b.word);
    };
    std::sort(added.begin(), added.end(), byKey);
    const std::size_t count = added.size();
    std::vector<LexiconRow> merged;
    merged.reserve(rows.size() + added.size());
    // The move iterators take the strings out of both inputs, so `rows` holds emptied entries
    // until the merged list replaces it.
    std::merge(std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()),
               std::make_move_iterator(added.begin()), std::make_move_iterator(added.end()), std::back_inserter(merged),
               byKey);
    rows = std::move(merged);
    return count;
}

}  // namespace orvane::tools
