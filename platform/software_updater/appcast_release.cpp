// Reading an appcast with QXmlStreamReader; see the header for the format.
#include "platform/software_updater/appcast_release.h"

#include "platform/software_updater/software_updater.h"

#include <QXmlStreamReader>

#include <optional>

namespace orvane::software_updater {
namespace {

// Turns the bytes of an appcast into the one release with the highest version.
// newestAppcastRelease() walks the XML once and hands each enclosure to readEnclosure(), which
// relies on parseDottedVersion() for the build number. The first fault met ends the reading
// through refuse(), so one bad enclosure rejects the whole feed even when another one is sound.
[[noreturn]] void refuse(const QXmlStreamReader& reader, const QString& what) {
    // The description goes in last, so a percent mark quoted from the feed is not taken for a
    // place to fill.
    throw SoftwareUpdaterError(QStringLiteral("the appcast is not readable (line %1): %2")
                                   .arg(reader.lineNumber())
                                   .arg(what)
                                   .toStdString());
}

// The namespace is not looked at, and the first match wins. A missing attribute and a blank one
// both come back empty.
QString attributeNamed(const QXmlStreamAttributes& attributes, QLatin1StringView localName) {
    for (const QXmlStreamAttribute& attribute : attributes) {
        if (attribute.name() == localName) return attribute.value().toString().trimmed();
    }
    return {};
}

AppcastRelease readEnclosure(const QXmlStreamReader& reader) {
    const QXmlStreamAttributes attributes = reader.attributes();
    AppcastRelease release;
    release.url = attributeNamed(attributes, QLatin1StringView("url"));
    if (release.url.isEmpty()) refuse(reader, QStringLiteral("an enclosure has no url"));
    const QString version = attributeNamed(attributes, QLatin1StringView("version"));
    release.version = parseDottedVersion(version);
    if (release.version.isNull()) {
        refuse(reader, QStringLiteral("the enclosure's version \"%1\" is not a dotted number").arg(version));
    }
    const QString length = attributeNamed(attributes, QLatin1StringView("length"));
    bool lengthIsNumber = false;
    // A missing length is an empty string, which fails the conversion; 0 is accepted.
    release.lengthBytes = length.toLongLong(&lengthIsNumber);
    if (!lengthIsNumber || release.lengthBytes < 0) {
        refuse(reader, QStringLiteral("the enclosure's length \"%1\" is not a number of bytes").arg(length));
    }
    release.shortVersion = attributeNamed(attributes, QLatin1StringView("shortVersionString"));
    release.signature = attributeNamed(attributes, QLatin1StringView("edSignature"));
    return release;
}

}  // namespace

QVersionNumber parseDottedVersion(QStringView text) {
    const QStringView trimmed = text.trimmed();
    if (trimmed.isEmpty() || !trimmed.front().isDigit()) return {};
    qsizetype suffixIndex = 0;
    QVersionNumber version = QVersionNumber::fromString(trimmed, &suffixIndex);
    // Anything left after the number makes the whole text invalid: "1.0b" stops at index 3 of 4.
    if (suffixIndex != trimmed.size()) return {};
    // Trailing zeros go because QVersionNumber ranks 1.0 above 1; here both become 1 and compare
    // equal.
    return version.normalized();
}

AppcastRelease newestAppcastRelease(const QByteArray& xml) {
    QXmlStreamReader reader(xml);
    std::optional<AppcastRelease> newest;
    bool sawRoot = false;
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement) continue;
        if (!sawRoot) {
            sawRoot = true;
            if (reader.name() != QLatin1StringView("rss")) {
                refuse(reader, QStringLiteral("the root element is <%1>, not <rss>").arg(reader.name()));
            }
            continue;
        }
        if (reader.name() != QLatin1StringView("enclosure")) continue;
        AppcastRelease release = readEnclosure(reader);
        // Segments compare as numbers, so 1.0.13 beats 1.0.9. On a tie the earlier enclosure
        // stays.
        if (!newest || release.version > newest->version) newest = std::move(release);
    }
    // Malformed or truncated XML also ends the loop, so this is checked first: a release found
    // before the break must not be returned.
    if (reader.hasError()) refuse(reader, reader.errorString());
    if (!sawRoot) refuse(reader, QStringLiteral("the feed is empty"));
    if (!newest) refuse(reader, QStringLiteral("the feed offers no release"));
    return *std::move(newest);
}

}  // namespace orvane::software_updater
