// Glyph names resolve to the font's code points; styles fall back to filled.
#include "app/ui/theme/font_setup.h"
#include "app/ui/theme/icon_catalogue.h"

#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace orvane::app::ui {
namespace {

// The package's own name-to-code table, read at run time, so the expected code points come from
// the installed font and not from a second list kept here.
constexpr const char* kScssVariables = "/usr/share/fonts-material-design-icons-iconfont/scss/_variables.scss";

TEST(IconCatalogueTest, EveryGlyphIsTheFontPackagesCodePointAndInTheFont) {
    QFile scss(QString::fromLatin1(kScssVariables));
    ASSERT_TRUE(scss.open(QIODevice::ReadOnly)) << kScssVariables;
    const QString variables = QString::fromUtf8(scss.readAll());
    const QFontMetricsF metrics(QFont(QString::fromLatin1(kIconFontFamily)));
    for (const IconGlyph& glyph : iconGlyphs()) {
        const QString name = QString::fromLatin1(glyph.name.data(), static_cast<qsizetype>(glyph.name.size()));
        // The quotes on both sides of the name make the match exact: "edit" cannot match inside a
        // longer name that ends in edit. The captured group is the lower-case hex code up to the
        // comma.
        const QRegularExpression entry(QStringLiteral("\"%1\": ([0-9a-f]+),").arg(name));
        const QRegularExpressionMatch match = entry.match(variables);
        // A name missing from the table ends the test here, since there is no code to compare. The
        // two checks below let the loop go on to further glyphs.
        ASSERT_TRUE(match.hasMatch()) << name.toStdString();
        EXPECT_EQ(glyph.codePoint, match.captured(1).toUInt(nullptr, 16)) << name.toStdString();
        EXPECT_TRUE(metrics.inFontUcs4(glyph.codePoint)) << name.toStdString();
    }
}

TEST(IconCatalogueTest, StylesUseTheFilledGlyphAndLiteralsPassThrough) {
    EXPECT_EQ(iconCodePoint("history_rounded"), iconCodePoint("history"));
    EXPECT_EQ(iconCodePoint("edit_outlined"), iconCodePoint("edit"));
    // Just the style ending goes: delete_outline_rounded becomes delete_outline and is not cut
    // down further to delete.
    EXPECT_EQ(iconCodePoint("delete_outline_rounded"), iconCodePoint("delete_outline"));
    EXPECT_EQ(iconCodePoint("U+E0A5"), std::optional<char32_t>(0xE0A5));
    EXPECT_EQ(iconCodePoint("U+"), std::nullopt);
    // One character that is not a hex digit rejects the whole literal; the valid part E0A is not
    // used.
    EXPECT_EQ(iconCodePoint("U+E0AZ"), std::nullopt);
    EXPECT_EQ(iconCodePoint("no_such_icon"), std::nullopt);
    // A bare style ending has no icon name in front of it, so it resolves to nothing.
    EXPECT_EQ(iconCodePoint("_rounded"), std::nullopt);
}

}  // namespace
}  // namespace orvane::app::ui
