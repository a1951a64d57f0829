// Reader of multipart/form-data bodies (RFC 7578) into their parts, in order.
#pragma once

#include "tools/reference-service/http_message.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

namespace orvane::tools {

struct MultipartPart {
    QString name;                      // the "name" of Content-Disposition
    std::optional<QString> fileName;   // the "filename", when the part is a file
    QByteArray contentType;            // empty when the part declares none
    HeaderList headers;
    QByteArray body;
};

// The boundary of a "multipart/form-data; boundary=..." content type, or none.
std::optional<QByteArray> multipartBoundary(const QByteArray& contentType);

// The parts of `body`, or none when the body is not well-formed multipart data
// for `boundary` (missing delimiter or closing delimiter, a part without
// Content-Disposition form-data and a name).
std::optional<std::vector<MultipartPart>> parseMultipart(const QByteArray& body, const QByteArray& boundary);

}  // namespace orvane::tools
