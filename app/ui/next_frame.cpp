// Running work after the window's next frame.
#include "app/ui/next_frame.h"

namespace orvane::app::ui {

void afterNextFrame(QQuickWindow& window, QObject& context, std::function<void()> callback) {
    QObject::connect(&window, &QQuickWindow::frameSwapped, &context, std::move(callback),
                     static_cast<Qt::ConnectionType>(Qt::AutoConnection | Qt::SingleShotConnection));
    window.update();
}

}  // namespace orvane::app::ui
