// The QML theme singleton over the two palettes.
#include "app/ui/theme/theme.h"

#include "app/ui/theme/font_setup.h"

#include <QGuiApplication>
#include <QPalette>
#include <QQmlComponent>
#include <QQmlEngine>

#include <memory>
#include <stdexcept>

namespace orvane::app::ui {

// Keeps the shown palette in step with the chosen mode and the platform. A mode change and an
// application palette change both lead to updateBrightness, which picks the new target and
// restarts the animation; its steps reach showBlend, which stores the mixed palette and announces
// it.
ThemeMode toThemeMode(Theme::Mode mode) {
    switch (mode) {
    case Theme::Mode::Light: return ThemeMode::light;
    case Theme::Mode::Dark: return ThemeMode::dark;
    case Theme::Mode::System: break;
    }
    return ThemeMode::system;
}

Theme::Mode toQmlMode(ThemeMode mode) {
    switch (mode) {
    case ThemeMode::light: return Theme::Mode::Light;
    case ThemeMode::dark: return Theme::Mode::Dark;
    case ThemeMode::system: break;
    }
    return Theme::Mode::System;
}

// Starts settled: all three palettes are equal, so nothing blends at startup. brightness_ must be
// initialised first, since from_ is built from it.
Theme::Theme(QObject* parent)
    : QObject(parent),
      brightness_(brightnessFor(ThemeMode::system, platformBrightness())),
      from_(paletteFor(brightness_)),
      target_(from_),
      shown_(from_) {
    transition_.setDuration(kTransitionMs);
    transition_.setStartValue(0.0);
    transition_.setEndValue(1.0);
    connect(&transition_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { showBlend(value.toDouble()); });
    if (qGuiApp != nullptr) qGuiApp->installEventFilter(this);
}

// The QML engine takes ownership of the returned object, so it has no parent.
Theme* Theme::create(QQmlEngine*, QJSEngine*) { return new Theme(); }

// Reading the singleton through QML imports the module first, which
// registers its types with the engine.
Theme& Theme::of(QQmlEngine& engine) {
    QQmlComponent reader(&engine);
    reader.setData("import QtQml\nimport Orvane.Ui\nQtObject { readonly property QtObject theme: Theme }\n",
                   QUrl(QStringLiteral("qrc:/orvane/theme-reader.qml")));
    const std::unique_ptr<QObject> object(reader.create());
    // The reader object may go at the end of this function; the singleton belongs to the engine
    // and outlives it.
    auto* theme = object ? qobject_cast<Theme*>(object->property("theme").value<QObject*>()) : nullptr;
    if (theme == nullptr) throw std::runtime_error("no Theme singleton: " + reader.errorString().toStdString());
    return *theme;
}

void Theme::setMode(Mode mode) {
    if (mode == mode_) return;
    // Stored before updateBrightness, which reads it.
    mode_ = mode;
    emit modeChanged();
    updateBrightness();
}

void Theme::setModeFromSetting(const QString& setting) { setMode(toQmlMode(themeModeFromSetting(setting))); }

QString Theme::fontFamily() const { return QString::fromLatin1(kTextFontFamily); }

bool Theme::eventFilter(QObject* watched, QEvent* event) {
    if (watched == qGuiApp && event->type() == QEvent::ApplicationPaletteChange) updateBrightness();
    // False lets the event travel on to the application.
    return false;
}

Brightness Theme::platformBrightness() {
    if (qGuiApp == nullptr) return Brightness::light;
    // Lightness runs from 0 to 255, so a white window (255) counts as light.
    return QGuiApplication::palette().color(QPalette::Window).lightness() < 128 ? Brightness::dark
                                                                                : Brightness::light;
}

// A change mid-blend starts the next blend from what is shown, so nothing jumps.
void Theme::updateBrightness() {
    const Brightness next = brightnessFor(toThemeMode(mode_), platformBrightness());
    // Going from System to Dark on a dark platform ends here, without a blend.
    if (next == brightness_) return;
    brightness_ = next;
    from_ = shown_;
    target_ = paletteFor(next);
    emit brightnessChanged();
    // start() does nothing on a running animation, so a blend under way must be stopped first.
    transition_.stop();
    transition_.start();
}

void Theme::showBlend(double t) {
    // The last step copies target_ itself, so rounding in the mix leaves no difference.
    shown_ = t >= 1.0 ? target_ : blendPalettes(from_, target_, t);
    emit coloursChanged();
}

}  // namespace orvane::app::ui
