// Reading the service's replies: body text by declared charset, JSON, and the
// user-facing message of a failed reply.
#pragma once

#include "app/services/client/http_exchange.h"
#include "base/json_reader.h"

#include <stdexcept>
#include <string>

namespace orvane::app {

// A body that cannot be decoded by its declared charset (or, without one, as
// UTF-8), or that names a charset we do not know.
class ReplyDecodeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The body as UTF-8 text; throws ReplyDecodeError.
std::string replyText(const HttpReply& reply);

// The body parsed as JSON; throws ReplyDecodeError, or base::OutsideJsonError
// for a body that is not JSON or is nested too deeply.
base::Json replyJson(const HttpReply& reply);

// The body parsed as a JSON object; another JSON shape throws base::JsonTypeError.
base::Json replyJsonObject(const HttpReply& reply);

// The reply's "detail" trimmed when it is a non-blank text, else
// "后端请求失败 (<status>)". Never throws.
std::string replyErrorMessage(const HttpReply& reply);

}  // namespace orvane::app
