// Names of the keyboard languages.
#include "app/ui/state/keyboard_language.h"

#include "app/ui/state/enum_names.h"

namespace orvane::app::ui {
namespace {

// Holds the language texts for lookup in both directions; their order must match the enumeration,
// because a text's position is its value: "english" at 1 is KeyboardLanguage::english.
constexpr std::array<std::string_view, kKeyboardLanguageCount> kKeyboardLanguageNames = {"chinese", "english"};

}  // namespace

std::string_view keyboardLanguageName(KeyboardLanguage language) { return enumName(kKeyboardLanguageNames, language); }

std::optional<KeyboardLanguage> keyboardLanguageFromName(std::string_view name) {
    return enumFromName<KeyboardLanguage>(kKeyboardLanguageNames, name);
}

}  // namespace orvane::app::ui
