// The program runs as on a desktop: the real X11 platform and scene graph
// backend, no test settings, nothing shared with the test's own environment.
#include "tests/support/product/product_program.h"

#include <stdexcept>

namespace orvane::testing {
namespace {

constexpr std::string_view kOnScreen = "on screen: ";

std::filesystem::path ownedFolder(const std::filesystem::path& path) {
    std::filesystem::create_directories(path);
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    return path;
}

ProcessOptions optionsFor(const ProductStart& start) {
    // Its own runtime folder holds its single-instance socket, so it never
    // hands its start to another instance (a user's, or a test's running at
    // the same time) and exits.
    const std::filesystem::path runtime = ownedFolder(start.home / "runtime");
    return {.command = {start.program.string()},
            .environment = environmentWith({{"HOME", start.home.string()},
                                            {"XDG_RUNTIME_DIR", runtime.string()},
                                            {"DISPLAY", start.display},
                                            {"ORVANE_SERVICE_BASE_URL", start.serviceBaseUrl},
                                            {"ORVANE_PREFERENCES_DIR", std::nullopt},
                                            {"QT_QPA_PLATFORM", std::nullopt},
                                            {"QT_QUICK_BACKEND", std::nullopt},
                                            {"QT_QUICK_CONTROLS_STYLE", std::nullopt},
                                            {"FONTCONFIG_FILE", std::nullopt},
                                            {"WAYLAND_DISPLAY", std::nullopt}})};
}

}  // namespace

ProductProgram::ProductProgram(const ProductStart& start) : process_(optionsFor(start)) {}

std::optional<ProcessClock::time_point> ProductProgram::waitForScreen(std::string_view view,
                                                                      ProcessClock::duration limit) const {
    const auto line = process_.errors().waitFor(
        [view](std::string_view text) {
            const auto at = text.rfind(kOnScreen);
            return at != std::string_view::npos && text.substr(at + kOnScreen.size()) == view;
        },
        limit);
    if (!line) return std::nullopt;
    return line->arrived;
}

}  // namespace orvane::testing
