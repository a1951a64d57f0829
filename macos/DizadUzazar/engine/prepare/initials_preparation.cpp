// The initials index's life cycle: build once per lexicon version, reuse, and
// rebuild a damaged file.
#include "macos/DizadUzazar/engine/prepare/initials_preparation.h"

#include <cstdio>
#include <random>
#include <system_error>

#include "macos/DizadUzazar/engine/records/decode_error.h"
#include "macos/DizadUzazar/engine/store/initials_index_builder.h"

namespace orvane::engine {
namespace {

// A random (version 4) UUID in its upper-case text form.
std::string newUuidText() {
    std::random_device source;
    unsigned char bytes[16];
    for (unsigned char& byte : bytes) byte = static_cast<unsigned char>(source() & 0xFF);
    // The high half of byte 6 becomes the version digit 4, so 0xAB turns into 0x4B.
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);
    // The top two bits of byte 8 become 10, the standard UUID variant, so 0xFF turns into 0xBF.
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);
    // 32 hex digits, 4 hyphens and the closing zero.
    char text[37];
    std::snprintf(text, sizeof text, "%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X",
                  bytes[0], bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7], bytes[8], bytes[9],
                  bytes[10], bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
    return text;
}

// Removes the build's temporary file however the build ends.
class TemporaryFile {
public:
    explicit TemporaryFile(std::filesystem::path path) : path_(std::move(path)) {}
    ~TemporaryFile() {
        // The error_code overload keeps the destructor from throwing while a failed build unwinds;
        // a file already moved away is no error either.
        std::error_code ignored;
        std::filesystem::remove(path_, ignored);
    }
    // A copy would delete the file at the end of its own life, while the original still needs it.
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace

std::filesystem::path InitialsPreparation::indexFolder(const std::filesystem::path& cachesDirectory) {
    return cachesDirectory / "com.plaxon.inputmethod.vernio" / "pinyin-v1";
}

InitialsIndex InitialsPreparation::run() const {
    const std::filesystem::path folder = indexFolder(cachesDirectory);
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) throw FileError("cannot create " + folder.string() + ": " + error.message());

    // The digest is the file name, so a changed lexicon looks for a different file and never opens
    // the index of the old one.
    const std::filesystem::path indexPath = folder / (lexiconDigest + ".db");
    if (std::filesystem::exists(indexPath, error)) {
        auto existing = InitialsIndex::openVerified(indexPath, lexiconDigest, knownKeys);
        if (existing.index) return std::move(*existing.index);
        log.error("Orvane pinyin initials index " + indexPath.filename().string() + " " +
                  std::string(describe(*existing.fault)) + "; rebuilding it");
        // The damaged file has to go before the build, because buildAndOpen opens whatever stands
        // at `indexPath` when the move reports that the destination exists.
        std::filesystem::remove(indexPath, error);
        if (error) throw FileError("cannot remove " + indexPath.string() + ": " + error.message());
    }
    return buildAndOpen(indexPath);
}

InitialsIndex InitialsPreparation::buildAndOpen(const std::filesystem::path& indexPath) const {
    {
        // The temporary lies in the index's own folder, so the move stays within one folder, and
        // its random name keeps processes that build at the same time apart. The inner block
        // removes it before the index is opened.
        const TemporaryFile temporary(indexPath.parent_path() / (newUuidText() + ".tmp"));
        InitialsIndexBuilder::build(temporary.path(), lexicon, lexiconDigest, vocabularyWeights);
        if (InitialsIndexBuilder::moveIntoPlace(temporary.path(), indexPath) == IndexMoveResult::destinationExists) {
            log.info("Orvane pinyin initials index was built by another process; opening it");
        }
    }
    // The file is checked whether it came from this build or another process. A failure here
    // throws instead of rebuilding, which keeps run() from looping.
    auto opened = InitialsIndex::openVerified(indexPath, lexiconDigest, knownKeys);
    if (!opened.index) throw DecodeError::invalid("简拼索引无法打开");
    return std::move(*opened.index);
}

}  // namespace orvane::engine
