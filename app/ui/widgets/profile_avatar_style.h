// What the account avatar shows for a name: its initial and its gradient.
#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <array>
#include <cstdint>

class QQmlEngine;
class QJSEngine;

namespace orvane::app::ui {

struct AvatarGradient {
    QColor topLeft;
    QColor bottomRight;

    bool operator==(const AvatarGradient&) const = default;
};

// The six gradients a name chooses from, in order.
inline constexpr std::array<std::array<QRgb, 2>, 6> kAvatarGradients{{
    {0xFF2F6DF0, 0xFF6F91FF},
    {0xFF13A88B, 0xFF69D7C3},
    {0xFFF97353, 0xFFFFB06B},
    {0xFF7C4DFF, 0xFFB58CFF},
    {0xFF0F8BD4, 0xFF77C8FF},
    {0xFFE0528D, 0xFFFF9ABD},
}};

// The first code point of the trimmed name, upper-cased; "本" when blank.
QString avatarInitial(const QString& name);

// h = (h × 31 + c) AND 0x7FFFFFFF over the code points c of the trimmed
// name (a surrogate pair is one code point), from h = 0, in 64 bits: the
// mask keeps h below 2^31 after each step, so nothing overflows.
std::uint32_t avatarNameHash(const QString& name);

// Entry avatarNameHash(name) mod 6 of kAvatarGradients.
AvatarGradient avatarGradientColors(const QString& name);

// QML singleton: ProfileAvatarStyle.initial(name), .gradient(name) (two colours).
class ProfileAvatarStyle : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;
    static ProfileAvatarStyle* create(QQmlEngine*, QJSEngine*) { return new ProfileAvatarStyle(); }

    Q_INVOKABLE QString initial(const QString& name) const { return avatarInitial(name); }
    Q_INVOKABLE QVariantList gradient(const QString& name) const;
};

}  // namespace orvane::app::ui
