// Folding translation-target aliases into the canonical values.
#include "app/translate_target.h"

#include <algorithm>
#include <array>

#include "base/unicode_text.h"

namespace orvane::app {
namespace {

// Folds the spellings of a translation target into one code, then derives the stored form and the
// label from that same folding. Each text is trimmed first, and the alias lists are compared with
// a lowered copy or with the trimmed text itself.
bool isOneOf(std::string_view value, std::initializer_list<std::string_view> choices) {
    return std::find(choices.begin(), choices.end(), value) != choices.end();
}

}  // namespace

std::string normalizeTranslateTarget(std::string_view value) {
    const std::string_view trimmed = base::trimWhitespace(value);
    // Only this copy is altered, for matching: " ZH_CN " gives the key "zh-cn" and returns "zh",
    // while "fr_FR" matches nothing and comes back as written.
    std::string key = base::asciiLowercase(trimmed);
    std::replace(key.begin(), key.end(), '_', '-');
    if (isOneOf(key, {"", "auto", "automatic", "自动"})) return "auto";
    if (isOneOf(key, {"zh", "zh-cn", "cn", "chinese"}) || isOneOf(trimmed, {"中文", "汉语", "普通话"})) return "zh";
    if (isOneOf(key, {"en", "english"}) || isOneOf(trimmed, {"英文", "英语"})) return "en";
    return std::string(trimmed);
}

std::string normalizeStoredTranslateTarget(const base::Json& value) {
    const std::string text = base::textForm(value);
    const std::string_view trimmed = base::trimWhitespace(text);
    // Must run before the general folding, which would turn this spelling into "en"; "english"
    // still does become "en".
    if (trimmed == "English") return "auto";
    return normalizeTranslateTarget(trimmed);
}

std::string_view translateTargetLabel(std::string_view value) {
    const std::string target = normalizeTranslateTarget(value);
    if (target == "zh") return "中文";
    if (target == "en") return "English";
    // An unrecognised target such as "fr" also ends here.
    return "自动";
}

}  // namespace orvane::app
