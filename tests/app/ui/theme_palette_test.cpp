// Theme modes from the setting, the table's colours and the 200 ms blend.
#include "app/ui/theme/theme.h"
#include "app/ui/theme/theme_palette.h"

#include <QAnimationDriver>
#include <QGuiApplication>
#include <QMetaProperty>
#include <QPalette>
#include <gtest/gtest.h>

namespace orvane::app::ui {
namespace {

// The tests cover the parsing of the theme setting, the colour tables with the plain functions
// over them, and the live Theme object. The Theme tests depend on two things outside the object:
// the application palette, whose window colour decides whether the platform counts as light or
// dark, and the installed animation driver, which sets the pace of the blend. Both are therefore
// put in place before the Theme is created.
struct SettingCase {
    const char* setting;
    ThemeMode mode;
};

class ThemeModeFromSettingTest : public ::testing::TestWithParam<SettingCase> {};

TEST_P(ThemeModeFromSettingTest, TrimsAndLowerCasesAndFallsBackToSystem) {
    EXPECT_EQ(themeModeFromSetting(QString::fromUtf8(GetParam().setting)), GetParam().mode);
}

// The whole trimmed text has to match: "dark mode" begins with a known word and still gives
// system, as do an unknown word and an empty setting.
INSTANTIATE_TEST_SUITE_P(Settings, ThemeModeFromSettingTest,
                         ::testing::Values(SettingCase{" Dark ", ThemeMode::dark}, SettingCase{"dark", ThemeMode::dark},
                                           SettingCase{"LIGHT", ThemeMode::light},
                                           SettingCase{"\tlight\n", ThemeMode::light},
                                           SettingCase{"night", ThemeMode::system}, SettingCase{"", ThemeMode::system},
                                           SettingCase{"system", ThemeMode::system},
                                           SettingCase{"dark mode", ThemeMode::system}));

TEST(ThemePaletteTest, HoldsTheTablesColours) {
    const ThemePalette light = lightPalette();
    // rgba() yields alpha, red, green and blue from the top byte down, so the leading FF also
    // checks that the colour is opaque.
    EXPECT_EQ(light.primary.rgba(), 0xFF4B7CFFu);
    EXPECT_EQ(light.secondary.rgba(), 0xFF9B63FFu);
    EXPECT_EQ(light.surface.rgba(), 0xFFFFFFFFu);
    EXPECT_EQ(light.text.rgba(), 0xFF101A33u);
    EXPECT_EQ(light.pageBackground.rgba(), 0xFFF7FBFFu);
    EXPECT_EQ(light.card, light.surface);
    const ThemePalette dark = darkPalette();
    EXPECT_EQ(dark.primary.rgba(), 0xFF5B9CFFu);
    EXPECT_EQ(dark.secondary.rgba(), 0xFFA78BFAu);
    EXPECT_EQ(dark.surface.rgba(), 0xFF171A21u);
    EXPECT_EQ(dark.text.rgba(), 0xFFF3F5F8u);
    EXPECT_EQ(dark.pageBackground.rgba(), 0xFF0F1117u);
    EXPECT_EQ(dark.card.rgba(), 0xFF171A21u);
}

// The sheets keep these light colours in both modes.
TEST(ThemePaletteTest, TheLightPaletteHoldsTheSheetsColours) {
    struct Case {
        const char* use;
        // A pointer to member lets each row name the role it checks; the loop reads it from the
        // palette with light.*c.role.
        QColor ThemePalette::*role;
        QRgb colour;
    };
    const Case cases[] = {
        {"card", &ThemePalette::surface, 0xFFFFFFFF},
        {"card border", &ThemePalette::outline, 0xFFE4EBF6},
        {"drag handle", &ThemePalette::outlineStrong, 0xFFD9E2F1},
        {"titles", &ThemePalette::text, 0xFF101A33},
        {"secondary text", &ThemePalette::secondaryText, 0xFF6C7890},
        {"accent", &ThemePalette::primary, 0xFF4B7CFF},
        {"selected fill", &ThemePalette::primaryTint, 0xFFEAF2FF},
        {"row dividers", &ThemePalette::divider, 0xFFEDF2FB},
        {"field error", &ThemePalette::error, 0xFFD14343},
        {"custom prompt pill", &ThemePalette::successContainer, 0xFFEAF7EF},
        {"custom prompt pill text", &ThemePalette::onSuccessContainer, 0xFF247A4B},
        {"permission banner", &ThemePalette::warning, 0xFFFFB020},
    };
    const ThemePalette light = lightPalette();
    for (const Case& c : cases) {
        EXPECT_EQ((light.*c.role).rgba(), c.colour) << c.use;
    }
}

TEST(ThemePaletteTest, EveryRoleHasAColourInBothPalettesAndBlendsFromOneToTheOther) {
    const ThemePalette light = lightPalette();
    const ThemePalette dark = darkPalette();
    const QMetaObject& roles = ThemePalette::staticMetaObject;
    // Guards the loop below, which would pass without checking a thing if the palette exposed no
    // properties.
    ASSERT_GT(roles.propertyCount(), 20);
    // Walking the meta-object covers a newly declared role without a change here. A role that was
    // never given a colour holds a default QColor, which is invalid.
    for (int index = roles.propertyOffset(); index < roles.propertyCount(); ++index) {
        const QMetaProperty role = roles.property(index);
        EXPECT_TRUE(role.readOnGadget(&light).value<QColor>().isValid()) << role.name() << " (light)";
        EXPECT_TRUE(role.readOnGadget(&dark).value<QColor>().isValid()) << role.name() << " (dark)";
    }
    // Both ends must be exact, not merely close. A role left out of the blend fails at one end if
    // its two colours differ.
    EXPECT_EQ(blendPalettes(light, dark, 0), light);
    EXPECT_EQ(blendPalettes(light, dark, 1), dark);
}

TEST(ThemePaletteTest, BrightnessFollowsTheModeOrThePlatform) {
    // The platform value is the opposite of the mode here and in the next line, which shows that
    // an explicit mode ignores it.
    EXPECT_EQ(brightnessFor(ThemeMode::light, Brightness::dark), Brightness::light);
    EXPECT_EQ(brightnessFor(ThemeMode::dark, Brightness::light), Brightness::dark);
    EXPECT_EQ(brightnessFor(ThemeMode::system, Brightness::dark), Brightness::dark);
    EXPECT_EQ(brightnessFor(ThemeMode::system, Brightness::light), Brightness::light);
}

// While it is installed, this driver supplies the time for Qt's animations, and that time moves
// only in step(). The tests can thus stop in the middle of a blend without waiting. The destructor
// uninstalls it, so later tests get the normal timing back.
class SteppedDriver final : public QAnimationDriver {
public:
    SteppedDriver() { install(); }
    ~SteppedDriver() override { uninstall(); }
    // Animations started just now register with the timer over two posted events.
    void step(qint64 ms) {
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        // The clock has to move before advance(), because the animations read elapsed() during
        // that call.
        elapsed_ += ms;
        advance();
    }
    qint64 elapsed() const override { return elapsed_; }

private:
    qint64 elapsed_ = 0;
};

QPalette platformPalette(QColor window) {
    QPalette palette;
    palette.setColor(QPalette::Window, window);
    return palette;
}

TEST(ThemeTest, ASwitchBlendsForTwoHundredMillisecondsAndEndsOnTheTable) {
    SteppedDriver driver;
    QGuiApplication::setPalette(platformPalette(Qt::white));
    Theme theme;
    // Without a light start the switch to dark would have nothing to blend.
    ASSERT_FALSE(theme.isDark());
    theme.setMode(Theme::Mode::Dark);
    QCoreApplication::processEvents();
    driver.step(100);
    const QColor halfway = theme.pageBackground();
    const QColor light = lightPalette().pageBackground;
    const QColor dark = darkPalette().pageBackground;
    EXPECT_LT(halfway.red(), light.red());
    EXPECT_GT(halfway.red(), dark.red());
    // At 100 of 200 ms the blend should be half done: red runs from 0xF7 (247) to 0x0F (15), so
    // about 131 is expected. The tolerance of 0.02 is roughly 5 of 255 steps.
    EXPECT_NEAR(halfway.redF(), (light.redF() + dark.redF()) / 2, 0.02);
    driver.step(100);
    EXPECT_EQ(theme.palette(), darkPalette());
}

TEST(ThemeTest, SystemModeFollowsThePlatformPalette) {
    SteppedDriver driver;
    QGuiApplication::setPalette(platformPalette(Qt::white));
    Theme theme;
    EXPECT_FALSE(theme.isDark());
    QGuiApplication::setPalette(platformPalette(QColor(0x20, 0x20, 0x24)));
    QCoreApplication::processEvents();
    // The driver has not stepped yet, so isDark() reports the brightness being switched to and
    // does not wait for the blend to end.
    EXPECT_TRUE(theme.isDark());
    theme.setModeFromSetting(QStringLiteral(" LIGHT "));
    EXPECT_FALSE(theme.isDark());
    // The mode is still light at this point, so the palette change alone shows nothing. "night"
    // then falls back to system, which now finds a light platform.
    QGuiApplication::setPalette(platformPalette(Qt::white));
    theme.setModeFromSetting(QStringLiteral("night"));
    QCoreApplication::processEvents();
    // More than the 200 ms of a blend, so one still running has finished before the palettes are
    // compared.
    driver.step(250);
    EXPECT_EQ(theme.palette(), lightPalette());
    // The application palette is shared by the whole process, so the default is put back for the
    // tests that follow.
    QGuiApplication::setPalette(QPalette());
}

}  // namespace
}  // namespace orvane::app::ui
