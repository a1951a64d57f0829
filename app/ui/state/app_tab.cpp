// Names of the tabs.
#include "app/ui/state/app_tab.h"

#include "app/ui/state/enum_names.h"

namespace orvane::app::ui {
namespace {

// Gives tabs their names and finds tabs by name through one shared table, whose order must match
// AppTab: voice is at index 2 in both.
constexpr std::array<std::string_view, kAppTabCount> kAppTabNames = {"home", "records", "voice", "tools", "mine"};

}  // namespace

std::string_view appTabName(AppTab tab) { return enumName(kAppTabNames, tab); }

std::optional<AppTab> appTabFromName(std::string_view name) { return enumFromName<AppTab>(kAppTabNames, name); }

}  // namespace orvane::app::ui
