// Names of the keyboard languages.
#include "app/ui/state/keyboard_language.h"

#include "app/ui/state/enum_names.h"

namespace orvane::app::ui {
namespace {

constexpr std::array<std::string_view, kKeyboardLanguageCount> kNames = {"chinese", "english"};

}  // namespace

std::string_view keyboardLanguageName(KeyboardLanguage language) { return enumName(kNames, language); }

std::optional<KeyboardLanguage> keyboardLanguageFromName(std::string_view name) {
    return enumFromName<KeyboardLanguage>(kNames, name);
}

}  // namespace orvane::app::ui
