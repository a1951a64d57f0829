// Normalised learning input.
#include "macos/DizadUzazar/engine/learning/learning_state.h"

namespace orvane::engine {

// Maps A to Z onto a to z and drops every other byte, including those of multi-byte UTF-8
// characters; input without ASCII letters gives an empty key.
std::string normalizedLearningInput(std::string_view input) {
    std::string letters;
    letters.reserve(input.size());
    for (const char byte : input) {
        if (byte >= 'A' && byte <= 'Z') {
            letters.push_back(static_cast<char>(byte - 'A' + 'a'));
        } else if (byte >= 'a' && byte <= 'z') {
            letters.push_back(byte);
        }
    }
    return letters;
}

}  // namespace orvane::engine
