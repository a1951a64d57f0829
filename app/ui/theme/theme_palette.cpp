// The two palettes: the table's fixed colours plus roles derived from the seed.
#include "app/ui/theme/theme_palette.h"

#include <QMetaProperty>

namespace orvane::app::ui {
namespace {

// The seed's hue at another lightness: pale containers and dark variants.
QColor seedAtLightness(QRgb seed, double lightness) {
    const QColor colour = QColor::fromRgba(seed).toHsl();
    return QColor::fromHslF(colour.hslHueF(), colour.hslSaturationF(), static_cast<float>(lightness)).toRgb();
}

QColor withAlpha(QColor colour, double alpha) {
    colour.setAlphaF(static_cast<float>(alpha));
    return colour;
}

QColor mix(const QColor& from, const QColor& to, double t) {
    const auto channel = [t](float a, float b) { return a + static_cast<float>(t) * (b - a); };
    return QColor::fromRgbF(channel(from.redF(), to.redF()), channel(from.greenF(), to.greenF()),
                            channel(from.blueF(), to.blueF()), channel(from.alphaF(), to.alphaF()));
}

// The blue-grey family the sheets and dialogs draw with: lines, fills and
// quiet text a little cooler than the derived ones. Each dark value stands out
// from the dark surface a little more than its light one does from white, as
// mutedText's do (4.3:1 light, 6.2:1 dark).
void sheetRoles(ThemePalette& palette, Brightness brightness) {
    const bool dark = brightness == Brightness::dark;
    palette.primaryTint = dark ? QColor(0x1C, 0x2A, 0x45) : QColor(0xEA, 0xF2, 0xFF);
    palette.secondaryText = dark ? QColor(0x9A, 0xA4, 0xB8) : QColor(0x6C, 0x78, 0x90);
    palette.placeholderText = dark ? QColor(0x66, 0x70, 0x85) : QColor(0x98, 0xA2, 0xB3);
    palette.outline = dark ? QColor(0x2A, 0x30, 0x3C) : QColor(0xE4, 0xEB, 0xF6);
    palette.outlineStrong = dark ? QColor(0x3A, 0x42, 0x52) : QColor(0xD9, 0xE2, 0xF1);
    palette.divider = dark ? QColor(0x22, 0x27, 0x33) : QColor(0xED, 0xF2, 0xFB);
    palette.controlFill = dark ? QColor(0x23, 0x28, 0x33) : QColor(0xF2, 0xF5, 0xFA);
    palette.uncheckedMark = dark ? QColor(0x4E, 0x57, 0x68) : QColor(0xB8, 0xC2, 0xD3);
}

// Roles the table leaves open, from the seed and the page colours.
void derivedRoles(ThemePalette& palette, Brightness brightness) {
    const bool dark = brightness == Brightness::dark;
    palette.onPrimary = QColor(Qt::white);
    palette.primaryContainer = seedAtLightness(kThemeSeed, dark ? 0.24 : 0.93);
    palette.mutedText = mix(palette.text, palette.surface, 0.42);
    sheetRoles(palette, brightness);
    palette.border = withAlpha(palette.text, dark ? 0.16 : 0.10);
    palette.danger = dark ? QColor(0xFF, 0x6B, 0x6B) : QColor(0xE5, 0x48, 0x4D);
    palette.error = dark ? QColor(0xFF, 0x73, 0x73) : QColor(0xD1, 0x43, 0x43);
    palette.dangerContainer = dark ? QColor(0x3A, 0x1D, 0x20) : QColor(0xFF, 0xEB, 0xEC);
    palette.success = dark ? QColor(0x4A, 0xDE, 0x80) : QColor(0x34, 0xC7, 0x59);
    palette.successContainer = dark ? QColor(0x17, 0x3A, 0x29) : QColor(0xEA, 0xF7, 0xEF);
    palette.onSuccessContainer = dark ? QColor(0x6E, 0xE7, 0xA0) : QColor(0x24, 0x7A, 0x4B);
    palette.warning = dark ? QColor(0xFF, 0xC4, 0x5C) : QColor(0xFF, 0xB0, 0x20);
    palette.barrier = withAlpha(QColor(Qt::black), dark ? 0.62 : 0.45);
    // Lifted off the dark page so the box still reads as a box there.
    palette.toastBackground = withAlpha(dark ? QColor(0x34, 0x39, 0x47) : QColor(0x1F, 0x23, 0x2E), 0.94);
}

}  // namespace

ThemePalette lightPalette() {
    ThemePalette palette;
    palette.primary = QColor::fromRgba(0xFF4B7CFF);
    palette.secondary = QColor::fromRgba(0xFF9B63FF);
    palette.surface = QColor(Qt::white);
    palette.text = QColor::fromRgba(0xFF101A33);
    palette.pageBackground = QColor::fromRgba(0xFFF7FBFF);
    palette.card = palette.surface;  // the scheme's default: the surface
    derivedRoles(palette, Brightness::light);
    return palette;
}

ThemePalette darkPalette() {
    ThemePalette palette;
    palette.primary = QColor::fromRgba(0xFF5B9CFF);
    palette.secondary = QColor::fromRgba(0xFFA78BFA);
    palette.surface = QColor::fromRgba(0xFF171A21);
    palette.text = QColor::fromRgba(0xFFF3F5F8);
    palette.pageBackground = QColor::fromRgba(0xFF0F1117);
    palette.card = QColor::fromRgba(0xFF171A21);
    derivedRoles(palette, Brightness::dark);
    return palette;
}

ThemePalette paletteFor(Brightness brightness) {
    return brightness == Brightness::dark ? darkPalette() : lightPalette();
}

// Every role is a property of the palette, so a role added later blends too.
ThemePalette blendPalettes(const ThemePalette& from, const ThemePalette& to, double t) {
    ThemePalette result;
    const QMetaObject& roles = ThemePalette::staticMetaObject;
    for (int index = roles.propertyOffset(); index < roles.propertyCount(); ++index) {
        const QMetaProperty role = roles.property(index);
        const QColor blended = mix(role.readOnGadget(&from).value<QColor>(), role.readOnGadget(&to).value<QColor>(), t);
        role.writeOnGadget(&result, blended);
    }
    return result;
}

ThemeMode themeModeFromSetting(const QString& setting) {
    const QString normalized = setting.trimmed().toLower();
    if (normalized == QLatin1String("light")) return ThemeMode::light;
    if (normalized == QLatin1String("dark")) return ThemeMode::dark;
    return ThemeMode::system;
}

Brightness brightnessFor(ThemeMode mode, Brightness platform) {
    switch (mode) {
    case ThemeMode::light: return Brightness::light;
    case ThemeMode::dark: return Brightness::dark;
    case ThemeMode::system: break;
    }
    return platform;
}

}  // namespace orvane::app::ui
