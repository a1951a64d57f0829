// The input schemes: full pinyin and three double-pinyin layouts.
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "platform/prefs/preference_store.h"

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

// The key the scheme is stored under in the input method's preference domain.
inline constexpr std::string_view kInputSchemeKey = "pinyin.input_scheme.v1";

// The stored scheme: synchronises the domain (so another process's write is
// seen), then only one of the four texts names a scheme; anything else is full
// pinyin.
PinyinInputScheme loadPinyinInputScheme(prefs::PreferenceStore& store, std::string_view domain);

// Stores the scheme's text and synchronises the domain; the result is not
// looked at (a failed write shows as the old value at the next load).
void savePinyinInputScheme(PinyinInputScheme scheme, prefs::PreferenceStore& store, std::string_view domain);

}  // namespace orvane::ime
