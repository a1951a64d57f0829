// Writing and reading the inventory's weights.
#include "macos/DizadUzazar/engine/prepare/inventory_weights.h"

#include <cstdint>
#include <cstring>

#include "macos/DizadUzazar/engine/store/derived_cache_file.h"

namespace orvane::engine {
namespace {

// Turns the two weight maps into one flat byte string and back. Two counts come first, then
// fixed-size records that are copied as raw memory, so the record structs themselves define the
// stored layout. Reading checks the counts against the byte length, fills local maps and hands
// them over only when every record was accepted.
constexpr std::size_t kLettersSize = 8;

// 8 + 8 = 16 bytes without padding; a change of field, order or size changes the stored format.
struct SyllableRecord {
    char letters[kLettersSize];
    std::int64_t weight;
};

// The `zero` field fills the four bytes that would otherwise be padding before the double, so no
// indeterminate bytes are written.
struct CharacterRecord {
    std::uint32_t scalar;
    std::uint32_t zero;
    double weight;
};

}  // namespace

std::optional<std::string> InventoryWeights::bytes(const SyllableWeights& syllables,
                                                   const CharacterWeights& characters) {
    std::string out;
    appendRaw(out, static_cast<std::uint64_t>(syllables.size()));
    appendRaw(out, static_cast<std::uint64_t>(characters.size()));
    for (const auto& [syllable, weight] : syllables) {
        // Zero bytes mark the end of the letters in a record, so an empty syllable or one with a
        // zero inside could not be read back the same.
        if (syllable.empty() || syllable.size() > kLettersSize || syllable.find('\0') != std::string::npos) {
            return std::nullopt;
        }
        // Zeroing the record supplies the padding after a short syllable.
        SyllableRecord record{};
        std::memcpy(record.letters, syllable.data(), syllable.size());
        record.weight = weight;
        appendRaw(out, record);
    }
    for (const auto& [scalar, weight] : characters) appendRaw(out, CharacterRecord{scalar, 0, weight});
    return out;
}

bool InventoryWeights::read(std::span<const std::byte> bytes, SyllableWeights& syllables,
                            CharacterWeights& characters) {
    std::uint64_t counts[2];
    if (bytes.size() < sizeof counts) return false;
    std::memcpy(counts, bytes.data(), sizeof counts);
    const std::size_t rest = bytes.size() - sizeof counts;
    // The divisions bound both counts first, so the products below cannot wrap. Two syllables and
    // three characters need exactly 2 * 16 + 3 * 16 = 80 bytes after the counts; a shorter or
    // longer rest is refused.
    if (counts[0] > rest / sizeof(SyllableRecord) || counts[1] > rest / sizeof(CharacterRecord) ||
        counts[0] * sizeof(SyllableRecord) + counts[1] * sizeof(CharacterRecord) != rest) {
        return false;
    }
    SyllableWeights readSyllables;
    CharacterWeights readCharacters;
    readCharacters.reserve(static_cast<std::size_t>(counts[1]));
    const std::byte* at = bytes.data() + sizeof counts;
    for (std::uint64_t i = 0; i < counts[0]; ++i, at += sizeof(SyllableRecord)) {
        SyllableRecord record;
        std::memcpy(&record, at, sizeof record);
        // A syllable of all 8 letters has no closing zero, hence the bounded length.
        const std::string syllable(record.letters, strnlen(record.letters, kLettersSize));
        // A repeated syllable means the bytes were not written from a map, so the whole section is
        // refused.
        if (syllable.empty() || !readSyllables.emplace(syllable, record.weight).second) return false;
    }
    for (std::uint64_t i = 0; i < counts[1]; ++i, at += sizeof(CharacterRecord)) {
        CharacterRecord record;
        std::memcpy(&record, at, sizeof record);
        if (!readCharacters.emplace(record.scalar, record.weight).second) return false;
    }
    syllables = std::move(readSyllables);
    characters = std::move(readCharacters);
    return true;
}

}  // namespace orvane::engine
