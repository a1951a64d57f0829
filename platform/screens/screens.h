// The screens as the input method places its windows on them: frames in
// points, origin at the bottom left of the first (primary) screen, y upward.
#pragma once

#include <optional>
#include <vector>

#include "platform/input_method_kit/range.h"

namespace orvane::screens {

using Rect = imk::Rect;

struct Screen {
    Rect frame;
    Rect visibleFrame;  // the frame without the menu bar and the dock

    friend bool operator==(const Screen&, const Screen&) = default;
};

// Thread use: main thread only.
class Screens {
public:
    virtual ~Screens() = default;
    // Every screen; the first is the primary one, whose bottom left is (0, 0).
    virtual std::vector<Screen> screens() const = 0;
    // The screen with the keyboard focus; none without screens.
    virtual std::optional<Screen> mainScreen() const = 0;
};

// Whether `point` lies in `rect` (the left and bottom edges in, the others out).
bool containsPoint(const Rect& rect, double x, double y);
// Whether two rectangles share some area.
bool intersects(const Rect& a, const Rect& b);
// `rect` with every side moved outward by `dx` and `dy` (inward when negative).
Rect insetBy(const Rect& rect, double dx, double dy);

// The one conversion to the windowing system's top-left, y-down coordinates:
// y_down = primaryHeight - y - height.
Rect toTopLeftOrigin(const Rect& rect, double primaryHeight);
// And back, for rectangles the windowing system reports.
Rect fromTopLeftOrigin(const Rect& rect, double primaryHeight);
// The primary screen's height (0 without screens), the height both conversions flip with.
double primaryHeight(const std::vector<Screen>& screens);

}  // namespace orvane::screens
