// Glyph names of the views to code points of the Material Icons font.
#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <span>
#include <string_view>

class QQmlEngine;
class QJSEngine;

namespace orvane::app::ui {

struct IconGlyph {
    std::string_view name;  // the font's own ligature name
    char32_t codePoint;
};

// Every named glyph, as the font package's scss variables list them.
std::span<const IconGlyph> iconGlyphs();

// The code point of `name`. The "rounded" and "outlined" styles are not
// shipped: "history_rounded" or "edit_outlined" give the filled glyph. A
// name of the form "U+E0A5" gives that code point.
std::optional<char32_t> iconCodePoint(std::string_view name);

// QML singleton: Icons.glyph("mic") is the text to draw in Icons.fontFamily.
class IconCatalogue : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Icons)
    QML_SINGLETON
    Q_PROPERTY(QString fontFamily READ fontFamily CONSTANT)

public:
    using QObject::QObject;
    static IconCatalogue* create(QQmlEngine*, QJSEngine*) { return new IconCatalogue(); }

    QString fontFamily() const;
    // The glyph's text; an unknown name is a fault of the view: it warns
    // (failing view tests) and gives an empty text.
    Q_INVOKABLE QString glyph(const QString& name) const;
};

}  // namespace orvane::app::ui
