// Written through an XML writer, so any phrase text is escaped.
#include "macos/Runner/phrases/phrase_property_list.h"

#include <QByteArray>
#include <QString>
#include <QXmlStreamWriter>

namespace orvane::host {
namespace {

// Builds a property list in memory and returns it as UTF-8 bytes. The document is opened from the
// outside in, the two entries are written through the helper, and the elements are closed from the
// inside out. A property list dictionary pairs each key element with the element right after it,
// so the helper writes both together and nothing may come between them.
void writeStringEntry(QXmlStreamWriter& writer, const char* key, std::string_view value) {
    writer.writeTextElement(QStringLiteral("key"), QString::fromLatin1(key));
    writer.writeTextElement(QStringLiteral("string"),
                            QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size())));
}

}  // namespace

std::string phrasePropertyList(std::string_view phrase, std::string_view shortcut) {
    QByteArray xml;
    // The writer keeps a pointer to the byte array and appends to it, so the array is declared
    // first and outlives it.
    QXmlStreamWriter writer(&xml);
    writer.setAutoFormatting(true);
    writer.setAutoFormattingIndent(-1);  // one tab, as the system writes them
    writer.writeStartDocument(QStringLiteral("1.0"));
    writer.writeDTD(QStringLiteral(
        R"(<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">)"));
    writer.writeStartElement(QStringLiteral("plist"));
    writer.writeAttribute(QStringLiteral("version"), QStringLiteral("1.0"));
    writer.writeStartElement(QStringLiteral("array"));
    writer.writeStartElement(QStringLiteral("dict"));
    writeStringEntry(writer, "phrase", phrase);
    writeStringEntry(writer, "shortcut", shortcut);
    // These three calls close dict, array and plist, in that order.
    writer.writeEndElement();
    writer.writeEndElement();
    writer.writeEndElement();
    writer.writeEndDocument();
    return xml.toStdString();
}

}  // namespace orvane::host
