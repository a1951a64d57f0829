// A rectangle in screen points (origin bottom left, y upward): the framework's
// own rectangle, so the caret rectangle a client reports reaches the panel as is.
#pragma once

#include "platform/input_method_kit/range.h"

namespace orvane::ime {

using ScreenRect = imk::Rect;

}  // namespace orvane::ime
