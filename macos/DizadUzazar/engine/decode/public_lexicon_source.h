// What decoding asks of the shared public lexicon.
#pragma once

#include <string_view>
#include <vector>

#include "macos/DizadUzazar/engine/records/entry.h"

namespace orvane::engine {

// Thread rules: engine queue only.
class PublicLexiconSource {
public:
    virtual ~PublicLexiconSource() = default;
    // Reloads the words when the file changed since the last look.
    virtual void refresh() = 0;
    // The words stored under exactly these letters, in stored order.
    virtual std::vector<Entry> words(std::string_view letters) const = 0;
};

// No public lexicon.
class NoPublicLexicon final : public PublicLexiconSource {
public:
    void refresh() override {}
    std::vector<Entry> words(std::string_view) const override { return {}; }
};

}  // namespace orvane::engine
