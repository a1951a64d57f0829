// Once per pasteboard change: what the user copied that should be uploaded.
#pragma once

#include "base/lifetime_guard.h"
#include "base/main_thread_poster.h"
#include "macos/Runner/clipboard/copied_image_file.h"
#include "macos/Runner/clipboard/image_preparation_worker.h"
#include "macos/Runner/clipboard/jpeg_encoder.h"
#include "macos/Runner/clipboard/macos_cloud_clipboard_upload.h"
#include "platform/pasteboard/pasteboard.h"
#include "platform/pasteboard/pasteboard_capture_reader.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

namespace orvane::host {

// The count is stored before any content is examined, so each pasteboard
// state is examined once, whatever comes of it; while the count stands still
// nothing else is read. Content marked as the host's own copy, or flagged by
// its application as concealed, transient or auto-generated (passwords,
// one-time codes, the host's dictated text), is never uploaded. An image
// (copied file, else image data) wins over text; its compression runs on the
// worker, and when it fails the text beside it is not used.
//
// Thread use: main thread. The completion runs exactly once on the main
// thread: before captureChangedPasteboard returns for nothing or text, later
// for an image, and not at all when the capture is destroyed first.
class MacosCloudClipboardCapture {
public:
    using Completion = std::function<void(std::optional<MacosCloudClipboardUpload>)>;

    struct Collaborators {
        const pasteboard::Pasteboard& pasteboard;
        pasteboard::PasteboardCaptureReader& contents;
        base::MainThreadPoster& mainThread;  // must outlive the worker's tasks
        ImagePreparationWorker& worker;
        std::shared_ptr<const JpegEncoder> encoder;
    };

    // The type the host adds to its own copies of cloud items.
    static constexpr std::string_view kInternalCopyMarkerType = "com.plaxon.revazodozidir.cloud-clipboard-item";

    explicit MacosCloudClipboardCapture(Collaborators collaborators);
    MacosCloudClipboardCapture(const MacosCloudClipboardCapture&) = delete;
    MacosCloudClipboardCapture& operator=(const MacosCloudClipboardCapture&) = delete;

    // `observedPasteboardChangeCount` is the coordinator's; read and written here.
    void captureChangedPasteboard(std::int64_t& observedPasteboardChangeCount, Completion completion);

    // A copied image file, else PNG, JPEG or TIFF data (empty counts as
    // absent), else the TIFF of an image made from the whole pasteboard.
    static std::optional<ImageSource> imageSourceData(pasteboard::PasteboardCaptureReader& contents);

private:
    bool isMarkedContent() const;
    void prepareImage(ImageSource source, Completion completion);

    Collaborators collaborators_;
    base::LifetimeGuard lifetime_;  // last: dead before the other members go
};

}  // namespace orvane::host
