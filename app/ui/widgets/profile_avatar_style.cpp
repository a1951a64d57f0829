// The avatar's initial and gradient, from the name's code points.
#include "app/ui/widgets/profile_avatar_style.h"

#include "base/unicode_text.h"


namespace orvane::app::ui {
namespace {

// The name trimmed as every user-facing trim here trims (Unicode white space
// and the byte-order mark).
QString trimmedName(const QString& name) {
    const QByteArray utf8 = name.toUtf8();
    const std::string_view trimmed = base::trimWhitespace(std::string_view(utf8.constData(), utf8.size()));
    return QString::fromUtf8(trimmed.data(), static_cast<qsizetype>(trimmed.size()));
}

}  // namespace

QString avatarInitial(const QString& name) {
    const QString trimmed = trimmedName(name);
    if (trimmed.isEmpty()) return QStringLiteral("本");
    const char32_t first = trimmed.toUcs4().front();
    return QString::fromUcs4(&first, 1).toUpper();
}

std::uint32_t avatarNameHash(const QString& name) {
    std::uint64_t hash = 0;
    for (const char32_t codePoint : trimmedName(name).toUcs4()) hash = (hash * 31 + codePoint) & 0x7FFFFFFFu;
    return static_cast<std::uint32_t>(hash);
}

AvatarGradient avatarGradientColors(const QString& name) {
    const auto& [topLeft, bottomRight] = kAvatarGradients[avatarNameHash(name) % kAvatarGradients.size()];
    return {QColor::fromRgba(topLeft), QColor::fromRgba(bottomRight)};
}

QVariantList ProfileAvatarStyle::gradient(const QString& name) const {
    const AvatarGradient colours = avatarGradientColors(name);
    return {colours.topLeft, colours.bottomRight};
}

}  // namespace orvane::app::ui
