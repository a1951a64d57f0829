// The in-app keyboard's input language.
#pragma once

#include <optional>
#include <string_view>

namespace orvane::app::ui {

// Declares the input languages and their name conversions; declaration order fixes the indexes,
// chinese 0 and english 1.
enum class KeyboardLanguage { chinese, english };
inline constexpr int kKeyboardLanguageCount = 2;

std::string_view keyboardLanguageName(KeyboardLanguage language);
std::optional<KeyboardLanguage> keyboardLanguageFromName(std::string_view name);

}  // namespace orvane::app::ui
