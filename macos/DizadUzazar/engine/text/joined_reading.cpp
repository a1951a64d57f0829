// Joining syllables into a reading text.
#include "macos/DizadUzazar/engine/text/joined_reading.h"

namespace orvane::engine {

// The apostrophe form has one builder, the appending function, so a reading returned on its own
// and one appended to a key cannot differ.
std::string joinedReading(std::span<const std::string> syllables) {
    std::string joined;
    appendJoinedReading(joined, syllables);
    return joined;
}

std::string joinedLetters(std::span<const std::string> syllables) {
    std::string letters;
    for (const std::string& syllable : syllables) letters += syllable;
    return letters;
}

void appendJoinedReading(std::string& key, std::span<const std::string> syllables) {
    for (std::size_t i = 0; i < syllables.size(); ++i) {
        // The separator precedes every syllable but the first: xi + an gives xi'an.
        if (i > 0) key += '\'';
        key += syllables[i];
    }
}

}  // namespace orvane::engine
