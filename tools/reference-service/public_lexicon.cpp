// The public vocabulary: canonical JSON, payload and version document.
#include "tools/reference-service/public_lexicon.h"

#include "base/sha256.h"

#include <QString>

#include <algorithm>
#include <vector>

namespace orvane::tools {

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

std::string canonicalJson(const Json& value) {
    if (value.is_object()) {
        std::vector<std::string> keys;
        for (const auto& [key, member] : value.items()) keys.push_back(key);
        std::sort(keys.begin(), keys.end(), [](const std::string& left, const std::string& right) {
            return QString::fromStdString(left) < QString::fromStdString(right);  // UTF-16 code units
        });
        std::string text = "{";
        for (const auto& key : keys) {
            if (text.size() > 1) text += ',';
            text += Json(key).dump(-1, ' ', false) + ':' + canonicalJson(value.at(key));
        }
        return text + '}';
    }
    if (value.is_array()) {
        std::string text = "[";
        for (const auto& element : value) {
            if (text.size() > 1) text += ',';
            text += canonicalJson(element);
        }
        return text + ']';
    }
    return value.dump(-1, ' ', false);
}

Json lexiconPayload(const PublicLexicon& lexicon) {
    return Json{{"schema_version", 1},
                {"version", lexicon.version},
                {"active_count", lexicon.terms.size()},
                {"terms", lexicon.terms},
                {"sha256", base::sha256Hex(canonicalJson(lexicon.terms))}};
}

Json lexiconVersionDocument(const PublicLexicon& lexicon) {
    return Json{{"schema_version", 1}, {"version", lexicon.version}, {"active_count", lexicon.terms.size()}};
}

}  // namespace orvane::tools
