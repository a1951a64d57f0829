// What tests script into the reference service: replaced answers, delays and
// dropped connections per path, and the event sequence of dictation streams.
#pragma once

#include "tools/reference-service/http_connection.h"

#include <QByteArray>
#include <QWebSocketProtocol>

#include <nlohmann/json.hpp>

#include <chrono>
#include <optional>
#include <vector>

namespace orvane::tools {

using Json = nlohmann::ordered_json;

// Applied to the next request on one path. A status or body replaces the
// endpoint's answer (the endpoint then does not run, so nothing changes in
// the service's state); without either the endpoint answers as usual and
// only the timing and faults apply. A status without body sends "{}".
struct ScriptedReply {
    std::optional<int> status;
    std::optional<QByteArray> body;
    QByteArray contentType = "application/json; charset=utf-8";
    HeaderList headers;  // set on the answer, replacing its own of the same name ("Location", say)
    std::chrono::milliseconds headDelay{0};
    std::chrono::milliseconds bodyTrickle{0};
    ConnectionFault fault = ConnectionFault::None;
};

// One step of a dictation stream's scripted behaviour.
struct StreamStep {
    enum class Kind { Send, Wait, Close, SendText };
    Kind kind = Kind::Send;
    Json event;                          // Send: a JSON text frame; SendText: the frame's text as a JSON string
    std::chrono::milliseconds wait{0};   // Wait: pause before the next step
    QWebSocketProtocol::CloseCode closeCode = QWebSocketProtocol::CloseCodeNormal;  // Close: with this code

    static StreamStep send(Json event) { return {Kind::Send, std::move(event)}; }
    // A text frame sent as it is, JSON or not (a misbehaving service).
    static StreamStep sendText(const std::string& text) { return {Kind::SendText, Json(text)}; }
    static StreamStep pause(std::chrono::milliseconds duration) { return {Kind::Wait, nullptr, duration}; }
    static StreamStep close(QWebSocketProtocol::CloseCode code = QWebSocketProtocol::CloseCodeNormal) {
        return {Kind::Close, nullptr, {}, code};
    }
};

// Steps run after the start message and after the finish message. Unset
// lists keep the default: {"type": "ready"} after start; after finish a
// "partial", a "final_segment" and a "final" event carrying the configured
// transcript with provider "mock", then a normal close.
struct StreamScript {
    std::optional<std::vector<StreamStep>> afterStart;
    std::optional<std::vector<StreamStep>> afterFinish;
};

}  // namespace orvane::tools
