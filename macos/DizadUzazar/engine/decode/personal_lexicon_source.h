// What decoding asks of the user's own dictionary and custom phrases.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace orvane::engine {

// Thread rules: called on the engine queue; an implementation guards its own
// shared state.
class PersonalLexiconSource {
public:
    virtual ~PersonalLexiconSource() = default;
    // Texts stored for exactly these letters, in the order to show them.
    virtual std::vector<std::string> candidates(std::string_view letters, int limit) = 0;
    // Whether `text` is one of the user's custom phrases (after a refresh).
    virtual bool isCustomPhrase(std::string_view text) = 0;
};

// No personal lexicon: no texts, no phrases.
class NoPersonalLexicon final : public PersonalLexiconSource {
public:
    std::vector<std::string> candidates(std::string_view, int) override { return {}; }
    bool isCustomPhrase(std::string_view) override { return false; }
};

}  // namespace orvane::engine
