// The loopback reference service: listening, recording, scripting and the
// hand-over of dictation streams to the WebSocket server.
//
// Qt HttpServer 6.4 is not used: it accepts every WebSocket upgrade on any
// path without a hook to refuse one, and writes replies at once, so refused
// upgrades, delayed heads, trickled bodies and dropped connections could not
// be scripted. Connections are therefore read by HttpConnection and upgrades
// are passed to QWebSocketServer::handleConnection on the same port.
#include "tools/reference-service/reference_service.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QWebSocket>
#include <QWebSocketServer>

#include <algorithm>
#include <utility>

namespace orvane::tools {
namespace {

// Answers HTTP requests and WebSocket upgrades that arrive on one loopback port, from queued
// scripts or from api_. acceptConnections wraps each socket in an HttpConnection, which gets this
// object as its handler: answer() plans plain replies, while screenUpgrade() either refuses an
// upgrade or stores a PendingUpgrade under the client's port. acceptUpgrade() then passes the
// socket to webSockets_, and acceptWebSockets() finds the stored entry by that port and starts the
// DictationStream. Screening must therefore come before the handshake, as a socket without an
// entry is dropped.
std::int64_t systemClockMs() { return QDateTime::currentMSecsSinceEpoch(); }

QString randomHex(int bytes) {
    QByteArray raw(bytes, Qt::Uninitialized);
    // Fills whole 32-bit words, so bytes has to be a multiple of 4: 16 bytes take 4 words and give
    // 32 digits.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(raw.data()), bytes / 4);
    return QString::fromLatin1(raw.toHex());
}

QString randomSmsCode() {
    // bounded() gives 0 to 999999, padded to six digits, so 42 becomes "000042".
    return QStringLiteral("%1").arg(QRandomGenerator::system()->bounded(1000000), 6, 10, QLatin1Char('0'));
}

// Returns an empty list both for other content types and for a malformed form; answer() tells them
// apart by asking for the boundary again.
std::vector<MultipartPart> multipartParts(const HttpRequest& request) {
    const auto boundary = multipartBoundary(request.header("Content-Type").value_or(QByteArray()));
    if (!boundary) return {};
    return parseMultipart(request.body, *boundary).value_or(std::vector<MultipartPart>{});
}

}  // namespace

// options_ is declared before api_, so it already holds the moved options when api_ reads clockMs
// from it.
ReferenceService::ReferenceService(ReferenceServiceOptions options, QObject* parent)
    : QObject(parent),
      options_(std::move(options)),
      api_(options_.clockMs ? options_.clockMs : systemClockMs, randomHex, randomSmsCode),
      server_(new QTcpServer(this)),
      webSockets_(new QWebSocketServer(QStringLiteral("reference-service"), QWebSocketServer::NonSecureMode, this)) {
    connect(server_, &QTcpServer::newConnection, this, &ReferenceService::acceptConnections);
    connect(webSockets_, &QWebSocketServer::newConnection, this, &ReferenceService::acceptWebSockets);
}

ReferenceService::~ReferenceService() {
    // Connections and streams refer to this object; end them before its members go.
    server_->close();
    // Works on a copy, because each delete takes the child out of the object's own list.
    const auto children = this->children();
    for (QObject* child : children) {
        if (qobject_cast<HttpConnection*>(child) || qobject_cast<DictationStream*>(child)) delete child;
    }
}

StartResult ReferenceService::start(quint16 port) {
    if (!server_->listen(QHostAddress::LocalHost, port)) return {std::nullopt, server_->errorString()};
    // Reads the port back from the server, so a request for port 0 yields the one picked.
    baseUrl_ = QUrl(QStringLiteral("http://127.0.0.1:%1").arg(server_->serverPort()));
    return {baseUrl_, {}};
}

void ReferenceService::stopListening() { server_->close(); }

std::vector<RecordedRequest> ReferenceService::requestsTo(const QString& path) const {
    std::vector<RecordedRequest> matching;
    for (const auto& request : requests_) {
        if (request.path == path) matching.push_back(request);
    }
    return matching;
}

std::vector<StreamRecord> ReferenceService::streams() const {
    std::vector<StreamRecord> copies;
    // Copies the records, so the caller's list does not change while streams go on.
    for (const auto& record : streams_) copies.push_back(*record);
    return copies;
}

void ReferenceService::scriptReply(const QString& path, ScriptedReply reply) {
    scripts_[path].push_back(std::move(reply));
}

void ReferenceService::clearScripts() {
    scripts_.clear();
    streamScripts_.clear();
}

void ReferenceService::scriptStream(StreamScript script) { streamScripts_.push_back(std::move(script)); }

// Uses the ordinary reply queue of the stream path, so the refusal waits behind replies queued
// there earlier, and a plain request to that path would take it too.
void ReferenceService::refuseNextStreamUpgrade(int status) {
    ScriptedReply refusal;
    refusal.status = status;
    scriptReply(QString::fromLatin1(kDictationStreamPath), std::move(refusal));
}

void ReferenceService::acceptConnections() {
    while (QTcpSocket* socket = server_->nextPendingConnection()) {
        new HttpConnection(socket, *this, options_.limits, this);
    }
}

std::optional<ScriptedReply> ReferenceService::takeScript(const QString& path) {
    const auto found = scripts_.find(path);
    // A used-up queue stays in the map, so an empty one has to be checked for as well.
    if (found == scripts_.end() || found->second.empty()) return std::nullopt;
    std::optional<ScriptedReply> script;
    script.swap(found->second.front());
    found->second.pop_front();
    return script;
}

ReplyPlan ReferenceService::planFrom(HttpReply reply, const std::optional<ScriptedReply>& script) {
    ReplyPlan plan{std::move(reply)};
    if (!script) return plan;
    // A script with a status or a body replaces the reply, the missing half becoming 200 or "{}".
    // With neither, the given reply stays and just the headers, delays and fault below are
    // applied.
    if (script->status || script->body) {
        plan.reply = HttpReply::text(script->status.value_or(200), script->contentType, script->body.value_or("{}"));
    }
    for (const auto& [name, value] : script->headers) plan.reply.setHeader(name, value);
    plan.headDelay = script->headDelay;
    plan.bodyTrickle = script->bodyTrickle;
    plan.fault = script->fault;
    return plan;
}

ReplyPlan ReferenceService::answer(const HttpRequest& request) {
    // Admin requests return before the recording, so they do not show up in requests() and use up
    // no script.
    if (options_.admin == AdminEndpoint::Enabled && request.path.startsWith(QLatin1String(kAdminPrefix))) {
        return {answerAdmin(request)};
    }
    RecordedRequest record{request.method, request.path, request.query, request.headers, request.body,
                           multipartParts(request)};
    requests_.push_back(record);
    const bool malformedForm = record.parts.empty() && multipartBoundary(request.header("Content-Type").value_or(""));
    // Taken before the checks below, so a malformed request uses up its script too, and planFrom
    // still applies that script's delays and fault.
    auto script = takeScript(request.path);
    // A full scripted reply ends here, without api_ being asked.
    if (script && (script->status || script->body)) return planFrom({}, script);
    if (malformedForm) return planFrom(HttpReply::json(400, R"({"detail":"malformed multipart body"})"), script);
    if (request.path == QLatin1String(kDictationStreamPath)) {
        return planFrom(HttpReply::json(400, R"({"detail":"WebSocket upgrade required"})"), script);
    }
    return planFrom(api_.answer(request, record.parts), script);
}

std::optional<ReplyPlan> ReferenceService::screenUpgrade(const HttpRequest& request) {
    // Recorded first, so refused upgrades show up as well. One to a wrong path takes no script.
    requests_.push_back({request.method, request.path, request.query, request.headers, request.body, {}});
    if (request.path != QLatin1String(kDictationStreamPath)) {
        return ReplyPlan{HttpReply::json(404, R"({"detail":"Not Found"})")};
    }
    auto script = takeScript(request.path);
    if (script && (script->status || script->body)) return planFrom({}, script);
    // Just an invalid token is refused here; other kinds of caller go on and are passed to the
    // stream.
    Caller caller = api_.identify(request);
    if (caller.kind == Caller::Kind::InvalidToken) {
        return planFrom(HttpReply::json(401, R"({"detail":"登录已过期，请重新登录"})"), script);
    }
    // The record is shared: streams_ keeps it for the tests while the stream being set up gets the
    // same one. Refused upgrades leave no record here.
    auto record = std::make_shared<StreamRecord>();
    record->upgrade = request;
    streams_.push_back(record);
    StreamScript streamScript;
    // Reached by accepted upgrades alone, so a refused one leaves the next stream script in the
    // queue.
    if (!streamScripts_.empty()) {
        streamScript = std::move(streamScripts_.front());
        streamScripts_.pop_front();
    }
    // The client's port is the key because it can be read both from this request and later from
    // the WebSocket.
    pendingUpgrades_[request.peerPort] = {std::move(caller), std::move(streamScript), std::move(record)};
    return std::nullopt;
}

void ReferenceService::acceptUpgrade(QTcpSocket* socket, const HttpRequest& request) {
    // Makes this service the socket's owner, whether it is handed over now or held.
    socket->setParent(this);
    if (holdingUpgrades_) {
        heldUpgrades_.push_back({socket, request.peerPort});
        return;
    }
    webSockets_->handleConnection(socket);
}

std::size_t ReferenceService::heldStreamUpgrades() const {
    return std::size_t(std::count_if(heldUpgrades_.begin(), heldUpgrades_.end(), [](const HeldUpgrade& held) {
        // The QPointer turns null once the socket is deleted, so that is tested before its state.
        return held.socket && held.socket->state() == QAbstractSocket::ConnectedState;
    }));
}

void ReferenceService::releaseStreamUpgrades() {
    // Cleared first, so upgrades arriving from now on go straight to the handshake.
    holdingUpgrades_ = false;
    // The exchange empties the member before the loop, which then works on its own list.
    for (const HeldUpgrade& held : std::exchange(heldUpgrades_, {})) {
        if (held.socket && held.socket->state() == QAbstractSocket::ConnectedState) {
            webSockets_->handleConnection(held.socket);
            continue;
        }
        if (held.socket) held.socket->deleteLater();
        // The client left before the handshake, so no stream will claim this entry. Its record
        // stays in streams_ and is marked there; erasing the entry keeps a later connection from
        // the same port from finding it.
        if (const auto pending = pendingUpgrades_.find(held.peerPort); pending != pendingUpgrades_.end()) {
            pending->second.record->clientClosed = true;
            pendingUpgrades_.erase(pending);
        }
    }
}

void ReferenceService::acceptWebSockets() {
    // One signal may stand for several waiting sockets, so the queue is drained.
    while (QWebSocket* socket = webSockets_->nextPendingConnection()) {
        const auto pending = pendingUpgrades_.find(socket->peerPort());
        if (pending == pendingUpgrades_.end()) {
            socket->deleteLater();  // a handshake this service did not screen
            continue;
        }
        // Caller, script and record are moved out of the entry, which is erased right after. The
        // stream has this service as its parent, and the destructor ends it before api_ goes.
        new DictationStream(socket, api_, std::move(pending->second.caller), std::move(pending->second.script),
                            std::move(pending->second.record), this);
        pendingUpgrades_.erase(pending);
    }
}

}  // namespace orvane::tools
