// Screenshots of the input method's windows on a plain backdrop, so their
// translucent rounded edges show.
#pragma once

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QWidget>

#include <string>

#include "tests/support/test_environment.h"

namespace orvane::ime::testing {

enum class Theme { light, dark };

// A dark palette for the whole application while it lives.
class ThemeScope {
public:
    explicit ThemeScope(Theme theme) : previous_(QApplication::palette()) {
        if (theme == Theme::light) return;
        QPalette dark;
        dark.setColor(QPalette::Window, QColor(40, 40, 44));
        dark.setColor(QPalette::WindowText, QColor(236, 236, 240));
        dark.setColor(QPalette::PlaceholderText, QColor(160, 160, 168));
        dark.setColor(QPalette::Mid, QColor(120, 120, 128));
        QApplication::setPalette(dark);
        QApplication::sendPostedEvents();  // widgets learn of the new palette
    }
    ~ThemeScope() {
        QApplication::setPalette(previous_);
        QApplication::sendPostedEvents();
    }
    ThemeScope(const ThemeScope&) = delete;
    ThemeScope& operator=(const ThemeScope&) = delete;

private:
    QPalette previous_;
};

// Saves "<name>-light.png" or "-dark.png": the widget on a backdrop of 16
// around it.
inline void saveSurfaceScreenshot(QWidget& widget, const std::string& name, Theme theme) {
    const QImage surface = widget.grab().toImage();
    QImage canvas(surface.width() + 32, surface.height() + 32, QImage::Format_ARGB32);
    canvas.fill(theme == Theme::light ? QColor(214, 218, 224) : QColor(28, 30, 34));
    QPainter painter(&canvas);
    painter.drawImage(16, 16, surface);
    painter.end();
    orvane::testing::saveScreenshot(canvas, name + (theme == Theme::light ? "-light" : "-dark"));
}

}  // namespace orvane::ime::testing
