// The schemes' stored texts.
#include "macos/DizadUzazar/schemes/pinyin_input_scheme.h"

namespace orvane::ime {

std::string_view rawValue(PinyinInputScheme scheme) {
    switch (scheme) {
        case PinyinInputScheme::fullPinyin: return "full_pinyin";
        case PinyinInputScheme::flypy: return "double_pinyin_flypy";
        case PinyinInputScheme::natural: return "double_pinyin_natural";
        case PinyinInputScheme::microsoft: return "double_pinyin_microsoft";
    }
    return "full_pinyin";
}

std::optional<PinyinInputScheme> pinyinInputSchemeFromRawValue(std::string_view text) {
    for (const PinyinInputScheme scheme : kAllPinyinInputSchemes) {
        if (rawValue(scheme) == text) return scheme;
    }
    return std::nullopt;
}

bool isDoublePinyin(PinyinInputScheme scheme) { return scheme != PinyinInputScheme::fullPinyin; }

PinyinInputScheme loadPinyinInputScheme() { return PinyinInputScheme::fullPinyin; }

}  // namespace orvane::ime
