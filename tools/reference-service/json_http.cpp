// Helpers shared by the reference service's endpoints.
#include "tools/reference-service/json_http.h"

#include "base/outside_json.h"

#include <QUrl>

namespace orvane::tools {

// Turns request bodies, query strings and headers into checked values for the endpoints, and
// builds their JSON replies. Both error helpers go through jsonReply, so every body built here is
// the dump of a Json value. jsonObjectBody hands back either the parsed object or a finished 422,
// so a caller has to test which of the two it holds.
HttpReply jsonReply(int status, const Json& body) {
    return HttpReply::json(status, QByteArray::fromStdString(body.dump()));
}

HttpReply detailReply(int status, const QString& detail) {
    return jsonReply(status, Json{{"detail", toStd(detail)}});
}

HttpReply validationReply(const std::string& field, const std::string& message) {
    const Json error{{"loc", Json::array({"body", field})}, {"msg", message}, {"type", "value_error"}};
    return jsonReply(422, Json{{"detail", Json::array({error})}});
}

// Both refusals name "body" as the field, so their "loc" reads ["body", "body"].
std::variant<Json, HttpReply> jsonObjectBody(const HttpRequest& request) {
    Json body = base::parseOutsideJsonOrDiscarded(request.body.toStdString());
    if (body.is_discarded()) return validationReply("body", "body is not valid JSON");
    if (!body.is_object()) return validationReply("body", "body must be a JSON object");
    return body;
}

QString textField(const Json& object, const char* key) {
    // find() on a value that is not an object returns end(), so that case gives an empty text too.
    const auto found = object.find(key);
    if (found == object.end() || !found->is_string()) return {};
    return QString::fromStdString(found->get<std::string>()).trimmed();
}

std::optional<QString> queryValue(const QString& query, const QString& key) {
    for (const QString& pair : query.split('&', Qt::SkipEmptyParts)) {
        const auto equals = pair.indexOf('=');
        const QString name = equals < 0 ? pair : pair.left(equals);
        // "+" becomes a blank before percent decoding, so an encoded plus survives: "a%2Bb+c"
        // gives "a+b c".
        auto decode = [](QString text) {
            return QUrl::fromPercentEncoding(text.replace('+', ' ').toLatin1());
        };
        if (decode(name) != key) continue;
        // A key without "=" gives a null text inside the optional, which differs from none.
        return equals < 0 ? QString() : decode(pair.mid(equals + 1));
    }
    return std::nullopt;
}

std::optional<QString> bearerToken(const HttpRequest& request) {
    const auto header = request.header("Authorization");
    if (!header) return std::nullopt;
    // Trimming first means "Bearer " with no token loses its blank, fails the prefix test and
    // counts as none.
    const QByteArray value = header->trimmed();
    if (!value.startsWith("Bearer ") && !value.startsWith("bearer ")) return std::nullopt;
    return QString::fromUtf8(value.mid(7)).trimmed();
}

std::string toStd(const QString& text) { return text.toStdString(); }

}  // namespace orvane::tools
