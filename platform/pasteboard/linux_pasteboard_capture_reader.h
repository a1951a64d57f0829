// The capture's reads on Linux: the desktop's clipboard through Qt.
#pragma once

#include "platform/pasteboard/pasteboard_capture_reader.h"

namespace orvane::pasteboard {

// Types map to MIME types: "public.png", "public.jpeg" and "public.tiff" to
// image/png, image/jpeg and image/tiff, the string type to the clipboard's
// text, others to application/x-<type>. The clipboard has no file-URL string
// of its own (copied files come from "text/uri-list") and no security scopes:
// access never begins. Password managers here mark secrets with
// "x-kde-passwordManagerHint" = "secret", which reads as the concealed type.
// The clipboard holds one item, so there is never more than one to read.
//
// Each read asks the clipboard's owner for data (another process's content
// lives in that process). Needs a QGuiApplication.
class LinuxPasteboardCaptureReader final : public PasteboardCaptureReader {
public:
    bool hasType(std::string_view type) const override;
    std::optional<std::string> stringForType(std::string_view type) const override;
    std::optional<std::vector<std::uint8_t>> dataForType(std::string_view type) const override;
    std::vector<std::string> fileUrls() const override;
    std::optional<std::vector<std::uint8_t>> imageObjectTiff() const override;
    bool beginSecurityScopedAccess(std::string_view fileUrl) override;
    void endSecurityScopedAccess(std::string_view fileUrl) override;
};

}  // namespace orvane::pasteboard
