// The colour roles of the light and dark themes and the theme-mode setting.
//
// Roles (every view reads these, never literal colours, except the few a
// component fixes on purpose):
//   primary, secondary        accents; buttons, selected tabs, links
//   onPrimary                 text and glyphs on primary
//   primaryContainer          pale primary: icon circles, selected tab fill
//   surface                   dialogs, sheets, cards' base
//   card                      cards
//   text                      body and display text
//   mutedText                 secondary lines, hints
//   pageBackground            behind every page
//   border                    thin outlines
//   danger, dangerContainer   destructive actions and their pale backing
//   success                   confirmations (the toast's check)
//   barrier                   the dimming behind dialogs and sheets
//   toastBackground           the toast's dark box
// The table's colours (primary, secondary, surface, text, page background,
// dark card) are fixed; the rest come from the seed by derivedRoles().
#pragma once

#include <QColor>
#include <QString>

namespace orvane::app::ui {

enum class ThemeMode { system, light, dark };
enum class Brightness { light, dark };

struct ThemePalette {
    QColor primary;
    QColor secondary;
    QColor onPrimary;
    QColor primaryContainer;
    QColor surface;
    QColor card;
    QColor text;
    QColor mutedText;
    QColor pageBackground;
    QColor border;
    QColor danger;
    QColor dangerContainer;
    QColor success;
    QColor barrier;
    QColor toastBackground;

    friend bool operator==(const ThemePalette&, const ThemePalette&) = default;
};

inline constexpr QRgb kThemeSeed = 0xFF4B7CFF;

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
