// Decoding of service replies and their error messages.
#include "app/services/client/service_reply.h"

#include "base/outside_json.h"
#include "base/unicode_text.h"

#include <QStringDecoder>

namespace orvane::app {
namespace {

// The "charset" parameter of a content type, without quotes; empty when absent.
QByteArray declaredCharset(const QByteArray& contentType) {
    for (const QByteArray& parameter : contentType.split(';').mid(1)) {
        const qsizetype equals = parameter.indexOf('=');
        if (equals < 0) continue;
        if (parameter.left(equals).trimmed().toLower() != "charset") continue;
        QByteArray value = parameter.mid(equals + 1).trimmed();
        if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"')) value = value.mid(1, value.size() - 2);
        return value;
    }
    return {};
}

}  // namespace

std::string replyText(const HttpReply& reply) {
    QByteArray charset = declaredCharset(reply.contentType);
    // A service that names no charset means UTF-8 (JSON's own encoding); reading
    // it as Latin-1 would turn every Chinese message into mojibake.
    if (charset.isEmpty()) charset = "UTF-8";
    QStringDecoder decoder(charset.constData(), QStringDecoder::Flag::Stateless);
    if (!decoder.isValid()) throw ReplyDecodeError("unknown charset " + charset.toStdString());
    const QString text = decoder.decode(reply.body);
    if (decoder.hasError()) throw ReplyDecodeError("reply body is not valid " + charset.toStdString());
    return text.toStdString();
}

base::Json replyJson(const HttpReply& reply) { return base::parseOutsideJson(replyText(reply)); }

base::Json replyJsonObject(const HttpReply& reply) {
    base::Json json = replyJson(reply);
    if (!json.is_object()) throw base::JsonTypeError("(reply)", "object", json);
    return json;
}

std::string replyErrorMessage(const HttpReply& reply) {
    try {
        const base::Json json = replyJson(reply);
        if (const base::Json* detail = base::presentValue(json, "detail"); detail && detail->is_string()) {
            const std::string_view trimmed = base::trimWhitespace(detail->get_ref<const std::string&>());
            if (!trimmed.empty()) return std::string(trimmed);
        }
    } catch (const std::exception&) {
        // An unreadable body falls back to the status line below.
    }
    return "后端请求失败 (" + std::to_string(reply.status) + ")";
}

}  // namespace orvane::app
