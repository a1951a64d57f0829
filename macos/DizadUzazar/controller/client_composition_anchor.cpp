// Finding the caret: each probed rectangle must be usable and, for the
// special client, lie well inside its front window.
#include "macos/DizadUzazar/controller/client_composition_anchor.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace orvane::ime {
namespace {

// Finds the caret rectangle by asking the client for the line rectangle at a short list of
// character indexes and taking the first acceptable answer, with the mouse position as the last
// resort. anchorRect drives this. For a windowChecked client it first looks up the front window,
// and that host rectangle then narrows both which answers are accepted and where the fallback may
// stand. Rectangles here are y-up, so the larger y is the top edge.
double maxX(const ScreenRect& rect) { return rect.x + rect.width; }
double maxY(const ScreenRect& rect) { return rect.y + rect.height; }

// Without a host every rectangle fits; with one it must start 4 inside its
// left edge, end 28 below its top (the title bar) and meet its inner area.
bool fitsHost(const ScreenRect& rect, const std::optional<ScreenRect>& host) {
    // Also reached for a windowChecked client whose window was not found; then only the usable
    // test decides.
    if (!host) return true;
    // For a host at x 100, y 200, sized 800 by 600, the top is 800: the rectangle must start at x
    // 104 or further right and end below y 772.
    return rect.x >= host->x + 4 && maxY(rect) < maxY(*host) - 28 &&
           screens::intersects(rect, screens::insetBy(*host, 2, 2));
}

// Towards zero, and 0 for what no integer holds.
std::int64_t truncated(double value) {
    // The bound lies just under 2^63, about 9.22e18; casting a double beyond the integer's range
    // is undefined behaviour.
    if (!std::isfinite(value) || std::fabs(value) >= 9.2e18) return 0;
    return static_cast<std::int64_t>(value);
}

std::string rangeText(imk::Range range) {
    return std::to_string(range.location) + ":" + std::to_string(range.length);
}

}  // namespace

ClientCompositionAnchor::ClientCompositionAnchor(const screens::Screens& screens,
                                                 const workspace::ApplicationWindows& applicationWindows,
                                                 const events::SystemInputState& systemInput,
                                                 InputMethodDiagnostics& diagnostics)
    : screens_(screens), applicationWindows_(applicationWindows), systemInput_(systemInput), diagnostics_(diagnostics) {}

std::vector<ScreenRect> ClientCompositionAnchor::screenFrames() const {
    std::vector<ScreenRect> frames;
    for (const screens::Screen& screen : screens_.screens()) frames.push_back(screen.frame);
    return frames;
}

std::vector<std::int64_t> ClientCompositionAnchor::probeIndexes(imk::Range selected, imk::Range marked,
                                                                std::int64_t bufferUnits) {
    std::vector<std::int64_t> indexes;
    const auto append = [&indexes](std::int64_t index) {
        if (index == imk::kNotFound || index < 0) return;
        if (std::find(indexes.begin(), indexes.end(), index) == indexes.end()) indexes.push_back(index);
    };
    // With the selection at 5:0, marked text at 3:2 and 2 buffer units, the appends give 5, 4, 4,
    // 3, 1, 0, kept as 5, 4, 3, 1, 0. A selection at 0 yields -1 for its predecessor, which append
    // drops.
    if (selected.location != imk::kNotFound) {
        append(selected.location);
        append(selected.location - 1);
    }
    if (marked.location != imk::kNotFound) {
        append(marked.location + std::max<std::int64_t>(marked.length - 1, 0));
        append(marked.location);
    }
    append(std::max<std::int64_t>(bufferUnits - 1, 0));
    append(0);
    return indexes;
}

std::optional<ScreenRect> ClientCompositionAnchor::hostWindowFrame(imk::TextInputClient& client) const {
    const std::optional<std::string> bundle = client.bundleIdentifier();
    const auto processId = applicationWindows_.runningApplicationProcessId(bundle.value_or("unknown"));
    if (!processId) return std::nullopt;
    const auto windows = applicationWindows_.onScreenWindows();
    const std::vector<screens::Screen> allScreens = screens_.screens();
    // The empty check also protects the front() call below.
    if (!windows || allScreens.empty()) return std::nullopt;
    // The first match is returned, so getting the frontmost window depends on the list running
    // from front to back.
    for (const workspace::WindowInfo& window : *windows) {
        if (!window.ownerProcessId || !window.layer || !window.bounds) continue;
        if (*window.ownerProcessId != *processId || *window.layer != 0) continue;
        if (window.bounds->width > 100 && window.bounds->height > 100) {
            // The bounds count y downwards from the top of the first screen, so that screen's top
            // edge is needed to turn them y-up.
            return screens::fromTopLeftOrigin(*window.bounds, maxY(allScreens.front().frame));
        }
    }
    return std::nullopt;
}

ScreenRect ClientCompositionAnchor::anchorRect(imk::TextInputClient& client, const AnchorRequest& request) {
    const std::vector<ScreenRect> frames = screenFrames();
    const auto usable = [&frames](const ScreenRect& rect) { return isUsableCompositionRect(rect, frames); };
    std::optional<ScreenRect> host;
    if (request.client == ClientKind::windowChecked) {
        host = hostWindowFrame(client);
        // This early question is not traced. If its answer is refused, index 0 is still in the
        // probe list and is traced when the loop reaches it.
        const ScreenRect first = client.attributesForCharacterIndex(0).lineHeightRectangle;
        if (usable(first) && fitsHost(first, host)) return first;
    }
    const imk::Range selected = client.selectedRange();
    const imk::Range marked = client.markedRange();
    for (const std::int64_t index : probeIndexes(selected, marked, request.bufferUnits)) {
        const ScreenRect rect = client.attributesForCharacterIndex(index).lineHeightRectangle;
        // Every answer is traced before it is judged, so a bad client shows what it said.
        diagnostics_.record([&] {
            return "composition-anchor index=" + std::to_string(index) + " selected=" + rangeText(selected) +
                   " marked=" + rangeText(marked) + " rect=" + std::to_string(truncated(rect.x)) + "," +
                   std::to_string(truncated(rect.y));
        });
        if (usable(rect) && fitsHost(rect, host)) return rect;
    }
    diagnostics_.record([&] {
        return "composition-anchor fallback=mouse selected=" + rangeText(selected) + " marked=" + rangeText(marked);
    });
    return mouseFallback(host);
}

ScreenRect ClientCompositionAnchor::mouseFallback(const std::optional<ScreenRect>& host) const {
    const events::ScreenPoint mouse = systemInput_.mouseLocation();
    if (!host) return {mouse.x, mouse.y, 16, 20};
    // The host is shrunk by 20 at each side and 40 at top and bottom. For the host at 100, 200
    // sized 800 by 600, the mouse must lie around x 120 to 880 and y 240 to 760; otherwise the
    // fixed spot below is used, here x 500, y 300.
    if (screens::containsPoint(screens::insetBy(*host, 20, 40), mouse.x, mouse.y)) return {mouse.x, mouse.y, 1, 20};
    return {host->x + host->width / 2, host->y + 100, 1, 20};
}

}  // namespace orvane::ime
