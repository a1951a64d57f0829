// Copied files: the extension decides whether a file is an image, the opened
// file's own status whether it is read.
#include "macos/Runner/clipboard/copied_image_file.h"

#include "base/file_descriptor.h"
#include "base/log_category.h"
#include "base/unicode_text.h"

#include <QString>
#include <QUrl>

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace orvane::host {
namespace {

constexpr base::LogCategory kCopiedFileLog("clipboard");

std::optional<std::string> localPathOf(std::string_view url) {
    const QUrl parsed(QString::fromUtf8(url.data(), static_cast<qsizetype>(url.size())), QUrl::StrictMode);
    if (!parsed.isValid() || !parsed.isLocalFile()) return std::nullopt;
    return parsed.toLocalFile().toStdString();
}

// The extension of the last path component; a folder's trailing slash does
// not hide it.
std::string_view extensionOf(std::string_view path) {
    while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
    const std::size_t slash = path.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0) return {};
    return name.substr(dot + 1);
}

std::vector<std::string> copiedFileUrls(pasteboard::PasteboardCaptureReader& pasteboard) {
    std::vector<std::string> urls;
    for (std::string& url : pasteboard.fileUrls()) {
        if (localPathOf(url)) urls.push_back(std::move(url));
    }
    if (!urls.empty()) return urls;
    std::optional<std::string> single =
        pasteboard.stringForType(pasteboard::PasteboardCaptureReader::kFileUrlType);
    if (single && localPathOf(*single)) urls.push_back(std::move(*single));
    return urls;
}

// The whole file when it is a regular file of at most the cap. Opened without
// blocking, so a FIFO is seen for what it is instead of waiting for a writer;
// when its status cannot be read, the read itself stops one byte past the cap.
std::optional<std::vector<std::uint8_t>> readCopiedFile(const std::string& path) {
    const base::FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!file.valid()) {
        kCopiedFileLog.info() << "copied file skipped: cannot be opened (" << std::strerror(errno) << ")";
        return std::nullopt;
    }
    struct stat status {};
    if (::fstat(file.get(), &status) == 0) {
        if (!S_ISREG(status.st_mode)) {
            kCopiedFileLog.info("copied file skipped: not a regular file");
            return std::nullopt;
        }
        if (static_cast<std::uintmax_t>(status.st_size) > kMaxCopiedFileBytes) {
            kCopiedFileLog.info() << "copied file skipped: " << status.st_size << " bytes, more than "
                                  << kMaxCopiedFileBytes;
            return std::nullopt;
        }
    }
    auto contents = base::readToEnd(file.get(), base::ReadLimit{.refuseFromBytes = kMaxCopiedFileBytes + 1});
    if (const auto* failure = std::get_if<base::ReadFailure>(&contents)) {
        kCopiedFileLog.info() << "copied file skipped: " << std::strerror(failure->errorNumber);
        return std::nullopt;
    }
    const std::string& bytes = std::get<std::string>(contents);
    if (bytes.empty()) return std::nullopt;
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

}  // namespace

std::optional<std::string> imageMimeType(std::string_view fileExtension) {
    const std::string extension = base::asciiLowercase(base::trimWhitespace(fileExtension));
    if (extension == "jpg" || extension == "jpeg" || extension == "jfif") return "image/jpeg";
    if (extension == "png") return "image/png";
    if (extension == "gif") return "image/gif";
    if (extension == "webp") return "image/webp";
    if (extension == "tif" || extension == "tiff" || extension == "heic" || extension == "heif" ||
        extension == "bmp") {
        return "image/tiff";
    }
    return std::nullopt;
}

std::optional<ImageSource> copiedImageFileData(pasteboard::PasteboardCaptureReader& pasteboard) {
    for (const std::string& url : copiedFileUrls(pasteboard)) {
        const std::string path = *localPathOf(url);
        std::optional<std::string> mimeType = imageMimeType(extensionOf(path));
        if (!mimeType) continue;
        const bool scoped = pasteboard.beginSecurityScopedAccess(url);
        std::optional<std::vector<std::uint8_t>> bytes = readCopiedFile(path);
        if (scoped) pasteboard.endSecurityScopedAccess(url);
        if (bytes) return ImageSource{.data = std::move(*bytes), .mimeType = std::move(*mimeType)};
    }
    return std::nullopt;
}

}  // namespace orvane::host
