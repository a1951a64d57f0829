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

// {"schema_version", "version", "active_count", "terms", "sha256"}; the
// digest covers the canonical text of "terms" (base/canonical_json.h).
Json lexiconPayload(const PublicLexicon& lexicon);
Json lexiconVersionDocument(const PublicLexicon& lexicon);

}  // namespace orvane::tools
