// Text from the UTF-8 strings the records and tables keep to Qt's strings.
#pragma once

#include <QString>

#include <string_view>

namespace orvane::base {

// `text` read as UTF-8, embedded zeros included.
inline QString qStringFromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace orvane::base
