// The input menu a controller offers for its input source.
#pragma once

#include <string>
#include <vector>

namespace orvane::imk {

// The controller's menu actions (the framework's selectors).
enum class MenuAction {
    useFullPinyin,
    useFlypy,
    useNaturalDoublePinyin,
    useMicrosoftDoublePinyin,
    toggleInputLanguageFromMenu,
    toggleChinesePunctuationFromMenu,
    clearPinyinLearning,
    openOrvaneSettings,
};

enum class MenuItemState { none, off, on };

struct MenuItem {
    enum class Kind { item, separator };
    Kind kind = Kind::item;
    std::string title;  // UTF-8; empty for a separator
    MenuAction action = MenuAction::useFullPinyin;  // unused for a separator
    MenuItemState state = MenuItemState::none;

    static MenuItem separator() { return MenuItem{.kind = Kind::separator}; }
    friend bool operator==(const MenuItem&, const MenuItem&) = default;
};

struct Menu {
    std::string title;
    std::vector<MenuItem> items;

    friend bool operator==(const Menu&, const Menu&) = default;
};

}  // namespace orvane::imk
