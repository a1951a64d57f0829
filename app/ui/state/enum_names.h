// Names of the view enumerations, which views and stores exchange as texts.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace orvane::app::ui {

// `names` lists the values' names in declaration order.
template <typename Enum, std::size_t N>
constexpr std::string_view enumName(const std::array<std::string_view, N>& names, Enum value) {
    return names.at(static_cast<std::size_t>(value));
}

// The value of exactly this name; none for any other text (letter case counts).
template <typename Enum, std::size_t N>
constexpr std::optional<Enum> enumFromName(const std::array<std::string_view, N>& names, std::string_view name) {
    for (std::size_t index = 0; index < N; ++index) {
        if (names[index] == name) return static_cast<Enum>(index);
    }
    return std::nullopt;
}

}  // namespace orvane::app::ui
