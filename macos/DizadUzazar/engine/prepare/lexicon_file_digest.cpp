// Hashing the lexicon file from a memory mapping.
#include "macos/DizadUzazar/engine/prepare/lexicon_file_digest.h"

#include <cerrno>
#include <cstring>
#include <span>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/sha256.h"
#include "macos/DizadUzazar/engine/records/decode_error.h"

namespace orvane::engine {
namespace {

// Computes the lexicon file's SHA-256 and size by opening it, asking the open descriptor for its
// size and hashing a mapping of that length. Two small owners hold the descriptor and the mapping,
// so both are released when a later step throws. Failed system calls end in this function, which
// turns the errno value into a FileError naming the path.
[[noreturn]] void throwFileError(const std::filesystem::path& path, int error) {
    throw FileError("cannot read " + path.string() + ": " + std::strerror(error));
}

class OpenFile {
public:
    explicit OpenFile(const std::filesystem::path& path) : descriptor_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
        // Throwing from the constructor skips the destructor, so a negative descriptor is never
        // closed.
        if (descriptor_ < 0) throwFileError(path, errno);
    }
    ~OpenFile() { ::close(descriptor_); }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    int descriptor() const { return descriptor_; }

private:
    int descriptor_;
};

class Mapping {
public:
    Mapping(const OpenFile& file, std::size_t length, const std::filesystem::path& path) : length_(length) {
        address_ = ::mmap(nullptr, length, PROT_READ, MAP_PRIVATE, file.descriptor(), 0);
        // mmap reports failure with MAP_FAILED, which is not a null pointer.
        if (address_ == MAP_FAILED) throwFileError(path, errno);
    }
    ~Mapping() { ::munmap(address_, length_); }
    Mapping(const Mapping&) = delete;
    Mapping& operator=(const Mapping&) = delete;
    std::span<const std::byte> bytes() const { return {static_cast<const std::byte*>(address_), length_}; }

private:
    void* address_;
    std::size_t length_;
};

}  // namespace

LexiconFileDigest LexiconFileDigest::of(const std::filesystem::path& path) {
    const OpenFile file(path);
    struct stat status {};
    // Asking the descriptor, not the path, ties the size to the file being hashed even if the path
    // is replaced meanwhile.
    if (::fstat(file.descriptor(), &status) != 0) throwFileError(path, errno);
    // Opening a directory read-only succeeds, so the kind of file has to be checked here.
    if (!S_ISREG(status.st_mode)) throwFileError(path, EISDIR);
    const auto byteCount = static_cast<std::uintmax_t>(status.st_size);
    base::Sha256 hasher;
    if (byteCount > 0) {  // mmap refuses a length of 0
        const Mapping mapping(file, static_cast<std::size_t>(byteCount), path);
        hasher.update(mapping.bytes());
    }
    // An empty file skips the mapping and gets the digest of no bytes.
    return LexiconFileDigest{hasher.finishHex(), byteCount};
}

}  // namespace orvane::engine
