// "After the next drawn frame": work that must see the frame the current
// changes produce.
#pragma once

#include <QObject>
#include <QQuickWindow>

#include <functional>

namespace orvane::app::ui {

// Runs `callback` once, after `window` has drawn its next frame, requesting a
// frame (when none is pending already). Nothing runs when `context` or the
// window goes first.
void afterNextFrame(QQuickWindow& window, QObject& context, std::function<void()> callback);

}  // namespace orvane::app::ui
