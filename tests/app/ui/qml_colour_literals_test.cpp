// No view of the QML module spells a colour: every colour comes from Theme,
// so the light and dark modes cannot drift apart. Reads the QML files as
// they are compiled into the library.
#include "app/ui/theme/theme_palette.h"

#include <QColor>
#include <QDirIterator>
#include <QFile>
#include <QSet>

#include <gtest/gtest.h>

#include <vector>

namespace orvane::app::ui {
namespace {

const QString kModuleFolder = QStringLiteral(":/qt/qml/Orvane/Ui");

// Reads QML line by line and yields each line's string literals; comments
// (to the end of a line, or between /* and */ over several lines) are skipped.
class StringLiteralScanner {
public:
    std::vector<QString> literals(QStringView line) {
        std::vector<QString> found;
        for (qsizetype at = 0; at < line.size(); ++at) {
            if (inBlockComment_) {
                if (line.mid(at).startsWith(u"*/")) {
                    inBlockComment_ = false;
                    ++at;
                }
                continue;
            }
            const QStringView rest = line.mid(at);
            if (rest.startsWith(u"//")) break;
            if (rest.startsWith(u"/*")) {
                inBlockComment_ = true;
                ++at;
                continue;
            }
            const QChar quote = line[at];
            if (quote != u'"' && quote != u'\'' && quote != u'`') continue;
            QString literal;
            for (++at; at < line.size() && line[at] != quote; ++at) {
                if (line[at] == u'\\' && at + 1 < line.size()) ++at;
                literal += line[at];
            }
            found.push_back(literal);
        }
        return found;
    }

private:
    bool inBlockComment_ = false;
};

// "transparent" is no choice of colour; any other name or #-code is one.
bool spellsAColour(const QString& literal) {
    return QColor::isValidColorName(literal) && literal.compare(u"transparent", Qt::CaseInsensitive) != 0;
}

// "file:line: literal" for each colour spelled in `source`.
QStringList colourLiterals(const QString& file, const QString& source) {
    QStringList hits;
    StringLiteralScanner scanner;
    const QStringList lines = source.split(u'\n');
    for (qsizetype index = 0; index < lines.size(); ++index) {
        for (const QString& literal : scanner.literals(lines[index])) {
            if (spellsAColour(literal)) hits << QStringLiteral("%1:%2: \"%3\"").arg(file).arg(index + 1).arg(literal);
        }
    }
    return hits;
}

TEST(QmlColourLiteralsTest, FindsColoursSpelledInStringsButNotInCommentsOrOtherText) {
    struct Case {
        const char* name;
        const char* source;
        std::vector<const char*> expected;
    };
    const Case cases[] = {
        {"hex code", "color: \"#E4EBF6\"", {"Sheet.qml:1: \"#E4EBF6\""}},
        {"short code in single quotes", "color: '#fff'", {"Sheet.qml:1: \"#fff\""}},
        {"code with alpha", "color: \"#80101A33\"", {"Sheet.qml:1: \"#80101A33\""}},
        {"name in a condition", "border.color: on ? \"white\" : Theme.border", {"Sheet.qml:1: \"white\""}},
        {"transparent", "color: \"transparent\"", {}},
        {"text starting with #", "text: \"#1 排名\"", {}},
        {"code inside a longer text", "source: \"https://example.test/#fff\"", {}},
        {"line comment", "// was \"#F7FBFF\"", {}},
        {"// inside a string", "text: \"a // b\"; color: \"#000\"", {"Sheet.qml:1: \"#000\""}},
        {"block comment over lines", "/* \"#000\"\n\"#111\" */ color: \"red\"", {"Sheet.qml:2: \"red\""}},
        {"escaped quote", "text: \"say \\\"#fff\\\"\"; color: \"#222\"", {"Sheet.qml:1: \"#222\""}},
    };
    for (const Case& c : cases) {
        QStringList expected;
        for (const char* hit : c.expected) expected << QString::fromUtf8(hit);
        EXPECT_EQ(colourLiterals(QStringLiteral("Sheet.qml"), QString::fromUtf8(c.source)), expected) << c.name;
    }
}

// The module's own list of its QML files, so a scan that saw none cannot pass.
QSet<QString> filesTheModuleNames() {
    QFile qmldir(kModuleFolder + QStringLiteral("/qmldir"));
    if (!qmldir.open(QIODevice::ReadOnly)) return {};
    QSet<QString> files;
    for (const QString& line : QString::fromUtf8(qmldir.readAll()).split(u'\n')) {
        const QStringList fields = line.split(u' ', Qt::SkipEmptyParts);
        if (fields.size() == 3 && fields[2].endsWith(QStringLiteral(".qml"))) files.insert(fields[2]);
    }
    return files;
}

TEST(QmlColourLiteralsTest, NoViewOfTheModuleSpellsAColour) {
    // Loads the library, whose resources hold the module.
    ASSERT_TRUE(lightPalette().surface.isValid());
    const QSet<QString> named = filesTheModuleNames();
    ASSERT_FALSE(named.isEmpty()) << "no qmldir in " << kModuleFolder.toStdString();

    QSet<QString> scanned;
    QStringList hits;
    QDirIterator files(kModuleFolder, {QStringLiteral("*.qml")}, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
        const QString relative = file.fileName().mid(kModuleFolder.size() + 1);
        scanned.insert(relative);
        hits << colourLiterals(relative, QString::fromUtf8(file.readAll()));
    }
    EXPECT_TRUE(scanned.contains(named)) << "the module names files the scan did not see";
    EXPECT_TRUE(hits.isEmpty()) << "colours spelled in QML; take them from Theme (app/ui/theme):\n"
                                << hits.join(u'\n').toStdString();
}

}  // namespace
}  // namespace orvane::app::ui
