// Normalising typed digits and turning readings into candidates.
#include "app/keyboard/t9_pinyin_engine.h"

#include <algorithm>

#include "app/keyboard/t9_pinyin_index.h"
#include "app/keyboard/unique_texts.h"

namespace orvane::app {
namespace {

// Cleans typed digits, asks the index for their readings and turns those readings into at most 12
// distinct candidates. Both public operations normalise first and stop on an empty result, so the
// index is built only once there is something to look up. Candidates come from the chosen reading,
// then from the others in order, until the list is full.
constexpr int kLabelsForCandidates = 24;
constexpr std::size_t kMostCandidates = 12;
constexpr std::size_t kCharactersPerSyllable = 2;

// Keeps 2-9 and "'", folds runs of "'" into one and drops them at either end.
// Byte-wise: no byte of a multi-byte (or malformed) sequence is ASCII.
std::string normalizeT9Digits(std::string_view text) {
    std::string digits;
    for (const char c : text) {
        // For example "'2''3a'" becomes "2'3": the leading mark finds digits empty, the second of
        // the pair finds a mark at the back.
        if (c >= '2' && c <= '9') {
            digits.push_back(c);
        } else if (c == '\'' && !digits.empty() && digits.back() != '\'') {
            digits.push_back(c);
        }
    }
    // One pop is enough, since runs were already folded to a single mark.
    if (!digits.empty() && digits.back() == '\'') digits.pop_back();
    return digits;
}

std::string withoutSeparators(std::string_view label) {
    std::string compact;
    std::copy_if(label.begin(), label.end(), std::back_inserter(compact), [](char c) { return c != '\''; });
    return compact;
}

// The syllables are views into label, which must outlive them.
std::vector<std::string_view> syllablesOfLabel(std::string_view label) {
    std::vector<std::string_view> syllables;
    std::size_t start = 0;
    while (start <= label.size()) {
        const std::size_t end = std::min(label.find('\'', start), label.size());
        if (end > start) syllables.push_back(label.substr(start, end - start));
        start = end + 1;
    }
    return syllables;
}

}  // namespace

struct T9PinyinEngine::Shared {
    T9PinyinTables tables;
    std::unique_ptr<T9PinyinIndex> index;  // built on first use
};

T9PinyinEngine::T9PinyinEngine(T9PinyinTables tables)
    : shared_(std::make_shared<Shared>(Shared{std::move(tables), nullptr})) {}
T9PinyinEngine::~T9PinyinEngine() = default;
// Copies share one Shared, so an index built through either serves both. Declaring the copy
// operations also suppresses moves: a moved-from engine keeps its pointer.
T9PinyinEngine::T9PinyinEngine(const T9PinyinEngine&) = default;
T9PinyinEngine& T9PinyinEngine::operator=(const T9PinyinEngine&) = default;

// Const, yet it fills the shared state on the first call; later calls return the same index.
const T9PinyinIndex& T9PinyinEngine::index() const {
    if (!shared_->index) shared_->index = std::make_unique<T9PinyinIndex>(shared_->tables);
    return *shared_->index;
}

std::vector<std::string> T9PinyinEngine::labelsFor(std::string_view digits, int limit) const {
    const std::string normalized = normalizeT9Digits(digits);
    if (normalized.empty()) return {};
    return index().labelsFor(normalized, limit);
}

std::vector<std::string> T9PinyinEngine::candidatesFor(std::string_view digits, std::string_view chosenLabel) const {
    const std::string normalized = normalizeT9Digits(digits);
    if (normalized.empty()) return {};
    const std::vector<std::string> labels = index().labelsFor(normalized, kLabelsForCandidates);
    if (labels.empty()) return {};

    // A choice that is not among these readings, such as one left over from earlier digits, gives
    // way to the best reading.
    const bool chosenIsLabel = std::find(labels.begin(), labels.end(), chosenLabel) != labels.end();
    const std::string_view chosen = chosenIsLabel ? chosenLabel : std::string_view(labels.front());
    std::vector<std::string> output;
    addCandidatesForLabel(output, chosen);
    for (const std::string& label : labels) {
        if (output.size() >= kMostCandidates) break;
        if (label != chosen) addCandidatesForLabel(output, label);
    }
    return output;
}

// The label's whole spelling first (words and phrases), then, for several
// syllables, joins of each syllable's two best characters; the bare letters
// last, unless a syllable has no characters at all.
void T9PinyinEngine::addCandidatesForLabel(std::vector<std::string>& output, std::string_view label) const {
    if (output.size() >= kMostCandidates) return;
    const T9PinyinTables& tables = shared_->tables;
    const std::string compact = withoutSeparators(label);
    addUniqueTexts(output, tables.candidates(compact), kMostCandidates);
    addUniqueTexts(output, tables.prefixPhrases(compact), kMostCandidates);

    const std::vector<std::string_view> syllables = syllablesOfLabel(label);
    if (syllables.size() >= 2) {
        std::vector<std::span<const std::string_view>> firsts;
        for (const std::string_view syllable : syllables) {
            const auto characters = tables.candidates(syllable);
            if (characters.empty()) return;
            // A syllable with a single character offers just that one, so choice counts against
            // each part's own size.
            firsts.push_back(characters.first(std::min(kCharactersPerSyllable, characters.size())));
        }
        // Joined lazily: a long label has 2^syllables joins, of which at most 12 are kept.
        std::vector<std::size_t> choice(firsts.size(), 0);
        while (output.size() < kMostCandidates) {
            std::string joined;
            for (std::size_t i = 0; i < firsts.size(); ++i) joined.append(firsts[i][choice[i]]);
            addUniqueText(output, joined, kMostCandidates);
            // Steps choice like an odometer, the last syllable fastest. With two syllables of two
            // characters it goes 00, 01, 10, 11; the next step wraps both, part reaches 0 and the
            // loop ends.
            std::size_t part = firsts.size();
            while (part > 0 && ++choice[part - 1] == firsts[part - 1].size()) choice[--part] = 0;
            if (part == 0) break;
        }
    }
    addUniqueText(output, compact, kMostCandidates);
}

}  // namespace orvane::app
