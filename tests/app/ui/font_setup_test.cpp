// The text font and its fallbacks draw every character the views show, the
// shortcut labels' modifier symbols among them, instead of a missing-glyph box.
#include "app/ui/theme/font_setup.h"

#include <QFont>
#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>
#include <gtest/gtest.h>

namespace orvane::app::ui {
namespace {

// The fonts that draw `text` in `font`, one per run; a run whose glyph is 0
// draws the missing-glyph box.
struct Drawn {
    QStringList families;
    bool boxes = false;
};

Drawn drawn(const QString& text, const QFont& font) {
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    Drawn result;
    for (const QGlyphRun& run : layout.glyphRuns()) {
        result.families.append(run.rawFont().familyName());
        for (const quint32 glyph : run.glyphIndexes()) result.boxes = result.boxes || glyph == 0;
    }
    return result;
}

TEST(FontSetupTest, ShortcutSymbolsAndChineseTextDrawInTheTextFont) {
    installFontFallbacks();
    for (const QFont::Weight weight : {QFont::Normal, QFont::DemiBold, QFont::Bold}) {
        QFont font(QString::fromLatin1(kTextFontFamily));
        font.setWeight(weight);
        for (const char* text : {"⌃", "⌥", "⇧", "⌘", "⌃⌥ Space", "⌘⇧ 语音快捷键"}) {
            const Drawn result = drawn(QString::fromUtf8(text), font);
            EXPECT_FALSE(result.boxes) << text << " weight " << weight << " in "
                                       << result.families.join(u',').toStdString();
        }
    }
    // Latin and Chinese text keep the text font's stand-in.
    const Drawn text = drawn(QStringLiteral("Space 语音"), QFont(QString::fromLatin1(kTextFontFamily)));
    EXPECT_EQ(text.families.join(u',').toLower().toStdString(), QString::fromLatin1(kTextFallbackFamily).toLower().toStdString());
}

}  // namespace
}  // namespace orvane::app::ui
