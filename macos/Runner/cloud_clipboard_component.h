// The bridge's cloud clipboard: the coordinator with the capture, the worker
// and the configuration reader it runs on.
#pragma once

#include "base/main_thread_poster.h"
#include "base/scheduler.h"
#include "macos/Runner/clipboard/image_preparation_worker.h"
#include "macos/Runner/clipboard/macos_cloud_clipboard_capture.h"
#include "macos/Runner/clipboard/macos_cloud_clipboard_configuration.h"
#include "macos/Runner/clipboard/macos_cloud_clipboard_coordinator.h"
#include "macos/Runner/host_components.h"

#include <memory>
#include <string>

class QNetworkAccessManager;

namespace orvane::host {

// Thread use: the main thread. The collaborators outlive it.
class CloudClipboardComponent final : public CloudClipboardCoordinator {
public:
    struct Services {
        base::Scheduler& scheduler;
        QNetworkAccessManager& network;
        pasteboard::Pasteboard& pasteboard;
        pasteboard::PasteboardCaptureReader& contents;
        base::MainThreadPoster& mainThread;
        prefs::PreferenceStore& preferences;
        std::string builtInBaseUrl;
    };

    explicit CloudClipboardComponent(Services services);
    ~CloudClipboardComponent() override;

    void setOnSnapshot(SnapshotHandler handler) override { coordinator_.setOnSnapshot(std::move(handler)); }
    void start() override { coordinator_.start(); }
    void stop() override { coordinator_.stop(); }
    void configure(const channels::ValueMap* arguments) override { coordinator_.configure(arguments); }
    void synchronizeNow() override { coordinator_.synchronizeNow(); }
    channels::ValueMap librarySnapshot() override { return coordinator_.librarySnapshot(); }
    const std::vector<MacosCloudClipboardItem>& items() const override { return coordinator_.items(); }
    bool copyToPasteboard(const MacosCloudClipboardItem& item) override { return coordinator_.copyToPasteboard(item); }

private:
    // Destroyed in reverse: the coordinator first, the worker (which waits
    // for the task in hand) last.
    ThreadPoolImagePreparationWorker worker_;
    MacosCloudClipboardConfigurationSource configuration_;
    MacosCloudClipboardCapture capture_;
    MacosCloudClipboardCoordinator coordinator_;
};

}  // namespace orvane::host
