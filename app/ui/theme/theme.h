// The theme every view reads: the current palette, blended over 200 ms when
// the mode or the platform's brightness changes, and the text font.
#pragma once

#include "app/ui/theme/theme_palette.h"

#include <QColor>
#include <QObject>
#include <QVariantAnimation>
#include <QtQml/qqmlregistration.h>

// Offers the theme to QML as properties of one object and to C++ through the same getters. The
// colour roles are read from shown_, which the animation rewrites step by step between from_ and
// target_, and they share one notify signal, so each step refreshes their bindings together. mode_
// holds the choice made, while brightness_ holds what that choice currently comes to and decides
// target_.
class QQmlEngine;
class QJSEngine;

namespace orvane::app::ui {

// One per QML engine (a QML singleton). "System" follows the application
// palette's window colour, re-read whenever the application palette changes
// (Qt 6.4 has no colour-scheme API); tests set that palette.
//
// Thread use: the GUI thread.
class Theme : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(Mode mode READ mode WRITE setMode NOTIFY modeChanged)
    Q_PROPERTY(bool dark READ isDark NOTIFY brightnessChanged)
    Q_PROPERTY(QString fontFamily READ fontFamily CONSTANT)
    Q_PROPERTY(QColor primary READ primary NOTIFY coloursChanged)
    Q_PROPERTY(QColor secondary READ secondary NOTIFY coloursChanged)
    Q_PROPERTY(QColor onPrimary READ onPrimary NOTIFY coloursChanged)
    Q_PROPERTY(QColor primaryContainer READ primaryContainer NOTIFY coloursChanged)
    Q_PROPERTY(QColor primaryTint READ primaryTint NOTIFY coloursChanged)
    Q_PROPERTY(QColor surface READ surface NOTIFY coloursChanged)
    Q_PROPERTY(QColor card READ card NOTIFY coloursChanged)
    Q_PROPERTY(QColor text READ text NOTIFY coloursChanged)
    Q_PROPERTY(QColor mutedText READ mutedText NOTIFY coloursChanged)
    Q_PROPERTY(QColor secondaryText READ secondaryText NOTIFY coloursChanged)
    Q_PROPERTY(QColor placeholderText READ placeholderText NOTIFY coloursChanged)
    Q_PROPERTY(QColor pageBackground READ pageBackground NOTIFY coloursChanged)
    Q_PROPERTY(QColor border READ border NOTIFY coloursChanged)
    Q_PROPERTY(QColor outline READ outline NOTIFY coloursChanged)
    Q_PROPERTY(QColor outlineStrong READ outlineStrong NOTIFY coloursChanged)
    Q_PROPERTY(QColor divider READ divider NOTIFY coloursChanged)
    Q_PROPERTY(QColor controlFill READ controlFill NOTIFY coloursChanged)
    Q_PROPERTY(QColor uncheckedMark READ uncheckedMark NOTIFY coloursChanged)
    Q_PROPERTY(QColor danger READ danger NOTIFY coloursChanged)
    Q_PROPERTY(QColor dangerContainer READ dangerContainer NOTIFY coloursChanged)
    Q_PROPERTY(QColor error READ error NOTIFY coloursChanged)
    Q_PROPERTY(QColor success READ success NOTIFY coloursChanged)
    Q_PROPERTY(QColor successContainer READ successContainer NOTIFY coloursChanged)
    Q_PROPERTY(QColor onSuccessContainer READ onSuccessContainer NOTIFY coloursChanged)
    Q_PROPERTY(QColor warning READ warning NOTIFY coloursChanged)
    Q_PROPERTY(QColor barrier READ barrier NOTIFY coloursChanged)
    Q_PROPERTY(QColor toastBackground READ toastBackground NOTIFY coloursChanged)
    // Whole palettes, for the views that keep one look in both modes.
    Q_PROPERTY(orvane::app::ui::ThemePalette lightPalette READ fixedLightPalette CONSTANT)
    Q_PROPERTY(orvane::app::ui::ThemePalette darkPalette READ fixedDarkPalette CONSTANT)
    Q_PROPERTY(QColor brandGradientTop READ brandGradientTop CONSTANT)
    Q_PROPERTY(QColor brandGradientBottom READ brandGradientBottom CONSTANT)

public:
    // Q_ENUM lets QML use these values by name; toThemeMode and toQmlMode translate to and from
    // the ThemeMode that the palette functions take.
    enum class Mode { System, Light, Dark };
    Q_ENUM(Mode)

    static constexpr int kTransitionMs = 200;

    // Can be built without an application object: the platform then counts as light and no palette
    // changes are watched.
    explicit Theme(QObject* parent = nullptr);
    static Theme* create(QQmlEngine* engine, QJSEngine* scriptEngine);
    // The engine's instance, made on first use; throws std::runtime_error
    // when the module cannot be imported.
    static Theme& of(QQmlEngine& engine);

    Mode mode() const { return mode_; }
    // Setting the current mode again emits nothing.
    void setMode(Mode mode);
    // The appearance setting text ("dark", " Light ", "system", ...).
    void setModeFromSetting(const QString& setting);

    // Flips as soon as a change begins, while the colours take the length of the transition to
    // follow.
    bool isDark() const { return brightness_ == Brightness::dark; }
    QString fontFamily() const;
    // Where the current blend ends: the palette of the current brightness.
    const ThemePalette& targetPalette() const { return target_; }
    // During a blend this matches neither the light nor the dark palette; code that needs the
    // final colours reads targetPalette().
    const ThemePalette& palette() const { return shown_; }

    // This getter and those down to toastBackground return the blended colour of the moment.
    // Halfway from light to dark, primary lies between 4B7CFF and 5B9CFF, at 538CFF.
    QColor primary() const { return shown_.primary; }
    QColor secondary() const { return shown_.secondary; }
    QColor onPrimary() const { return shown_.onPrimary; }
    QColor primaryContainer() const { return shown_.primaryContainer; }
    QColor primaryTint() const { return shown_.primaryTint; }
    QColor surface() const { return shown_.surface; }
    QColor card() const { return shown_.card; }
    QColor text() const { return shown_.text; }
    QColor mutedText() const { return shown_.mutedText; }
    QColor secondaryText() const { return shown_.secondaryText; }
    QColor placeholderText() const { return shown_.placeholderText; }
    QColor pageBackground() const { return shown_.pageBackground; }
    QColor border() const { return shown_.border; }
    QColor outline() const { return shown_.outline; }
    QColor outlineStrong() const { return shown_.outlineStrong; }
    QColor divider() const { return shown_.divider; }
    QColor controlFill() const { return shown_.controlFill; }
    QColor uncheckedMark() const { return shown_.uncheckedMark; }
    QColor danger() const { return shown_.danger; }
    QColor dangerContainer() const { return shown_.dangerContainer; }
    QColor error() const { return shown_.error; }
    QColor success() const { return shown_.success; }
    QColor successContainer() const { return shown_.successContainer; }
    QColor onSuccessContainer() const { return shown_.onSuccessContainer; }
    QColor warning() const { return shown_.warning; }
    QColor barrier() const { return shown_.barrier; }
    QColor toastBackground() const { return shown_.toastBackground; }
    // Builds the palette afresh at each call and ignores mode and blend, which is why the property
    // can be CONSTANT.
    static ThemePalette fixedLightPalette() { return lightPalette(); }
    static ThemePalette fixedDarkPalette() { return darkPalette(); }
    static QColor brandGradientTop() { return QColor::fromRgba(kBrandGradientTop); }
    static QColor brandGradientBottom() { return QColor::fromRgba(kBrandGradientBottom); }

signals:
    // Emitted before the brightness is worked out again, so a handler may still read the old
    // isDark().
    void modeChanged();
    // Emitted once the new target is set but before the blend starts, so targetPalette() is
    // already new while palette() is still old.
    void brightnessChanged();
    // Emitted for each step of the blend, so handlers should stay cheap.
    void coloursChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Judges only the application palette; the chosen mode is applied afterwards by brightnessFor.
    static Brightness platformBrightness();
    void updateBrightness();
    // Takes the animation's progress from 0 to 1 and replaces shown_ before telling the views.
    void showBlend(double t);

    // The constructor works out the first brightness with ThemeMode::system, so this default and
    // that argument must agree.
    Mode mode_ = Mode::System;
    // Must stay declared above the palettes: members are initialised in declaration order and
    // from_ depends on it.
    Brightness brightness_;
    // Where the current blend began. After an interrupted blend this is a mixture rather than one
    // of the two fixed palettes.
    ThemePalette from_;
    ThemePalette target_;
    ThemePalette shown_;
    // Declared last and so destroyed first, before the palettes its handler writes.
    QVariantAnimation transition_;
};

// These two are inverses over the three modes, so a mode converted there and back is unchanged.
ThemeMode toThemeMode(Theme::Mode mode);
Theme::Mode toQmlMode(ThemeMode mode);

}  // namespace orvane::app::ui
