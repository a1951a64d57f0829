// Labels of recorded shortcuts.
#include "macos/Runner/shortcuts/shortcut_labels.h"

#include "macos/Runner/shortcuts/shortcut_modifiers.h"

#include <QString>

#include <array>
#include <utility>

namespace orvane::host {
namespace {

// Labels are put together from fixed tables: a modifier part built from the flags, then a key or
// button name, joined by joinedShortcutLabel(). Key names are looked up by code with a linear
// scan, and a miss falls through to the typed characters and then to the number. The functions
// share no state beyond the constant tables, so they can be called in any order.
constexpr std::array<std::pair<std::uint16_t, std::string_view>, 29> kNamedKeys = {{
    {36, "Return"}, {48, "Tab"},  {49, "Space"}, {51, "Delete"}, {53, "Esc"},  {64, "F17"}, {79, "F18"},  {80, "F19"},
    {90, "F20"},    {96, "F5"},   {97, "F6"},    {98, "F7"},     {99, "F3"},   {100, "F8"}, {101, "F9"},  {103, "F11"},
    {105, "F13"},   {106, "F16"}, {107, "F14"},  {109, "F10"},   {111, "F12"}, {113, "F15"}, {118, "F4"}, {120, "F2"},
    {122, "F1"},    {123, "←"},   {124, "→"},    {125, "↓"},     {126, "↑"},
}};

// These are the same nine codes that modifierFlag() maps, so each named key has a flag for
// modifierKeyShortcutLabel() to strip.
constexpr std::array<std::pair<std::uint16_t, std::string_view>, 9> kModifierKeyNames = {{
    {54, "右 Command"}, {55, "左 Command"}, {56, "左 Shift"}, {58, "左 Option"}, {59, "左 Ctrl"},
    {60, "右 Shift"},   {61, "右 Option"},  {62, "右 Ctrl"},  {63, "Fn"},
}};

template <std::size_t N>
std::optional<std::string_view> nameOf(const std::array<std::pair<std::uint16_t, std::string_view>, N>& table,
                                       std::uint16_t keyCode) {
    for (const auto& [code, name] : table) {
        if (code == keyCode) return name;
    }
    return std::nullopt;
}

}  // namespace

std::string modifierLabel(std::uint64_t flags) {
    constexpr std::array<std::pair<std::uint64_t, std::string_view>, 5> kNames = {{
        {kControlFlag, "Ctrl"}, {kOptionFlag, "Option"}, {kShiftFlag, "Shift"}, {kCommandFlag, "Command"},
        {kFunctionFlag, "Fn"},
    }};
    std::string label;
    for (const auto& [flag, name] : kNames) {
        if ((flags & flag) == 0) continue;
        // The label is empty only before the first name, so no separator leads or trails.
        if (!label.empty()) label += " + ";
        label += name;
    }
    return label;
}

std::string joinedShortcutLabel(std::string_view modifiers, std::string_view key) {
    if (modifiers.empty()) return std::string(key);
    return std::string(modifiers) + " + " + std::string(key);
}

std::string keyLabel(std::uint16_t keyCode, std::u16string_view characters) {
    if (const auto name = nameOf(kNamedKeys, keyCode)) return std::string(*name);
    // Trimming turns a lone space or line break into nothing, so such a key gets its number: code
    // 76 with a line break gives "Key 76", while code 0 with "a" gives "A".
    const QString shown = QString::fromStdU16String(std::u16string(characters)).trimmed().toUpper();
    if (!shown.isEmpty()) return shown.toStdString();
    return "Key " + std::to_string(keyCode);
}

std::string modifierKeyShortcutLabel(std::uint16_t keyCode, std::uint64_t flags) {
    const auto name = nameOf(kModifierKeyNames, keyCode);
    const std::string key = name ? std::string(*name) : keyLabel(keyCode, u"");
    // The key's own flag is removed so it is not named twice. Code 61 with the Control and Option
    // flags leaves Control and gives "Ctrl + 右 Option". A key without a flag removes nothing.
    const std::uint64_t others = flags & ~modifierFlag(keyCode).value_or(0);
    return joinedShortcutLabel(modifierLabel(others), key);
}

std::string shortcutLabel(std::int64_t mouseButton, std::uint64_t flags) {
    std::string button;
    switch (mouseButton) {
    case 0:
        button = "鼠标左键";
        break;
    case 1:
        button = "鼠标右键";
        break;
    case 2:
        button = "鼠标中键";
        break;
    default:
        // Buttons count from 0 but are shown from 1, so button 3 reads "鼠标键 4".
        button = "鼠标键 " + std::to_string(mouseButton + 1);
    }
    return joinedShortcutLabel(modifierLabel(flags), button);
}

}  // namespace orvane::host
