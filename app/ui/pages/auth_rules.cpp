// The sign-in screens' rules.
#include "app/ui/pages/auth_rules.h"

#include "app/services/client/api_exception.h"
#include "app/services/login/huawei_login_service.h"

#include <QRegularExpression>

#include <algorithm>

namespace orvane::app::ui {
namespace {

// Turns what the sign-in screens hold into what they keep or show. A phone edit is reduced to its
// ASCII digits, and its selection offsets are recounted by the same digit test, so text and caret
// stay in step before the length limit applies. Masking a Huawei number uses that digit filter
// too, falling back to code points for texts with too few digits. The remaining functions map
// exceptions, flags and icon names to display texts, and nothing here depends on earlier calls.
bool isPhoneDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// Where `offset` of `text` lands once every non-digit is gone.
int offsetAmongDigits(const QString& text, int offset) {
    const int end = std::clamp(offset, 0, static_cast<int>(text.size()));
    return static_cast<int>(std::count_if(text.cbegin(), text.cbegin() + end, isPhoneDigit));
}

TextSelection selectionAmongDigits(const QString& text, TextSelection selection) {
    // A negative base is passed through as it is; the clamp in offsetAmongDigits would turn it
    // into a real caret at 0.
    if (selection.base < 0) return selection;
    // In "138-00" a caret at 4 follows three digits and the dash, so it becomes 3.
    selection.base = offsetAmongDigits(text, selection.base);
    selection.extent = offsetAmongDigits(text, selection.extent);
    return selection;
}

QString digitsOf(const QString& text) {
    QString digits;
    std::copy_if(text.cbegin(), text.cend(), std::back_inserter(digits), isPhoneDigit);
    return digits;
}

QString firstCodePoints(const QList<uint>& codePoints, qsizetype count) {
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(codePoints.constData()), count);
}

QString lastCodePoints(const QList<uint>& codePoints, qsizetype count) {
    // `count` must not exceed the list's size, or the start pointer falls before the data; the
    // caller has more than 6 code points when it asks for 2.
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(codePoints.constData() + codePoints.size() - count),
                             count);
}

}  // namespace

QString phoneDigits(const QString& text) { return digitsOf(text).left(kPhoneDigitLimit); }

FieldValue filterPhoneEdit(const FieldValue& before, const FieldValue& after) {
    FieldValue kept{digitsOf(after.text), selectionAmongDigits(after.text, after.selection)};
    if (kept.text.size() <= kPhoneDigitLimit) return kept;
    // With "13800138000" and a caret at 3, typing a 9 gives 12 digits, so the old value comes
    // back, caret included. Had a range been selected, the edit would go on to the cut below.
    if (before.text.size() == kPhoneDigitLimit && before.selection.base == before.selection.extent) return before;
    kept.text.truncate(kPhoneDigitLimit);
    // The offsets were counted over all the digits, so a caret at 14 has to come back to 11 to
    // stay inside the cut text.
    kept.selection.base = std::min(kept.selection.base, kPhoneDigitLimit);
    kept.selection.extent = std::min(kept.selection.extent, kPhoneDigitLimit);
    return kept;
}

QString cleanErrorText(const QString& text) {
    static const QRegularExpression exceptionPrefix(QStringLiteral("^Exception:\\s*"));
    static const QRegularExpression platformPrefix(QStringLiteral("^PlatformException\\([^,]+,\\s*"));
    static const QRegularExpression nullFieldsSuffix(QStringLiteral(",\\s*null,\\s*null\\)$"));
    QString cleaned = text;
    // The order matters because both prefixes are anchored at the start: "Exception:
    // PlatformException(12, msg, null, null)" shows its second prefix only once the first is gone,
    // and ends as "msg".
    cleaned.remove(exceptionPrefix);
    cleaned.remove(platformPrefix);
    cleaned.remove(nullFieldsSuffix);
    return cleaned.trimmed();
}

QString cleanError(const std::exception_ptr& failure) {
    try {
        // `failure` must hold an exception; rethrowing a null pointer is undefined behaviour.
        std::rethrow_exception(failure);
    } catch (const ApiException& serviceFailure) {
        return QString::fromStdString(serviceFailure.message());
    } catch (const HuaweiLoginCallFailed& channelFailure) {
        return QString::fromUtf8(channelFailure.what()).trimmed();
    } catch (const std::exception& other) {
        return cleanErrorText(QString::fromUtf8(other.what()));
    } catch (...) {
        return QStringLiteral("未知错误");
    }
}

QString codeButtonLabel(bool busy, int secondsLeft, const QString& sendLabel) {
    // Busy wins over the countdown: with 30 seconds left the label still reads as sending.
    if (busy) return QStringLiteral("发送中");
    if (secondsLeft > 0) return QString::number(secondsLeft) + QStringLiteral("秒后重发");
    return sendLabel;
}

bool codeButtonEnabled(bool busy, int secondsLeft) { return !busy && secondsLeft <= 0; }

QString passwordHintText() { return QStringLiteral("密码至少 8 位，建议包含字母和数字"); }

bool passwordHintIsWarning(const QString& password) { return password.size() < 8; }

QString heroBrandMarkLabel(const QString& pageIcon) {
    if (pageIcon == QLatin1String("lock_reset")) return QStringLiteral("重置密码图标");
    if (pageIcon == QLatin1String("sms")) return QStringLiteral("验证码登录图标");
    return QStringLiteral("账号登录图标");
}

QString panelBrandMarkLabel(const QString& pageIcon) {
    if (pageIcon == QLatin1String("lock_reset")) return QStringLiteral("重置密码图标");
    return QStringLiteral("账号登录图标");
}

QString readonlyPhoneValue(const QString& phone) { return phone.isEmpty() ? QStringLiteral("未填写") : phone; }

QString maskHuaweiPhone(const QString& text) {
    // Masked results contain asterisks, so masking one again leaves it unchanged.
    if (text.contains(QLatin1Char('*'))) return text;
    const QString digits = digitsOf(text);
    if (digits.size() >= kPhoneDigitLimit) {
        // Taking the last 11 drops a country code: "+86 138 0013 8078" has 13 digits, keeps
        // 13800138078 and shows "138******78".
        const QString last11 = digits.right(kPhoneDigitLimit);
        return last11.left(3) + QStringLiteral("******") + last11.right(2);
    }
    // Counted in code points, so a cut never splits a surrogate pair.
    const QList<uint> codePoints = text.toUcs4();
    // The shortest text masked here has 7 code points: "abcdefg" becomes "abc******fg".
    if (codePoints.size() <= 6) return text;
    return firstCodePoints(codePoints, 3) + QStringLiteral("******") + lastCodePoints(codePoints, 2);
}

QString shownHuaweiPhone(const QString& anonymousPhone, const QString& storedPhone) {
    const QString shown = (anonymousPhone.trimmed().isEmpty() ? storedPhone : anonymousPhone).trimmed();
    return shown.isEmpty() ? QString() : maskHuaweiPhone(shown);
}

}  // namespace orvane::app::ui
