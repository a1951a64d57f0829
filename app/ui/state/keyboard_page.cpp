// Names of the keyboard pages.
#include "app/ui/state/keyboard_page.h"

#include "app/ui/state/enum_names.h"

namespace orvane::app::ui {
namespace {

// Holds the page texts for lookup in both directions; a text's position is the page's value, so
// "symbols" at 2 must stay level with KeyboardPage::symbols.
constexpr std::array<std::string_view, kKeyboardPageCount> kKeyboardPageNames = {"letters", "numbers", "symbols", "phrases"};

}  // namespace

std::string_view keyboardPageName(KeyboardPage page) { return enumName(kKeyboardPageNames, page); }

std::optional<KeyboardPage> keyboardPageFromName(std::string_view name) {
    return enumFromName<KeyboardPage>(kKeyboardPageNames, name);
}

}  // namespace orvane::app::ui
