// The input schemes: full pinyin and three double-pinyin layouts.
#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace orvane::ime {

enum class PinyinInputScheme {
    fullPinyin,  // "full_pinyin"
    flypy,       // "double_pinyin_flypy"
    natural,     // "double_pinyin_natural"
    microsoft,   // "double_pinyin_microsoft"
};

inline constexpr std::array<PinyinInputScheme, 4> kAllPinyinInputSchemes = {
    PinyinInputScheme::fullPinyin, PinyinInputScheme::flypy, PinyinInputScheme::natural,
    PinyinInputScheme::microsoft};

// The stored text of a scheme.
std::string_view rawValue(PinyinInputScheme scheme);

// Exactly the four stored texts give a scheme (case matters); anything else none.
std::optional<PinyinInputScheme> pinyinInputSchemeFromRawValue(std::string_view text);

[[nodiscard]] bool isDoublePinyin(PinyinInputScheme scheme);

// The scheme the user chose. Full pinyin until the preference domain is read.
PinyinInputScheme loadPinyinInputScheme();

}  // namespace orvane::ime
