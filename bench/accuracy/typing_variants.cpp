// Seeded typing variants of evaluation segments.
#include "bench/accuracy/typing_variants.h"

#include <array>
#include <cmath>
#include <utility>

namespace orvane::tools {
namespace {

// Produces imperfect typings of a segment from a seeded generator, so equal seed, digest and
// segment index give the same typing again. segmentRandom sets up the generator, and
// typeWithOneError or typeWithSomeInitials draws from it; slips that need a wrong letter take it
// from a model of three staggered key rows. The order and number of draws shape the result, so an
// added draw changes the choices after it.
constexpr std::array<std::string_view, 3> kRows{"qwertyuiop", "asdfghjkl", "zxcvbnm"};
// In key widths, added to the column: a lies at 0.25 and z at 0.75, below q at 0.
constexpr std::array<double, 3> kRowOffsets{0.0, 0.25, 0.75};

std::optional<std::pair<std::size_t, double>> keyPosition(char letter) {
    for (std::size_t row = 0; row < kRows.size(); ++row) {
        if (const auto column = kRows[row].find(letter); column != std::string_view::npos) {
            return std::pair{row, kRowOffsets[row] + static_cast<double>(column)};
        }
    }
    return std::nullopt;
}

std::uint64_t fnv1a(std::string_view bytes) {
    std::uint64_t hash = 14695981039346656037ULL;
    for (const char byte : bytes) {
        // The cast keeps a byte of 0x80 or above from being sign-extended, which would flip the
        // upper bits of the hash on platforms where char is signed.
        hash ^= static_cast<unsigned char>(byte);
        hash *= 1099511628211ULL;
    }
    return hash;
}

std::vector<TypoKind> possibleTypos(std::string_view letters, std::vector<std::size_t>& swappable) {
    const std::size_t n = letters.size();
    swappable.clear();
    // Starting at 1 keeps the first letter in place, and equal neighbours are left out because
    // swapping them changes nothing. "wanna" gives positions 1 and 3.
    for (std::size_t p = 1; p + 1 < n; ++p) {
        if (letters[p] != letters[p + 1]) swappable.push_back(p);
    }
    std::vector<TypoKind> kinds;
    // Deletion and substitution draw below(n - 1), which for a single letter would be a remainder
    // by zero.
    if (n >= 2) kinds.push_back(TypoKind::deletion);
    kinds.push_back(TypoKind::insertion);
    if (n >= 2) kinds.push_back(TypoKind::substitution);
    if (!swappable.empty()) kinds.push_back(TypoKind::transposition);
    return kinds;
}

char pickNeighbour(char letter, VariantRandom& random) {
    const std::string neighbours = qwertyNeighbours(letter);
    // A character outside the key rows has no neighbours; it comes back unchanged and no draw is
    // made.
    return neighbours.empty() ? letter : neighbours[random.below(neighbours.size())];
}

}  // namespace

// A SplitMix64 step: the state advances by a fixed constant with unsigned wrap-around and the
// result is a mix of it, so the sequence depends on the starting state alone.
std::uint64_t VariantRandom::next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

// The bound must not be zero. The remainder favours low values slightly, which is negligible for
// bounds as small as a word length.
std::size_t VariantRandom::below(std::size_t bound) { return static_cast<std::size_t>(next() % bound); }

VariantRandom segmentRandom(std::uint64_t seed, std::string_view sentenceDigest, std::size_t segmentIndex) {
    // The added 1 lets segment 0 contribute a non-zero term too, and segments of one sentence
    // start from different states.
    return VariantRandom(seed ^ fnv1a(sentenceDigest) ^ (0x9E3779B97F4A7C15ULL * (segmentIndex + 1)));
}

std::string qwertyNeighbours(char letter) {
    const auto own = keyPosition(letter);
    if (!own) return {};
    std::string neighbours;
    for (std::size_t row = 0; row < kRows.size(); ++row) {
        for (std::size_t column = 0; column < kRows[row].size(); ++column) {
            const char key = kRows[row][column];
            if (key == letter) continue;
            const double distance = std::abs(kRowOffsets[row] + static_cast<double>(column) - own->second);
            // The exact comparison holds because the offsets and columns are multiples of 0.25,
            // which doubles represent exactly.
            const bool sameRow = row == own->first && distance == 1.0;
            const bool nextRow = (row + 1 == own->first || own->first + 1 == row) && distance <= 0.75;
            if (sameRow || nextRow) neighbours.push_back(key);
        }
    }
    return neighbours;
}

std::optional<Typo> typeWithOneError(std::string_view letters, VariantRandom& random) {
    if (letters.empty()) return std::nullopt;
    const std::size_t n = letters.size();
    std::vector<std::size_t> swappable;
    const auto kinds = possibleTypos(letters, swappable);
    // Each possible kind is equally likely. A single letter can only get an insertion.
    Typo typo{kinds[random.below(kinds.size())], 0, std::string(letters)};
    switch (typo.kind) {
    case TypoKind::deletion:
        // Ranges over 1 to n - 1, so the first letter is never deleted.
        typo.position = 1 + random.below(n - 1);
        typo.typed.erase(typo.position, 1);
        break;
    case TypoKind::insertion:
        // Ranges over 1 to n, where n appends. The new letter is a neighbour of the one before it,
        // as when a finger also catches the next key: "ni" at position 2 may become "nio".
        typo.position = 1 + random.below(n);
        typo.typed.insert(typo.position, 1, pickNeighbour(letters[typo.position - 1], random));
        break;
    case TypoKind::substitution:
        typo.position = 1 + random.below(n - 1);
        // qwertyNeighbours leaves out the letter itself, so a letter from a to z really changes.
        typo.typed[typo.position] = pickNeighbour(letters[typo.position], random);
        break;
    case TypoKind::transposition:
        typo.position = swappable[random.below(swappable.size())];
        std::swap(typo.typed[typo.position], typo.typed[typo.position + 1]);
        break;
    }
    return typo;
}

// The two-letter initials are tried first, as "zhong" would otherwise shorten to "z". A syllable
// starting with a vowel keeps that vowel, so "an" gives "a".
std::string syllableInitial(std::string_view syllable) {
    for (const std::string_view twoLetters : {"zh", "ch", "sh"}) {
        if (syllable.starts_with(twoLetters)) return std::string(twoLetters);
    }
    return std::string(syllable.substr(0, 1));
}

std::optional<std::string> typeWithSomeInitials(const std::vector<std::string>& syllables, VariantRandom& random) {
    if (syllables.size() < 2 || syllables.size() > 4) return std::nullopt;
    std::vector<bool> shortened(syllables.size());
    bool any = false;
    for (std::size_t i = 0; i < syllables.size(); ++i) {
        // One draw for each syllable, so all of them may end up shortened.
        shortened[i] = random.below(2) == 1;
        any = any || shortened[i];
    }
    // Without this, a draw of all zeros would give clean full pinyin. {"zhong", "guo"} with draws
    // 0 and 0 and then index 0 becomes "zhguo".
    if (!any) shortened[random.below(syllables.size())] = true;
    std::string typed;
    for (std::size_t i = 0; i < syllables.size(); ++i) {
        typed += shortened[i] ? syllableInitial(syllables[i]) : syllables[i];
    }
    return typed;
}

}  // namespace orvane::tools
