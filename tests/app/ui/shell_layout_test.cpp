// The shell's breakpoint, bottom bar and keyboard-area rules, and the
// platform profile.
#include "app/ui/platform_profile.h"
#include "app/ui/shell_layout.h"

#include <gtest/gtest.h>

namespace orvane::app::ui {
namespace {

// The limit itself belongs to the workbench. 759.9 must not be rounded up to it, so the width has
// to be compared as a real number.
TEST(ShellLayoutTest, TheWorkbenchNeedsSevenHundredSixty) {
    EXPECT_TRUE(usesWorkbench(760));
    EXPECT_TRUE(usesWorkbench(1120));
    EXPECT_FALSE(usesWorkbench(759.9));
    EXPECT_FALSE(usesWorkbench(0));
}

TEST(ShellLayoutTest, OnlyTheVoiceTabHasNoBottomBar) {
    for (const AppTab tab : {AppTab::home, AppTab::records, AppTab::tools, AppTab::mine}) EXPECT_TRUE(showsBottomBar(tab));
    EXPECT_FALSE(showsBottomBar(AppTab::voice));
}

TEST(ShellLayoutTest, KeyboardAreaIsTheBottomBarBandExceptOnTheVoiceTab) {
    const PlatformProfile macos{.platformName = QStringLiteral("macos")};
    const PlatformProfile phone{.platformName = QStringLiteral("android")};
    for (const AppTab tab : {AppTab::home, AppTab::records, AppTab::tools, AppTab::mine}) {
        const KeyboardArea area = keyboardAreaFor(tab, 34, macos);
        EXPECT_EQ(area.kind, KeyboardArea::Kind::bottomBand);
        // The band is a fixed 122 plus the second argument: 34 gives 156, and 0 below gives 122.
        EXPECT_DOUBLE_EQ(area.bottomBandHeight, 156);
    }
    EXPECT_DOUBLE_EQ(keyboardAreaFor(AppTab::home, 0, macos).bottomBandHeight, 122);
    const KeyboardArea voiceHere = keyboardAreaFor(AppTab::voice, 34, macos);
    EXPECT_EQ(voiceHere.kind, KeyboardArea::Kind::bottomBand);
    // The voice tab has no bar, so on macOS the band shrinks to nothing and the 34 is not added. A
    // platform with its own keyboard takes the whole window instead.
    EXPECT_DOUBLE_EQ(voiceHere.bottomBandHeight, 0);
    EXPECT_EQ(keyboardAreaFor(AppTab::voice, 34, phone).kind, KeyboardArea::Kind::wholeWindow);
}

TEST(PlatformProfileTest, OnlyPhonePlatformsUseTheirOwnKeyboard) {
    EXPECT_EQ(buildPlatformName(), QStringLiteral("macos"));
    EXPECT_FALSE(PlatformProfile{}.usesNativeMobileKeyboard());
    // Case and outer spaces do not matter, but the name must match as a whole: "iphone" and
    // "harmony" below are refused though they resemble accepted names.
    for (const char* name : {"ios", " Android ", "OHOS", "harmonyos"}) {
        EXPECT_TRUE(usesNativeMobileKeyboard(QString::fromLatin1(name))) << name;
    }
    for (const char* name : {"macos", "", "linux", "iphone", "harmony"}) {
        EXPECT_FALSE(usesNativeMobileKeyboard(QString::fromLatin1(name))) << name;
    }
}

}  // namespace
}  // namespace orvane::app::ui
