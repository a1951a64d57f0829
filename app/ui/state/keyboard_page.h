// The pages inside the in-app letter keyboard.
#pragma once

#include <optional>
#include <string_view>

namespace orvane::app::ui {

enum class KeyboardPage { letters, numbers, symbols, phrases };
inline constexpr int kKeyboardPageCount = 4;

std::string_view keyboardPageName(KeyboardPage page);
std::optional<KeyboardPage> keyboardPageFromName(std::string_view name);

}  // namespace orvane::app::ui
