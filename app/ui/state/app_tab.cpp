// Names of the tabs.
#include "app/ui/state/app_tab.h"

#include "app/ui/state/enum_names.h"

namespace orvane::app::ui {
namespace {

constexpr std::array<std::string_view, kAppTabCount> kNames = {"home", "records", "voice", "tools", "mine"};

}  // namespace

std::string_view appTabName(AppTab tab) { return enumName(kNames, tab); }

std::optional<AppTab> appTabFromName(std::string_view name) { return enumFromName<AppTab>(kNames, name); }

}  // namespace orvane::app::ui
