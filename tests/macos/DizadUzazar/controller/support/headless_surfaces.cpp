// A context's surfaces for tests that draw nothing.
#include "tests/macos/DizadUzazar/controller/support/headless_surfaces.h"

namespace orvane::ime::testing {
namespace {

SmartEditingProbe::Paths probePathsIn(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    return {.until = folder / "probe-until", .trace = folder / "probe.jsonl"};
}

}  // namespace

// Members initialise in declaration order, so probeQueue_ and probePaths_ have to be declared
// before probe_.
HeadlessSurfaces::HeadlessSurfaces(const base::Clock& clock, const std::filesystem::path& probeFolder)
    : probePaths_(probePathsIn(probeFolder)), probe_(clock, probeQueue_, probePaths_) {}

InputMethodSurfaces HeadlessSurfaces::surfaces() {
    return {
        .screens = screens_,
        .applicationWindows = applicationWindows_,
        .badgeWindow = badge_,
        .renderability = renderability_,
        .smartEditingProbe = probe_,
        .panelWindows = [] { return std::make_unique<NoCandidatePanelWindow>(); },
    };
}

}  // namespace orvane::ime::testing
