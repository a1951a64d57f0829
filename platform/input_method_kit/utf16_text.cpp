// UTF-8 <-> UTF-16 through Qt's converters, which replace malformed input.
#include "platform/input_method_kit/utf16_text.h"

#include <QString>

namespace orvane::imk {

std::u16string toUtf16(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())).toStdU16String();
}

std::string toUtf8(std::u16string_view utf16) {
    const QByteArray bytes =
        QString(reinterpret_cast<const QChar*>(utf16.data()), static_cast<qsizetype>(utf16.size())).toUtf8();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

}  // namespace orvane::imk
