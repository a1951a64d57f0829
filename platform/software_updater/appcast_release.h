// The newest release an appcast offers.
//
// The feed is RSS 2.0: <rss><channel> holds <item>s, and an item that offers
// a download has an <enclosure> whose attributes describe it:
//   url                 where the archive is (never fetched here)
//   length              its size in bytes, a whole number
//   version             the build it holds, dotted numbers ("44", "1.0.13");
//                       this is what is compared with the running build
//   shortVersionString  the version users see (optional)
//   edSignature         the archive's signature (optional: unsigned without)
// The three last come in the feed's own XML namespace; they are read by local
// name. Items without an enclosure are release notes only and are skipped.
#pragma once

#include <QByteArray>
#include <QString>
#include <QVersionNumber>

namespace orvane::software_updater {

struct AppcastRelease {
    QString url;
    qint64 lengthBytes = 0;
    QVersionNumber version;
    QString shortVersion;  // empty when the feed gives none
    QString signature;     // empty when unsigned

    bool isSigned() const { return !signature.isEmpty(); }
};

// The release with the highest version among the feed's enclosures. Throws
// SoftwareUpdaterError naming what is wrong: XML that is not well formed, a
// root other than <rss>, an enclosure without url, a length or version that
// is not a number, or no enclosure at all.
AppcastRelease newestAppcastRelease(const QByteArray& xml);

// "44", "1.0.13": dotted whole numbers and nothing else. Null otherwise.
QVersionNumber parseDottedVersion(QStringView text);

}  // namespace orvane::software_updater
