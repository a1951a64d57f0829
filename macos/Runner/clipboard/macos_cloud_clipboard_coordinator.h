// The host's clipboard synchroniser: once a second it follows the account,
// expires old items, then fetches the items of all the user's devices,
// uploads a pending copy or captures what is new on the pasteboard.
#pragma once

#include "base/instant.h"
#include "base/lifetime_guard.h"
#include "base/main_thread_poster.h"
#include "base/scheduler.h"
#include "macos/Runner/clipboard/image_preparation_worker.h"
#include "macos/Runner/clipboard/macos_cloud_clipboard_capture.h"
#include "macos/Runner/clipboard/macos_cloud_clipboard_configuration.h"
#include "macos/Runner/clipboard/macos_cloud_clipboard_item_list.h"
#include "macos/Runner/clipboard/macos_cloud_clipboard_state.h"
#include "macos/Runner/clipboard/macos_cloud_clipboard_upload.h"
#include "platform/channels/value.h"
#include "platform/pasteboard/pasteboard.h"

#include <QByteArray>
#include <QNetworkRequest>

#include <QCoro/QCoroTask>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QNetworkAccessManager;

namespace orvane::host {

// One exchange with the service runs at a time (isSynchronizing). Every
// exchange, capture and compression carries the generation it began in; the
// generation rises on every account change and every reset, and a completion
// of an older one changes nothing, so one account's replies never reach
// another's list, signatures or uploads.
//
// A POST that ended without an HTTP status may have been stored: the next
// cycle fetches first and counts the copy as uploaded when the list holds it.
//
// The token goes only to https origins or http on a loopback host; nothing
// here logs the configuration, the token or the requests.
//
// Thread use: the main thread; reply parsing runs on the worker.
class MacosCloudClipboardCoordinator {
public:
    using SnapshotHandler =
        std::function<void(const MacosCloudClipboardState&, const std::vector<MacosCloudClipboardItem>&)>;

    struct Collaborators {
        base::Scheduler& scheduler;
        QNetworkAccessManager& network;
        pasteboard::Pasteboard& pasteboard;
        MacosCloudClipboardCapture& capture;
        base::MainThreadPoster& mainThread;   // must outlive the worker's tasks
        ImagePreparationWorker& replyParser;  // reads fetch replies off the main thread
        MacosCloudClipboardConfigurationSource& configuration;
    };

    static constexpr std::int64_t kFetchLimit = 30;
    static constexpr std::int64_t kFullFetchIntervalSeconds = 30;
    static constexpr std::size_t kMaxImageBytes = 262'144;
    // The largest legitimate reply (30 images in Base64) is about 10.5 MB.
    static constexpr qint64 kMaxFetchReplyBytes = 32 * 1024 * 1024;

    static constexpr const char* kUnavailableAddressMessage = "同步地址不可用";
    static constexpr const char* kConnectionFailedMessage = "连接失败，正在自动重试";
    static constexpr const char* kUnencodableMessage = "剪切板内容无法上传";

    explicit MacosCloudClipboardCoordinator(Collaborators collaborators);
    MacosCloudClipboardCoordinator(const MacosCloudClipboardCoordinator&) = delete;
    MacosCloudClipboardCoordinator& operator=(const MacosCloudClipboardCoordinator&) = delete;

    void setOnSnapshot(SnapshotHandler handler) { onSnapshot_ = std::move(handler); }
    // A second call does nothing, not even a cycle.
    void start();
    // Lets an exchange in flight finish; its reply is still handled.
    void stop();
    // `arguments` is null when the call carried no map.
    void configure(const channels::ValueMap* arguments);
    void synchronizeNow();

    channels::ValueMap librarySnapshot() const;
    // Puts the item on the pasteboard with the host's marker; true when written.
    bool copyToPasteboard(const MacosCloudClipboardItem& item);

    const std::vector<MacosCloudClipboardItem>& items() const { return items_.items(); }
    bool isSynchronizing() const { return isSynchronizing_; }
    const std::optional<MacosCloudClipboardUpload>& pendingUpload() const { return pendingUpload_; }

    // The service's item list as this host reads it; anything unreadable
    // gives an empty list. Runs on any thread.
    static std::vector<MacosCloudClipboardItem> parseItems(const std::optional<QByteArray>& body, base::Instant now);
    static channels::ValueMap itemMap(const MacosCloudClipboardItem& item);

private:
    using Configuration = MacosCloudClipboardConfiguration;
    enum class PostOutcome { accepted, refused, unknown };

    // Drops what the last account's sync had reached: the exchange in flight,
    // the pending upload, the fetch position and the items.
    void forgetAccountSync();
    void followAccount(const Configuration& configuration);
    void resetForUnavailableState(MacosCloudClipboardState state);
    void pruneExpiredItems();
    void publish(MacosCloudClipboardState state);
    void endExchange(MacosCloudClipboardState state);
    void endExchangeWithError(const char* message);
    bool isCurrent(std::uint64_t generation) const { return generation == generation_; }

    void fetch(const Configuration& configuration);
    void applyFetch(std::uint64_t generation, std::optional<std::vector<MacosCloudClipboardItem>> fetched, bool full,
                    base::Instant sentAt);
    void upload(const MacosCloudClipboardUpload& upload, const Configuration& configuration);
    void applyUpload(std::uint64_t generation, PostOutcome outcome, const MacosCloudClipboardUpload& upload,
                     const Configuration& configuration);
    void captureChangedPasteboard(const Configuration& configuration);
    void applyCapture(std::uint64_t generation, std::optional<MacosCloudClipboardUpload> captured,
                      const Configuration& configuration);

    QCoro::Task<> runFetch(QNetworkRequest request, std::uint64_t generation, bool full, base::Instant sentAt);
    QCoro::Task<> runUpload(QNetworkRequest request, QByteArray body, std::uint64_t generation,
                            MacosCloudClipboardUpload upload, Configuration configuration);

    Collaborators collaborators_;
    SnapshotHandler onSnapshot_;
    base::TimerHandle timer_;
    bool started_ = false;
    bool isSynchronizing_ = false;
    std::int64_t observedPasteboardChangeCount_ = -1;
    std::string activeAccountIdentity_;
    std::optional<MacosCloudClipboardUpload> pendingUpload_;
    // The pending copy's last POST ended without a status: look before posting again.
    bool pendingUploadMayBeStored_ = false;
    std::string lastUploadedSignature_;
    std::int64_t lastFetchedCreatedAtMs_ = 0;
    std::optional<base::Instant> lastFullFetchAt_;
    bool hasFetchedInitialSnapshot_ = false;
    MacosCloudClipboardItemList items_;
    std::optional<MacosCloudClipboardState> publishedState_;
    MacosCloudClipboardItemList publishedItems_;
    std::uint64_t generation_ = 0;
    base::LifetimeGuard lifetime_;  // last: dead before the other members go
};

}  // namespace orvane::host
