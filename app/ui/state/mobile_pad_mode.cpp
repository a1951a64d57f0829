// Names of the pads.
#include "app/ui/state/mobile_pad_mode.h"

#include "app/ui/state/enum_names.h"

namespace orvane::app::ui {
namespace {

// Holds the pad texts for lookup in both directions; the order must match MobilePadMode, as
// position and value are the same number: "wubi" at 3 is MobilePadMode::wubi.
constexpr std::array<std::string_view, kMobilePadModeCount> kMobilePadModeNames = {"voice",  "full",   "nineGrid",
                                                                      "wubi",   "number", "symbol"};

}  // namespace

std::string_view mobilePadModeName(MobilePadMode mode) { return enumName(kMobilePadModeNames, mode); }

std::optional<MobilePadMode> mobilePadModeFromName(std::string_view name) {
    return enumFromName<MobilePadMode>(kMobilePadModeNames, name);
}

}  // namespace orvane::app::ui
