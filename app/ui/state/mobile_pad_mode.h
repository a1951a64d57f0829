// The in-app keyboard's pads.
#pragma once

#include <optional>
#include <string_view>

namespace orvane::app::ui {

// Voice pad, full letter keyboard, nine-key pinyin, five-stroke short codes,
// numbers, symbols. The order is the value's index.
enum class MobilePadMode { voice, full, nineGrid, wubi, number, symbol };
inline constexpr int kMobilePadModeCount = 6;

std::string_view mobilePadModeName(MobilePadMode mode);
std::optional<MobilePadMode> mobilePadModeFromName(std::string_view name);

}  // namespace orvane::app::ui
