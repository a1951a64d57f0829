// The loopback reference service: the maker's REST and streaming API on one
// host and port, recording every request and scriptable by tests.
#pragma once

#include "tools/reference-service/dictation_stream.h"
#include "tools/reference-service/http_connection.h"
#include "tools/reference-service/multipart_form.h"
#include "tools/reference-service/release_feed.h"
#include "tools/reference-service/service_api.h"
#include "tools/reference-service/service_script.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class QTcpServer;
class QWebSocketServer;

namespace orvane::tools {

inline constexpr const char* kDictationStreamPath = "/v1/account/dictate/stream";
inline constexpr const char* kAdminPrefix = "/__reference/";

struct RecordedRequest {
    QByteArray method;
    QString path;   // decoded, without the query
    QString query;  // raw, without "?"
    HeaderList headers;
    QByteArray body;
    std::vector<MultipartPart> parts;  // in order; empty unless multipart/form-data

    std::optional<QByteArray> header(const QByteArray& name) const { return findHeader(headers, name); }
};

enum class AdminEndpoint { Disabled, Enabled };

struct ReferenceServiceOptions {
    // Milliseconds since 1970 for the times the service hands out; the system
    // clock when unset.
    std::function<std::int64_t()> clockMs;
    HttpParserLimits limits;
    // The test-only endpoints under "/__reference/" that let another process
    // script the service (see the README).
    AdminEndpoint admin = AdminEndpoint::Disabled;
};

struct StartResult {
    std::optional<QUrl> baseUrl;  // "http://127.0.0.1:PORT"
    QString error;                // why listening failed
};

// Lives on the thread that created it and serves from its event loop. Every
// call must come from that thread.
class ReferenceService : public QObject, private HttpExchangeHandler {
    Q_OBJECT
public:
    explicit ReferenceService(ReferenceServiceOptions options = {}, QObject* parent = nullptr);
    ~ReferenceService() override;

    // Listens on 127.0.0.1 only; port 0 picks a free one.
    StartResult start(quint16 port = 0);
    // Stops taking new connections, as a service that went away; those open
    // go on. start() with the same port listens again.
    void stopListening();
    QUrl baseUrl() const { return baseUrl_; }

    std::vector<RecordedRequest> requests() const { return requests_; }
    std::vector<RecordedRequest> requestsTo(const QString& path) const;
    void clearRequests() { requests_.clear(); }
    std::vector<StreamRecord> streams() const;

    // Queued per path (without query): each request to the path takes the next one.
    void scriptReply(const QString& path, ScriptedReply reply);
    // Drops every queued reply and stream script.
    void clearScripts();
    // Queued: each dictation stream takes the next one, later ones get the defaults.
    void scriptStream(StreamScript script);
    // The next WebSocket upgrade is answered with this status instead of 101.
    void refuseNextStreamUpgrade(int status = 401);
    // From now on a stream's upgrade is screened and recorded, then left
    // unanswered (its client still connecting) until released.
    void holdStreamUpgrades() { holdingUpgrades_ = true; }
    // Answers the held upgrades and holds no more; one whose client has gone
    // meanwhile is recorded as closed by the client.
    void releaseStreamUpgrades();
    // Held upgrades whose client still waits.
    std::size_t heldStreamUpgrades() const;

    ServiceSettings& settings() { return api_.settings(); }
    // The release the version check and the appcast offer from now on; until
    // then the product's own version, so the product finds no update.
    void offerVersion(const OfferedVersion& offered) { settings().release = releaseOf(offered); }
    ServiceApi& api() { return api_; }
    Json demoSession() { return api_.demoSession(); }

private:
    struct PendingUpgrade {
        Caller caller;
        StreamScript script;
        std::shared_ptr<StreamRecord> record;
    };
    struct HeldUpgrade {
        QPointer<QTcpSocket> socket;
        quint16 peerPort = 0;  // the socket forgets it once disconnected
    };

    ReplyPlan answer(const HttpRequest& request) override;
    std::optional<ReplyPlan> screenUpgrade(const HttpRequest& request) override;
    void acceptUpgrade(QTcpSocket* socket, const HttpRequest& request) override;

    void acceptConnections();
    void acceptWebSockets();
    std::optional<ScriptedReply> takeScript(const QString& path);
    static ReplyPlan planFrom(HttpReply reply, const std::optional<ScriptedReply>& script);
    HttpReply answerAdmin(const HttpRequest& request);

    ReferenceServiceOptions options_;
    ServiceApi api_;
    QTcpServer* server_;
    QWebSocketServer* webSockets_;
    QUrl baseUrl_;
    std::vector<RecordedRequest> requests_;
    std::vector<std::shared_ptr<StreamRecord>> streams_;
    std::map<QString, std::deque<std::optional<ScriptedReply>>> scripts_;
    std::deque<StreamScript> streamScripts_;
    std::map<quint16, PendingUpgrade> pendingUpgrades_;  // peer port -> stream being handed over
    bool holdingUpgrades_ = false;
    std::vector<HeldUpgrade> heldUpgrades_;
};

}  // namespace orvane::tools
