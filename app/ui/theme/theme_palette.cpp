// The two palettes: the table's fixed colours plus roles derived from the seed.
#include "app/ui/theme/theme_palette.h"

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

// Roles the table leaves open, from the seed and the page colours.
void derivedRoles(ThemePalette& palette, Brightness brightness) {
    const bool dark = brightness == Brightness::dark;
    palette.onPrimary = QColor(Qt::white);
    palette.primaryContainer = seedAtLightness(kThemeSeed, dark ? 0.24 : 0.93);
    palette.mutedText = mix(palette.text, palette.surface, 0.42);
    palette.border = withAlpha(palette.text, dark ? 0.16 : 0.10);
    palette.danger = dark ? QColor(0xFF, 0x6B, 0x6B) : QColor(0xE5, 0x48, 0x4D);
    palette.dangerContainer = dark ? QColor(0x3A, 0x1D, 0x20) : QColor(0xFF, 0xEB, 0xEC);
    palette.success = dark ? QColor(0x4A, 0xDE, 0x80) : QColor(0x34, 0xC7, 0x59);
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

ThemePalette blendPalettes(const ThemePalette& from, const ThemePalette& to, double t) {
    ThemePalette result;
    for (auto role : {&ThemePalette::primary, &ThemePalette::secondary, &ThemePalette::onPrimary,
                      &ThemePalette::primaryContainer, &ThemePalette::surface, &ThemePalette::card,
                      &ThemePalette::text, &ThemePalette::mutedText, &ThemePalette::pageBackground,
                      &ThemePalette::border, &ThemePalette::danger, &ThemePalette::dangerContainer,
                      &ThemePalette::success, &ThemePalette::barrier, &ThemePalette::toastBackground}) {
        result.*role = mix(from.*role, to.*role, t);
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
