// The test-only endpoints under "/__reference/" through which another
// process scripts the reference service and reads what it recorded.
//
//   GET  /__reference/requests        every recorded request (JSON list)
//   POST /__reference/reset           forget recorded requests and every script
//   PUT  /__reference/transcript      {"transcript": text}
//   POST /__reference/script          {"path", "status"?, "body"? (any JSON),
//                                      "headers"?: {name: value}, "head_delay_ms"?, "body_trickle_ms"?,
//                                      "fault"?: "close_without_reply" | "close_after_head"}
//   POST /__reference/stream-script   {"after_start"?: [step], "after_finish"?: [step]},
//                                     step = {"send": event} | {"wait_ms": n} | {"close": 1000-1003 or 1007-1011}
//   POST /__reference/refuse-stream   {"status"?: 401}
#include "tools/reference-service/json_http.h"
#include "tools/reference-service/reference_service.h"

namespace orvane::tools {
namespace {

// Lets another process read the recorded requests and script the service's replies over HTTP.
// answerAdmin cuts the admin prefix off the path, picks a command by method and remainder, and
// hands the checked values to scriptReply, scriptStream, refuseNextStreamUpgrade or the settings.
// stepsFrom, sendableCloseCode and singleLineHeaders turn JSON into typed values and give nullopt
// for malformed input, which answerAdmin answers with a validation reply naming the field. A
// scripting command finishes its checks before it stores anything, so a refused one leaves the
// earlier scripts as they were.
Json recordedJson(const RecordedRequest& request) {
    Json headers = Json::array();
    for (const auto& [name, value] : request.headers) {
        // A header becomes a two-element array, not an object member, so repeated names and their
        // order survive.
        headers.push_back(Json::array({name.toStdString(), value.toStdString()}));
    }
    Json parts = Json::array();
    for (const auto& part : request.parts) {
        // A null filename marks a plain form field; a part sent with a file name keeps it, even
        // when that name is empty.
        parts.push_back(Json{{"name", toStd(part.name)},
                             {"filename", part.fileName ? Json(toStd(*part.fileName)) : Json(nullptr)},
                             {"content_type", part.contentType.toStdString()},
                             {"size", part.body.size()}});
    }
    // The body travels as base64 because a JSON string must be valid UTF-8, while a recorded body
    // may hold arbitrary bytes.
    return Json{{"method", request.method.toStdString()},
                {"path", toStd(request.path)},
                {"query", toStd(request.query)},
                {"headers", headers},
                {"body_base64", request.body.toBase64().toStdString()},
                {"parts", parts}};
}

// Close codes a service may put on the wire (1004 to 1006 and 1015 are
// reserved for reporting, never sent).
std::optional<QWebSocketProtocol::CloseCode> sendableCloseCode(const Json& value) {
    // Text such as "1000" and the floating-point 1000.0 both stop here, so get<int> below only
    // sees an integer.
    if (!value.is_number_integer()) return std::nullopt;
    const int code = value.get<int>();
    if ((code >= 1000 && code <= 1003) || (code >= 1007 && code <= 1011)) {
        return static_cast<QWebSocketProtocol::CloseCode>(code);
    }
    return std::nullopt;
}

// Converts the list in order and gives up at the first malformed step, so a script is taken whole
// or not at all. An empty array is valid and yields an empty vector, which callers must tell apart
// from nullopt.
std::optional<std::vector<StreamStep>> stepsFrom(const Json& list) {
    if (!list.is_array()) return std::nullopt;
    std::vector<StreamStep> steps;
    for (const auto& step : list) {
        if (!step.is_object()) return std::nullopt;
        // The keys are tried in the order send, wait_ms, close, and one step yields one action:
        // with both a "send" object and a "wait_ms", only the send counts.
        if (step.contains("send") && step.at("send").is_object()) {
            steps.push_back(StreamStep::send(step.at("send")));
        } else if (step.contains("wait_ms") && step.at("wait_ms").is_number_unsigned()) {
            // The unsigned test above keeps negative waits out: {"wait_ms": -5} ends in the last
            // branch and refuses the list.
            steps.push_back(StreamStep::pause(std::chrono::milliseconds(step.at("wait_ms").get<std::int64_t>())));
        } else if (step.contains("close")) {
            const auto code = sendableCloseCode(step.at("close"));
            if (!code) return std::nullopt;
            steps.push_back(StreamStep::close(*code));
        } else {
            return std::nullopt;
        }
    }
    return steps;
}

// Header fields that cannot break the reply's framing.
std::optional<HeaderList> singleLineHeaders(const Json& object) {
    if (!object.is_object()) return std::nullopt;
    HeaderList headers;
    for (const auto& [name, value] : object.items()) {
        if (!value.is_string()) return std::nullopt;
        const QByteArray field = QByteArray::fromStdString(name);
        const QByteArray text = QByteArray::fromStdString(value.get<std::string>());
        // A colon or a space in the name would move the point where a reader splits name from
        // value. An empty value is allowed, an empty name is not.
        if (field.isEmpty() || field.contains(':') || field.contains(' ')) return std::nullopt;
        for (const QByteArray& part : {field, text}) {
            // A line break in either half would end the header line early and let the rest pass as
            // another header or as the start of the body.
            if (part.contains('\r') || part.contains('\n')) return std::nullopt;
        }
        headers.emplace_back(field, text);
    }
    return headers;
}

// Reads an optional delay leniently: a missing key, a negative number, a fraction or a text all
// count as zero instead of causing a refusal.
std::chrono::milliseconds millisecondsAt(const Json& body, const char* key) {
    const auto found = body.find(key);
    if (found == body.end() || !found->is_number_unsigned()) return std::chrono::milliseconds(0);
    // The cap is 600000 ms, ten minutes: 250 stays 250 and 700000 becomes 600000.
    return std::chrono::milliseconds(std::min<std::int64_t>(found->get<std::int64_t>(), 600000));
}

}  // namespace

// Expects a path that starts with kAdminPrefix, since the prefix is cut off by length without
// being compared; "/__reference/reset" leaves "reset".
HttpReply ReferenceService::answerAdmin(const HttpRequest& request) {
    const QString command = request.path.mid(qsizetype(std::strlen(kAdminPrefix)));
    if (request.method == "GET" && command == "requests") {
        Json list = Json::array();
        for (const auto& recorded : requests_) list.push_back(recordedJson(recorded));
        return jsonReply(200, list);
    }
    if (request.method == "POST" && command == "reset") {
        requests_.clear();
        clearScripts();
        return jsonReply(200, Json{{"ok", true}});
    }
    // The two commands above need no body and so come before this parse. Everything below takes a
    // JSON object, and even an unknown command gets the parser's refusal before the 404 at the
    // end.
    auto parsed = jsonObjectBody(request);
    if (auto* refusal = std::get_if<HttpReply>(&parsed)) return *refusal;
    const Json& body = std::get<Json>(parsed);
    if (request.method == "PUT" && command == "transcript") {
        if (!body.contains("transcript") || !body.at("transcript").is_string()) {
            return validationReply("transcript", "transcript must be text");
        }
        settings().transcript = QString::fromStdString(body.at("transcript").get<std::string>());
        return jsonReply(200, Json{{"ok", true}});
    }
    if (request.method == "POST" && command == "script") {
        const QString path = textField(body, "path");
        if (!path.startsWith('/')) return validationReply("path", "path must start with /");
        ScriptedReply script;
        if (body.contains("status")) {
            // The type is tested before get<int>, which would throw on a text.
            if (!body.at("status").is_number_integer()) return validationReply("status", "status must be an integer");
            const int status = body.at("status").get<int>();
            if (status < 100 || status > 599) return validationReply("status", "status out of range");
            script.status = status;
        }
        if (body.contains("body")) {
            const Json& replyBody = body.at("body");
            // A JSON string is sent as its bare text, without quotes, so non-JSON bodies can be
            // scripted too; any other value is serialised, so {"a": 1} goes out as {"a":1}.
            script.body = QByteArray::fromStdString(replyBody.is_string() ? replyBody.get<std::string>() : replyBody.dump());
        }
        if (body.contains("headers")) {
            auto headers = singleLineHeaders(body.at("headers"));
            if (!headers) return validationReply("headers", "an object of single-line texts expected");
            script.headers = std::move(*headers);
        }
        script.headDelay = millisecondsAt(body, "head_delay_ms");
        script.bodyTrickle = millisecondsAt(body, "body_trickle_ms");
        const QString fault = textField(body, "fault");
        // An absent fault reads as empty text and leaves the script's default; any other unknown
        // word is refused, so a misspelt fault cannot silently become a normal reply.
        if (fault == "close_without_reply") script.fault = ConnectionFault::CloseWithoutReply;
        else if (fault == "close_after_head") script.fault = ConnectionFault::CloseAfterHead;
        else if (!fault.isEmpty()) return validationReply("fault", "unknown fault");
        // The script is stored only here, after every field has passed.
        scriptReply(path, std::move(script));
        return jsonReply(200, Json{{"ok", true}});
    }
    if (request.method == "POST" && command == "stream-script") {
        StreamScript script;
        if (body.contains("after_start")) {
            script.afterStart = stepsFrom(body.at("after_start"));
            // This tests whether the list was well formed, not whether it has steps: an empty list
            // passes.
            if (!script.afterStart) return validationReply("after_start", "malformed steps");
        }
        if (body.contains("after_finish")) {
            script.afterFinish = stepsFrom(body.at("after_finish"));
            if (!script.afterFinish) return validationReply("after_finish", "malformed steps");
        }
        scriptStream(std::move(script));
        return jsonReply(200, Json{{"ok", true}});
    }
    if (request.method == "POST" && command == "refuse-stream") {
        // Taking the default as Json lets a value of the wrong type reach the check below, where
        // the integer test must come first because get<int> throws on a text.
        const Json status = body.value("status", Json(401));
        if (!status.is_number_integer() || status.get<int>() < 400 || status.get<int>() > 599) {
            return validationReply("status", "status must be 400 to 599");
        }
        refuseNextStreamUpgrade(status.get<int>());
        return jsonReply(200, Json{{"ok", true}});
    }
    return detailReply(404, "Not Found");
}

}  // namespace orvane::tools
