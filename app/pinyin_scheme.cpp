// Looking up pinyin schemes by id.
#include "app/pinyin_scheme.h"

namespace orvane::app {

const PinyinScheme& pinyinSchemeFor(std::string_view id) {
    for (const PinyinScheme& scheme : kPinyinSchemes) {
        if (scheme.id == id) return scheme;
    }
    return kPinyinSchemes.front();
}

}  // namespace orvane::app
