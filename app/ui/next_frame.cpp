// Running work after the window's next frame.
#include "app/ui/next_frame.h"

namespace orvane::app::ui {

// `afterRendering`, not `frameSwapped`: the host embeds the scene in a
// QQuickWidget, whose render-controlled window renders into the widget and
// never swaps, so `frameSwapped` would never come there. Every render loop
// and the render control emit `afterRendering` once a frame is drawn.
void afterNextFrame(QQuickWindow& window, QObject& context, std::function<void()> callback) {
    QObject::connect(&window, &QQuickWindow::afterRendering, &context, std::move(callback),
                     static_cast<Qt::ConnectionType>(Qt::AutoConnection | Qt::SingleShotConnection));
    window.update();
}

}  // namespace orvane::app::ui
