// Rectangle tests and the one flip between the two coordinate systems.
#include "platform/screens/screens.h"

namespace orvane::screens {

// Does plain rectangle arithmetic without shared state, counting the right and top edges as
// outside so that a point on the border of two adjoining screens belongs to one of them.
bool containsPoint(const Rect& rect, double x, double y) {
    return x >= rect.x && x < rect.x + rect.width && y >= rect.y && y < rect.y + rect.height;
}

// The comparisons are strict, so rectangles that only touch do not intersect, as with x 0 to 10
// beside x 10 to 20.
bool intersects(const Rect& a, const Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

Rect insetBy(const Rect& rect, double dx, double dy) {
    return {rect.x + dx, rect.y + dy, rect.width - 2 * dx, rect.height - 2 * dy};
}

Rect toTopLeftOrigin(const Rect& rect, double primaryHeight) {
    return {rect.x, primaryHeight - rect.y - rect.height, rect.width, rect.height};
}

// The flip is its own inverse: with a primary height of 1000, y 100 and height 200 become y 700,
// and 1000 - 700 - 200 is 100 again.
Rect fromTopLeftOrigin(const Rect& rect, double primaryHeight) {
    return {rect.x, primaryHeight - rect.y - rect.height, rect.width, rect.height};
}

double primaryHeight(const std::vector<Screen>& screens) {
    return screens.empty() ? 0 : screens.front().frame.height;
}

}  // namespace orvane::screens
