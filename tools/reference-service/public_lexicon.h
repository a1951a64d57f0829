// The public vocabulary the reference service publishes: its version
// document and its payload with the digest clients verify.
#pragma once

#include <nlohmann/json.hpp>

#include <string>

namespace orvane::tools {

using Json = nlohmann::ordered_json;

struct PublicLexicon {
    std::string version;
    Json terms = Json::array();  // objects with "term", "reading", "weight"

    static PublicLexicon sample();
};

// Compact JSON with every object's keys in ascending UTF-16 code-unit order,
// at every depth; only the quote, the backslash and control characters are
// escaped (lower-case \u00xx).
std::string canonicalJson(const Json& value);

// {"schema_version", "version", "active_count", "terms", "sha256"}; the
// digest covers the canonical text of "terms".
Json lexiconPayload(const PublicLexicon& lexicon);
Json lexiconVersionDocument(const PublicLexicon& lexicon);

}  // namespace orvane::tools
