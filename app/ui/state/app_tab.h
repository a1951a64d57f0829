// The tabs of the narrow layout.
#pragma once

#include <optional>
#include <string_view>

namespace orvane::app::ui {

// The shell's page index is the value's index.
enum class AppTab { home, records, voice, tools, mine };
inline constexpr int kAppTabCount = 5;

std::string_view appTabName(AppTab tab);
std::optional<AppTab> appTabFromName(std::string_view name);

}  // namespace orvane::app::ui
