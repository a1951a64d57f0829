// The colour roles of the light and dark themes and the theme-mode setting.
//
// Roles (every view reads these, never literal colours):
//   primary, secondary        accents; buttons, selected tabs, links
//   onPrimary                 text and glyphs on primary and other strong
//                             fills (brand gradients, avatars, the toast's box)
//   primaryContainer          pale primary: icon circles, selected tab fill
//   primaryTint               paler still: the sheets' icon circles, chips and
//                             selected rows
//   surface                   dialogs, sheets, cards' base
//   card                      cards
//   text                      body and display text
//   mutedText                 secondary lines, hints
//   secondaryText             the sheets' and dialogs' blue-grey secondary
//                             lines, small headings and idle icons
//   placeholderText           placeholders and "nothing here" lines
//   pageBackground            behind every page; inset panels, tiles and fields
//   border                    thin outlines
//   outline                   the sheets' borders of cards, tiles and fields
//   outlineStrong             drag handles and outlined buttons
//   divider                   lines between rows
//   controlFill               round close buttons, hovered icon buttons
//   uncheckedMark             an empty radio circle
//   danger, dangerContainer   destructive actions and their pale backing
//   error                     a field's error and the sheets' delete glyph
//   success                   confirmations (the toast's check)
//   successContainer,         a green pill and its text
//   onSuccessContainer
//   warning                   a missing permission (amber)
//   barrier                   the dimming behind dialogs and sheets
//   toastBackground           the toast's dark box
// The table's colours (primary, secondary, surface, text, page background,
// dark card) are fixed; the rest come from the seed by derivedRoles().
//
// QML reads the shown palette through the Theme singleton's properties, and
// either palette whole as a `themePalette` value (Theme.lightPalette) where a
// view keeps one look in both modes.
#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace orvane::app::ui {

enum class ThemeMode { system, light, dark };
enum class Brightness { light, dark };

struct ThemePalette {
    Q_GADGET
    QML_VALUE_TYPE(themePalette)
    Q_PROPERTY(QColor primary MEMBER primary)
    Q_PROPERTY(QColor secondary MEMBER secondary)
    Q_PROPERTY(QColor onPrimary MEMBER onPrimary)
    Q_PROPERTY(QColor primaryContainer MEMBER primaryContainer)
    Q_PROPERTY(QColor primaryTint MEMBER primaryTint)
    Q_PROPERTY(QColor surface MEMBER surface)
    Q_PROPERTY(QColor card MEMBER card)
    Q_PROPERTY(QColor text MEMBER text)
    Q_PROPERTY(QColor mutedText MEMBER mutedText)
    Q_PROPERTY(QColor secondaryText MEMBER secondaryText)
    Q_PROPERTY(QColor placeholderText MEMBER placeholderText)
    Q_PROPERTY(QColor pageBackground MEMBER pageBackground)
    Q_PROPERTY(QColor border MEMBER border)
    Q_PROPERTY(QColor outline MEMBER outline)
    Q_PROPERTY(QColor outlineStrong MEMBER outlineStrong)
    Q_PROPERTY(QColor divider MEMBER divider)
    Q_PROPERTY(QColor controlFill MEMBER controlFill)
    Q_PROPERTY(QColor uncheckedMark MEMBER uncheckedMark)
    Q_PROPERTY(QColor danger MEMBER danger)
    Q_PROPERTY(QColor dangerContainer MEMBER dangerContainer)
    Q_PROPERTY(QColor error MEMBER error)
    Q_PROPERTY(QColor success MEMBER success)
    Q_PROPERTY(QColor successContainer MEMBER successContainer)
    Q_PROPERTY(QColor onSuccessContainer MEMBER onSuccessContainer)
    Q_PROPERTY(QColor warning MEMBER warning)
    Q_PROPERTY(QColor barrier MEMBER barrier)
    Q_PROPERTY(QColor toastBackground MEMBER toastBackground)

public:
    QColor primary;
    QColor secondary;
    QColor onPrimary;
    QColor primaryContainer;
    QColor primaryTint;
    QColor surface;
    QColor card;
    QColor text;
    QColor mutedText;
    QColor secondaryText;
    QColor placeholderText;
    QColor pageBackground;
    QColor border;
    QColor outline;
    QColor outlineStrong;
    QColor divider;
    QColor controlFill;
    QColor uncheckedMark;
    QColor danger;
    QColor dangerContainer;
    QColor error;
    QColor success;
    QColor successContainer;
    QColor onSuccessContainer;
    QColor warning;
    QColor barrier;
    QColor toastBackground;

    friend bool operator==(const ThemePalette&, const ThemePalette&) = default;
};

inline constexpr QRgb kThemeSeed = 0xFF4B7CFF;
// The raised voice button's disc, the same in both modes.
inline constexpr QRgb kBrandGradientTop = 0xFF6F91FF;
inline constexpr QRgb kBrandGradientBottom = 0xFF2F6DF0;

ThemePalette lightPalette();
ThemePalette darkPalette();
ThemePalette paletteFor(Brightness brightness);

// Linear blend of every role, `t` from 0 (`from`) to 1 (`to`).
ThemePalette blendPalettes(const ThemePalette& from, const ThemePalette& to, double t);

// The appearance setting as a mode: trimmed and lower-cased, "light" and
// "dark" select those; anything else (empty, "system", "night") is system.
ThemeMode themeModeFromSetting(const QString& setting);

// What a mode shows, given what the platform shows now.
Brightness brightnessFor(ThemeMode mode, Brightness platform);

}  // namespace orvane::app::ui
