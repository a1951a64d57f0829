// The sentence lattice of the last decode, for the next keystroke to build on.
#pragma once

#include <optional>
#include <set>
#include <string>

#include "macos/DizadUzazar/engine/algo/sentence_lattice.h"

namespace orvane::engine {

// A position's list is built from the letters and separators before it and
// from how words score (the preceding text, the scoring mode, the word
// penalty, the lexicon and the models); only the list at the last letter
// also follows the rules for the end of the input (and a lone letter's
// rules, which leave nothing before it to take over). So a decode that
// shares its first letters with the last one can take over the lists before
// its own last letter and before the last one's, and build only the rest,
// in the same order as ever.
//
// The owner clears it when the lexicon, the vocabulary or the models change.
// Thread rules: engine queue only.
class LatticeCarry {
public:
    // Everything a lattice depends on besides the lexicon and the models.
    struct Key {
        std::string scoring;  // how words score, as one string
        std::string letters;
        std::set<int> boundaries;
    };
    struct Taken {
        SentenceLattice lattice;  // the lists taken over, or only the start path
        int through = 0;          // the last position whose list was taken over
    };

    // Hands the kept lattice, cut to the lists a decode under `key` may take
    // over, to that decode, and remembers `key` for what keep() is given.
    // The carry holds nothing until then: a decode that does not finish
    // leaves nothing behind.
    Taken take(Key key);
    // Keeps the finished lattice of the decode that took last.
    void keep(SentenceLattice lattice);
    void clear();

private:
    static int reusableThrough(const Key& kept, const Key& now);

    std::optional<Key> kept_;  // what `lattice_` was built for
    std::optional<Key> taking_;  // the decode under way
    SentenceLattice lattice_;
};

}  // namespace orvane::engine
