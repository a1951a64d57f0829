// Helpers shared by the reference service's endpoints: JSON bodies in and
// out, validation errors, query values and bearer tokens.
#pragma once

#include "tools/reference-service/http_message.h"

#include <QString>

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <variant>

namespace orvane::tools {

using Json = nlohmann::ordered_json;

HttpReply jsonReply(int status, const Json& body);
// {"detail": text}: the shape clients read their error message from.
HttpReply detailReply(int status, const QString& detail);
// A 422 whose "detail" is a list of validation errors, as request validators answer.
HttpReply validationReply(const std::string& field, const std::string& message);

// The request body as a JSON object, or the 422 reply refusing it.
std::variant<Json, HttpReply> jsonObjectBody(const HttpRequest& request);

// The text at `key` trimmed, empty when absent or not text.
QString textField(const Json& object, const char* key);

// The decoded value of the first `key` in the query ("+" is a blank), or none.
std::optional<QString> queryValue(const QString& query, const QString& key);

// The token of "Authorization: Bearer <token>", or none when the header is
// absent or carries another scheme.
std::optional<QString> bearerToken(const HttpRequest& request);

std::string toStd(const QString& text);

}  // namespace orvane::tools
