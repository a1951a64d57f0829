// Ways of typing a segment other than its exact letters: one slip of the
// finger, or some syllables shortened to their initials. Deterministic: the
// same seed and segment key always give the same typing.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvane::tools {

// splitmix64: a tiny generator whose sequence is fixed by its seed on every
// platform (the standard distributions are not).
class VariantRandom {
public:
    explicit VariantRandom(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next();
    // Uniform enough in [0, bound) for bound far below 2^64; bound must be > 0.
    std::size_t below(std::size_t bound);

private:
    std::uint64_t state_;
};

// The generator for one segment: mixes the run's seed with the sentence's
// digest and the segment's index, so a segment types the same way whatever
// else the sample holds.
VariantRandom segmentRandom(std::uint64_t seed, std::string_view sentenceDigest, std::size_t segmentIndex);

// The keys touching `letter` on a QWERTY keyboard (same row: left and right;
// rows above and below: the keys whose centres lie within three quarters of a
// key, with the usual stagger of a quarter and three quarters), in keyboard
// order. Empty for anything but a-z.
std::string qwertyNeighbours(char letter);

enum class TypoKind {
    deletion,       // a letter left out
    insertion,      // a neighbour of the letter before it hit as well
    substitution,   // a neighbour hit instead of the letter
    transposition,  // two adjacent, different letters swapped
};

struct Typo {
    TypoKind kind;
    std::size_t position;  // the letter affected (insertion: the index the extra letter takes)
    std::string typed;
};

// `letters` typed with exactly one error, never touching the first letter, so
// the typed text always differs from `letters`. The kind is drawn among those
// the letters allow, then the position. None only for empty letters.
std::optional<Typo> typeWithOneError(std::string_view letters, VariantRandom& random);

// The initial a syllable is shortened to: zh, ch or sh, else its first letter.
std::string syllableInitial(std::string_view syllable);

// For 2 to 4 syllables: each syllable shortened to its initial with
// probability one half, at least one of them shortened. None for other counts.
std::optional<std::string> typeWithSomeInitials(const std::vector<std::string>& syllables, VariantRandom& random);

}  // namespace orvane::tools
