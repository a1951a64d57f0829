// The release on offer: version-check answer and appcast.
#include "tools/reference-service/release_feed.h"

#include <QByteArray>
#include <QRegularExpression>

namespace orvane::tools {
namespace {

// Builds the release on offer as a JSON object and renders it in two forms, the version-check
// answer and the appcast. parse or product yields an OfferedVersion, releaseOf lays it over
// sampleRelease, and versionCheckReply and appcastXml read the result through textOf. Nothing is
// kept between calls, so both forms agree as long as they are given the same release.
QString textOf(const Json& release, const char* key) {
    const auto found = release.find(key);
    if (found == release.end() || found->is_null()) return {};
    if (found->is_string()) return QString::fromStdString(found->get<std::string>());
    // Numbers are written as their JSON text, so 1048576 becomes "1048576" and callers need not
    // care whether a field is a number or a text.
    return QString::fromStdString(found->dump());
}

// Replaces the angle brackets, the ampersand and the double quote, so the result fits both element
// content and the double-quoted attributes in appcastXml.
QByteArray xmlEscaped(const QString& text) { return text.toHtmlEscaped().toUtf8(); }

}  // namespace

OfferedVersion OfferedVersion::product() { return {ORVANE_PRODUCT_VERSION, ORVANE_PRODUCT_BUILD_NUMBER}; }

std::optional<OfferedVersion> OfferedVersion::parse(std::string_view text) {
    // The anchors make the whole text match: "1.0." and "1.0+" fail, and so does a trailing
    // newline.
    static const QRegularExpression kShape(QStringLiteral(R"(\A(\d+(?:\.\d+)*)(?:\+(\d+))?\z)"));
    const QRegularExpressionMatch match = kShape.match(QString::fromUtf8(text.data(), qsizetype(text.size())));
    if (!match.hasMatch()) return std::nullopt;
    OfferedVersion offered{match.captured(1).toStdString(), match.captured(2).toStdString()};
    // With a product build of 44, "1.0.14" is offered as build 45. stoll throws if the product's
    // own build number does not start with a number.
    if (offered.buildNumber.empty())
        offered.buildNumber = std::to_string(std::stoll(product().buildNumber) + 1);
    return offered;
}

Json releaseOf(const OfferedVersion& offered) {
    Json release = sampleRelease();
    // Assigning to an existing key of an ordered_json keeps its position, so the fields stay in
    // sampleRelease's order.
    release["name"] = "Orvane " + offered.version;
    release["version"] = offered.version;
    release["build_number"] = offered.buildNumber;
    release["download_url"] = "https://downloads.invalid/orvane-" + offered.version + ".zip";
    return release;
}

Json sampleRelease() {
    return Json{{"name", "Orvane 1.0.13"},
                {"version", "1.0.13"},
                {"build_number", "44"},
                {"release_notes", "修复已知问题"},
                {"download_url", "https://downloads.invalid/orvane-1.0.13.zip"},
                {"macos_ed_signature", "c2lnbmF0dXJl"},
                {"macos_file_size", 1048576},
                {"platform", "macos"},
                {"updated_at", "2026-12-01T00:00:00Z"},
                {"force_update", false}};
}

// Only build numbers decide; the version texts are echoed but not compared. Against release build
// 44, client "43" is offered the update and client "44" is not.
Json versionCheckReply(const Json& release, const QString& currentVersion, const QString& currentBuild) {
    bool releaseBuildOk = false;
    bool currentBuildOk = false;
    const int releaseBuild = textOf(release, "build_number").toInt(&releaseBuildOk);
    const int clientBuild = currentBuild.trimmed().toInt(&currentBuildOk);
    // A client build that is missing or not a number counts as older than any release, while a
    // release build that cannot be read as an int is never offered.
    const bool newer = releaseBuildOk && (!currentBuildOk || releaseBuild > clientBuild);
    // force_update needs a newer release as well, so a client that is up to date is not forced
    // even when the release carries the flag.
    return Json{{"update_available", newer},
                {"force_update", newer && release.value("force_update", false) == true},
                {"current_version", currentVersion.toStdString()},
                {"current_build_number", currentBuild.toStdString()},
                {"version", newer ? release : Json(nullptr)}};
}

QByteArray appcastXml(const Json& release) {
    // The feed's "version" is the build number and its "short version" is the one users see;
    // swapping them would make the updater compare the wrong value.
    const QByteArray version = xmlEscaped(textOf(release, "build_number"));
    const QByteArray shortVersion = xmlEscaped(textOf(release, "version"));
    QByteArray xml = R"(<?xml version="1.0" encoding="utf-8"?>)"
                     "\n<rss version=\"2.0\" xmlns:sparkle=\"http://www.andymatuschak.org/xml-namespaces/sparkle\">\n"
                     "<channel>\n<title>Orvane</title>\n<item>\n";
    xml += "<title>" + xmlEscaped(textOf(release, "name")) + "</title>\n";
    xml += "<description>" + xmlEscaped(textOf(release, "release_notes")) + "</description>\n";
    xml += "<pubDate>" + xmlEscaped(textOf(release, "updated_at")) + "</pubDate>\n";
    xml += "<sparkle:version>" + version + "</sparkle:version>\n";
    xml += "<sparkle:shortVersionString>" + shortVersion + "</sparkle:shortVersionString>\n";
    // Both versions are repeated as enclosure attributes from the same two variables as the
    // elements above, which keeps the pairs equal.
    xml += "<enclosure url=\"" + xmlEscaped(textOf(release, "download_url")) + "\" sparkle:version=\"" + version +
           "\" sparkle:shortVersionString=\"" + shortVersion + "\" sparkle:edSignature=\"" +
           xmlEscaped(textOf(release, "macos_ed_signature")) + "\" length=\"" +
           xmlEscaped(textOf(release, "macos_file_size")) + "\" type=\"application/octet-stream\"/>\n";
    xml += "</item>\n</channel>\n</rss>\n";
    return xml;
}

}  // namespace orvane::tools
