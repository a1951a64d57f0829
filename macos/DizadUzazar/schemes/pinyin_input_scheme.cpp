// The schemes' stored texts.
#include "macos/DizadUzazar/schemes/pinyin_input_scheme.h"

namespace orvane::ime {

// Turns a scheme into its stored text and back, and keeps the chosen scheme in the preference
// store. Reading back compares the given text with the one rawValue yields for each listed scheme,
// so the two directions cannot drift apart for a scheme in that list. Loading falls back to full
// pinyin when nothing usable is stored.
std::string_view rawValue(PinyinInputScheme scheme) {
    switch (scheme) {
        case PinyinInputScheme::fullPinyin: return "full_pinyin";
        case PinyinInputScheme::flypy: return "double_pinyin_flypy";
        case PinyinInputScheme::natural: return "double_pinyin_natural";
        case PinyinInputScheme::microsoft: return "double_pinyin_microsoft";
    }
    // Reached only by a value outside the four enumerators.
    return "full_pinyin";
}

std::optional<PinyinInputScheme> pinyinInputSchemeFromRawValue(std::string_view text) {
    for (const PinyinInputScheme scheme : kAllPinyinInputSchemes) {
        if (rawValue(scheme) == text) return scheme;
    }
    return std::nullopt;
}

bool isDoublePinyin(PinyinInputScheme scheme) { return scheme != PinyinInputScheme::fullPinyin; }

PinyinInputScheme loadPinyinInputScheme(prefs::PreferenceStore& store, std::string_view domain) {
    (void)store.synchronize(domain);
    const std::optional<std::string> stored = store.text(domain, kInputSchemeKey);
    if (!stored) return PinyinInputScheme::fullPinyin;
    return pinyinInputSchemeFromRawValue(*stored).value_or(PinyinInputScheme::fullPinyin);
}

void savePinyinInputScheme(PinyinInputScheme scheme, prefs::PreferenceStore& store, std::string_view domain) {
    (void)store.setValue(domain, kInputSchemeKey, prefs::Value(rawValue(scheme)));
    (void)store.synchronize(domain);
}

}  // namespace orvane::ime
