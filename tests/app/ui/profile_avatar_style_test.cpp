// The avatar's initial and gradient from a name, and the brand mark's strokes.
#include "app/ui/widgets/brand_wave_painter.h"
#include "app/ui/widgets/profile_avatar_style.h"

#include <gtest/gtest.h>

namespace orvane::app::ui {
namespace {

struct AvatarCase {
    const char* name;
    const char* initial;
    std::uint32_t hash;
    std::size_t gradient;
};

void PrintTo(const AvatarCase& c, std::ostream* out) { *out << '"' << c.name << '"'; }

class ProfileAvatarStyleTest : public ::testing::TestWithParam<AvatarCase> {};

TEST_P(ProfileAvatarStyleTest, InitialAndGradientFollowTheTrimmedName) {
    const AvatarCase& c = GetParam();
    const QString name = QString::fromUtf8(c.name);
    EXPECT_EQ(avatarInitial(name), QString::fromUtf8(c.initial));
    EXPECT_EQ(avatarNameHash(name), c.hash);
    const AvatarGradient expected{QColor::fromRgba(kAvatarGradients[c.gradient][0]),
                                  QColor::fromRgba(kAvatarGradients[c.gradient][1])};
    EXPECT_EQ(avatarGradientColors(name), expected);
}

// Hashes worked out step by step: h = (h × 31 + c) mod 2^31 per code point.
INSTANTIATE_TEST_SUITE_P(
    Names, ProfileAvatarStyleTest,
    ::testing::Values(
        AvatarCase{"", "本", 0, 0}, AvatarCase{"  ", "本", 0, 0}, AvatarCase{"\xE2\x80\x83\xEF\xBB\xBF", "本", 0, 0},
        // 97; 97×31+98 = 3105; 3105×31+99 = 96354 = 6 × 16059.
        AvatarCase{"abc", "A", 96354, 0}, AvatarCase{" abc\n", "A", 96354, 0},
        // U+20000 is one code point (131072), not two UTF-16 units (which would
        // give 1264440482, gradient 2): 131072; 4063329; 125963297;
        // 3904862306 − 2^31 = 1757378658 = 6 × 292896443.
        AvatarCase{"\xF0\xA0\x80\x80" "abc", "\xF0\xA0\x80\x80", 1757378658, 0},
        // 27431; 888812; 27576240; 854886508 = 6 × 142481084 + 4.
        AvatarCase{"欧阳娜娜", "欧", 854886508, 4},
        // Past "Alexan" the running value h × 31 + c passes 2^32 at most steps
        // ("d": 1963762411 × 31 + 100 = 60876634841); masked each time it ends
        // at 853394678 = 6 × 142232446 + 2.
        AvatarCase{"Alexander Hamilton", "A", 853394678, 2},
        // Upper-casing may give more than one letter.
        AvatarCase{"ßeta", "SS", 6744147, 3}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST(BrandWaveStrokesTest, FivePointLengthsAtFixedFractionsCentredVertically) {
    constexpr std::array<qreal, 5> kAcross{0.18, 0.32, 0.46, 0.60, 0.74};
    constexpr std::array<qreal, 5> kLengths{14, 25, 34, 23, 15};
    for (const qreal size : {31.0, 42.0, 120.0}) {
        const std::array<QLineF, 5> strokes = brandWaveStrokes(size);
        for (std::size_t i = 0; i < strokes.size(); ++i) {
            EXPECT_DOUBLE_EQ(strokes[i].x1(), kAcross[i] * size);
            EXPECT_DOUBLE_EQ(strokes[i].x2(), kAcross[i] * size);
            EXPECT_DOUBLE_EQ(strokes[i].length(), kLengths[i]) << "size " << size;
            EXPECT_DOUBLE_EQ((strokes[i].y1() + strokes[i].y2()) / 2, size / 2);
        }
    }
}

TEST(BrandWaveStrokesTest, ThePainterGrowsPastASquareTooSmallForTheLongestStroke) {
    BrandWavePainter painter;
    painter.setMarkSize(31);
    // 34 points and two round caps of 1.6 need 37.2.
    EXPECT_DOUBLE_EQ(painter.implicitHeight(), 34 + kBrandWaveStrokeWidth);
    painter.setMarkSize(42);
    EXPECT_DOUBLE_EQ(painter.implicitHeight(), 42);
}

}  // namespace
}  // namespace orvane::app::ui
