// Fingerprint text of the payload archive.
#include "macos/Runner/installer/payload_fingerprint.h"

#include <array>
#include <charconv>
#include <cmath>

#include <sys/stat.h>

namespace orvane::runner {

std::optional<ArchiveAttributes> readArchiveAttributes(const std::filesystem::path& archive) {
    struct stat status {};
    if (::stat(archive.c_str(), &status) != 0) return std::nullopt;
    return ArchiveAttributes{static_cast<std::int64_t>(status.st_size),
                             static_cast<double>(status.st_mtim.tv_sec) +
                                 static_cast<double>(status.st_mtim.tv_nsec) / 1e9};
}

std::string shortestSecondsText(double seconds) {
    // Fixed notation: the shortest form may otherwise switch to an exponent
    // ("1.7e+09"), which a fingerprint written by an earlier start never has.
    std::array<char, 400> buffer{};
    const auto written = std::to_chars(buffer.data(), buffer.data() + buffer.size(), seconds, std::chars_format::fixed);
    std::string text(buffer.data(), written.ptr);
    if (std::isfinite(seconds) && text.find('.') == std::string::npos) text += ".0";
    return text;
}

std::string payloadFingerprint(const std::string& version, const std::string& build,
                               const std::optional<ArchiveAttributes>& attributes) {
    if (!attributes) return {};
    const std::string size = attributes->size ? std::to_string(*attributes->size) : "0";
    const std::string time =
        attributes->modificationSeconds ? shortestSecondsText(*attributes->modificationSeconds) : "0.0";
    return version + ":" + build + ":" + size + ":" + time;
}

}  // namespace orvane::runner
