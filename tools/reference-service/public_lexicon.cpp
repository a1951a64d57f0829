// The public vocabulary: canonical JSON, payload and version document.
#include "tools/reference-service/public_lexicon.h"

#include "base/canonical_json.h"
#include "base/sha256.h"

namespace orvane::tools {

// Supplies a small sample vocabulary and renders a vocabulary as a full payload or as a short
// version document. Both renderings take version and count from the same PublicLexicon, so they
// agree as long as it is unchanged between the calls.
PublicLexicon PublicLexicon::sample() {
    PublicLexicon lexicon;
    lexicon.version = "2026.12.1";
    lexicon.terms = Json::array({
        Json{{"term", "语音输入"}, {"reading", "yu'yin'shu'ru"}, {"weight", 120}},
        Json{{"term", "参考服务"}, {"reading", "can'kao'fu'wu"}, {"weight", 80}},
        Json{{"term", "云剪贴板"}, {"reading", "yun'jian'tie'ban"}, {"weight", 60}},
    });
    return lexicon;
}

Json lexiconPayload(const PublicLexicon& lexicon) {
    // The count comes from the array, 3 for the sample, and the digest covers "terms" alone, so a
    // new version does not change it.
    return Json{{"schema_version", 1},
                {"version", lexicon.version},
                {"active_count", lexicon.terms.size()},
                {"terms", lexicon.terms},
                {"sha256", base::sha256Hex(base::canonicalJsonText(lexicon.terms))}};
}

Json lexiconVersionDocument(const PublicLexicon& lexicon) {
    return Json{{"schema_version", 1}, {"version", lexicon.version}, {"active_count", lexicon.terms.size()}};
}

}  // namespace orvane::tools
