// Calling a callback record's member only when the controller bound it: QML
// may ask for an action the current record leaves empty.
#pragma once

#include <utility>

namespace orvane::app::ui {

template <typename Callback, typename... Args>
void callIfBound(const Callback& callback, Args&&... args) {
    if (callback) callback(std::forward<Args>(args)...);
}

}  // namespace orvane::app::ui
