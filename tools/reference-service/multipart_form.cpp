// Reader of multipart/form-data bodies.
//
// Body layout: optional preamble, then for each part "--" boundary CRLF,
// header lines, an empty line and the part's bytes; the part's bytes end
// right before CRLF "--" boundary. After the last part comes "--" boundary
// "--" and an optional epilogue.
#include "tools/reference-service/multipart_form.h"

#include <QList>

namespace orvane::tools {
namespace {

// The value of parameter `key` in a header value such as
// `form-data; name="audio"; filename="a.wav"`, quotes removed.
std::optional<QByteArray> headerParameter(const QByteArray& value, const QByteArray& key) {
    const QList<QByteArray> pieces = value.split(';');
    // Piece 0 is the media type or disposition itself, so parameters start at 1.
    for (qsizetype i = 1; i < pieces.size(); ++i) {
        const QByteArray piece = pieces.at(i).trimmed();
        const auto equals = piece.indexOf('=');
        // Skips pieces without "=" or with nothing before it.
        if (equals <= 0) continue;
        if (piece.left(equals).trimmed().compare(key, Qt::CaseInsensitive) != 0) continue;
        QByteArray parameter = piece.mid(equals + 1).trimmed();
        // The size check keeps a lone quote from counting as both the opening and the closing one.
        if (parameter.size() >= 2 && parameter.startsWith('"') && parameter.endsWith('"')) {
            parameter = parameter.mid(1, parameter.size() - 2);
            parameter.replace("\\\"", "\"");
        }
        return parameter;
    }
    return std::nullopt;
}

std::optional<MultipartPart> parsePart(const QByteArray& raw) {
    // The first empty line ends the headers; later ones belong to the part's bytes.
    const auto headEnd = raw.indexOf("\r\n\r\n");
    if (headEnd < 0) return std::nullopt;
    MultipartPart part;
    for (const QByteArray& line : raw.left(headEnd).split('\n')) {
        // Splitting at "\n" leaves a "\r" on each line but the last, because headEnd lies before
        // the final CRLF.
        const QByteArray trimmed = line.endsWith('\r') ? line.left(line.size() - 1) : line;
        const auto colon = trimmed.indexOf(':');
        if (colon <= 0) return std::nullopt;
        part.headers.emplace_back(trimmed.left(colon).trimmed(), trimmed.mid(colon + 1).trimmed());
    }
    // Without a form-data disposition and a name the part is refused, and parseMultipart then
    // refuses the whole body.
    const auto disposition = findHeader(part.headers, "Content-Disposition");
    if (!disposition || !disposition->trimmed().toLower().startsWith("form-data")) return std::nullopt;
    const auto name = headerParameter(*disposition, "name");
    if (!name) return std::nullopt;
    part.name = QString::fromUtf8(*name);
    if (const auto fileName = headerParameter(*disposition, "filename")) part.fileName = QString::fromUtf8(*fileName);
    part.contentType = findHeader(part.headers, "Content-Type").value_or(QByteArray());
    // Skips the four bytes of CRLF CRLF; the rest is kept untrimmed, so binary content stays
    // exact.
    part.body = raw.mid(headEnd + 4);
    return part;
}

}  // namespace

std::optional<QByteArray> multipartBoundary(const QByteArray& contentType) {
    const auto semicolon = contentType.indexOf(';');
    const QByteArray mediaType = (semicolon < 0 ? contentType : contentType.left(semicolon)).trimmed();
    if (mediaType.compare("multipart/form-data", Qt::CaseInsensitive) != 0) return std::nullopt;
    // The whole header value is passed on, since headerParameter itself skips the media type in
    // front.
    auto boundary = headerParameter(contentType, "boundary");
    if (!boundary || boundary->isEmpty() || boundary->size() > 200) return std::nullopt;
    return boundary;
}

std::optional<std::vector<MultipartPart>> parseMultipart(const QByteArray& body, const QByteArray& boundary) {
    const QByteArray delimiter = "--" + boundary;
    const QByteArray innerDelimiter = "\r\n" + delimiter;
    // A body may open with the delimiter directly; after a preamble it must follow a CRLF.
    qsizetype position = body.startsWith(delimiter) ? 0 : body.indexOf(innerDelimiter);
    if (position < 0) return std::nullopt;
    // Moves just past the first delimiter. With boundary "X", a body starting "--X" gives 0 + 3 =
    // 3, and one starting "hi\r\n--X" gives 2 + 5 = 7.
    position += body.startsWith(delimiter) && position == 0 ? delimiter.size() : innerDelimiter.size();

    std::vector<MultipartPart> parts;
    while (true) {
        // On each round position is right behind a delimiter, and the next two bytes decide: "--"
        // ends the form, CRLF opens a part, and others or the end of the body fail.
        if (body.mid(position, 2) == "--") return parts;  // closing delimiter
        if (body.mid(position, 2) != "\r\n") return std::nullopt;
        position += 2;
        // The CRLF before the delimiter belongs to the delimiter, so it is not part of the bytes
        // handed to parsePart.
        const auto next = body.indexOf(innerDelimiter, position);
        if (next < 0) return std::nullopt;
        auto part = parsePart(body.mid(position, next - position));
        if (!part) return std::nullopt;
        parts.push_back(std::move(*part));
        position = next + innerDelimiter.size();
    }
}

}  // namespace orvane::tools
