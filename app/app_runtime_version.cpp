// Reading the running application's version from its possible sources.
#include "app/app_runtime_version.h"

#include <array>
#include <utility>

#include <QRegularExpression>
#include <QString>

#include "base/unicode_text.h"

namespace orvane::app {
namespace {

// Both make up fallback(), but fromParts borrows only the version. The build number also feeds the
// default updater as the running version, so changing it changes what updates are compared with.
constexpr std::string_view kFallbackVersion = "1.0.12";
constexpr std::string_view kFallbackBuildNumber = "43";


// One pass: the text an entity decodes to is never read again.
std::string decodeXmlEntities(std::string_view text) {
    // Only these five names are known; a numeric reference such as "&#39;" passes through
    // unchanged.
    static constexpr std::array<std::pair<std::string_view, char>, 5> kEntities{{
        {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''},
    }};
    std::string decoded;
    decoded.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        bool replaced = false;
        for (const auto& [entity, character] : kEntities) {
            if (text.substr(at).starts_with(entity)) {
                decoded += character;
                // Skipping the whole entity is what keeps this to one pass: in "&amp;lt;" the
                // first five characters become "&", and reading resumes at "lt;", which is copied
                // as plain text.
                at += entity.size();
                replaced = true;
                break;
            }
        }
        if (!replaced) decoded += text[at++];
    }
    return decoded;
}

}  // namespace

std::string AppRuntimeVersion::display() const {
    return buildNumber.empty() ? version : version + "+" + buildNumber;
}

AppRuntimeVersion AppRuntimeVersion::fallback() {
    return {std::string(kFallbackVersion), std::string(kFallbackBuildNumber)};
}

std::optional<AppRuntimeVersion> AppRuntimeVersion::fromParts(std::string_view version, std::string_view buildNumber) {
    std::string trimmedVersion = base::trimmedCopy(version);
    std::string trimmedBuild = base::trimmedCopy(buildNumber);
    if (trimmedVersion.empty() && trimmedBuild.empty()) return std::nullopt;
    // Only the version is filled in: blank and "43" give 1.0.12 and 43, while "2.0" and blank keep
    // an empty build number.
    if (trimmedVersion.empty()) trimmedVersion = kFallbackVersion;
    return AppRuntimeVersion{std::move(trimmedVersion), std::move(trimmedBuild)};
}

std::optional<AppRuntimeVersion> AppRuntimeVersion::fromVersionText(std::string_view text) {
    const std::string_view whole = base::trimWhitespace(text);
    if (whole.empty()) return std::nullopt;
    const std::size_t firstPlus = whole.find('+');
    if (firstPlus == std::string_view::npos) return AppRuntimeVersion{std::string(whole), {}};
    // With "1.0+rc+43" the first plus is at 3 and the last at 6, giving 1.0 and 43 and dropping
    // "rc". With a single plus both searches find the same place. A text such as "+43" yields an
    // empty version, which is not replaced by the fallback here.
    const std::size_t lastPlus = whole.rfind('+');
    return AppRuntimeVersion{base::trimmedCopy(whole.substr(0, firstPlus)),
                             base::trimmedCopy(whole.substr(lastPlus + 1))};
}

std::optional<AppRuntimeVersion> AppRuntimeVersion::fromManifest(std::string_view manifest) {
    // The multiline option lets the anchors match at each line, not just at the ends of the
    // manifest. A line with a trailing "# note" does not match at all, rather than matching
    // without its note.
    static const QRegularExpression kVersionLine(QStringLiteral(R"(^\s*version\s*:\s*([^\s#]+)\s*$)"),
                                                 QRegularExpression::MultilineOption);
    const auto match = kVersionLine.match(QString::fromUtf8(manifest.data(), static_cast<qsizetype>(manifest.size())));
    // No match becomes empty text, which fromVersionText turns into nothing.
    return fromVersionText(match.hasMatch() ? match.captured(1).toStdString() : std::string());
}

std::string xmlPlistStringValue(std::string_view xml, std::string_view key) {
    // The key is escaped so that a dot in it matches only a dot. The value stops at the first "<",
    // so a string holding nested tags is not found.
    const QString pattern = QStringLiteral(R"(<key>\s*)") +
                            QRegularExpression::escape(QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size()))) +
                            QStringLiteral(R"(\s*</key>\s*<string>([^<]*)</string>)");
    const QRegularExpression expression(pattern, QRegularExpression::MultilineOption);
    const auto match = expression.match(QString::fromUtf8(xml.data(), static_cast<qsizetype>(xml.size())));
    // A missing key and an empty string give the same result, so callers cannot tell them apart.
    if (!match.hasMatch()) return {};
    return decodeXmlEntities(base::trimmedCopy(match.captured(1).toStdString()));
}

}  // namespace orvane::app
