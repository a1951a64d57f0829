// Reads the supplementary vocabulary file whole and hands its bytes to the parser.
#include "macos/DizadUzazar/engine/store/typing_vocabulary_file.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

#include "base/sha256.h"

namespace orvane::engine {
namespace {

namespace fs = std::filesystem;

// Picks the vocabulary's path, reads the file into one string, and passes that string to the
// parser and then to the digest. Using the same bytes for both means the digest describes exactly
// what was parsed. Failures travel as TypingVocabularyError values through each step, and a
// missing file is a separate, ordinary outcome.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

TypingVocabularyError unreadable(const fs::path& path, int error) {
    return {TypingVocabularyError::Kind::unreadable, path.string() + ": " + std::strerror(error)};
}

std::variant<std::string, TypingVocabularyError> readAll(const fs::path& path) {
    const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    // A failed open leaves -1 here, which the destructor skips, so nothing is closed.
    if (file.get() < 0) return unreadable(path, errno);
    std::string bytes;
    char buffer[1 << 16];
    while (true) {
        const ssize_t got = ::read(file.get(), buffer, sizeof buffer);
        if (got < 0) {
            // A signal arrived before any byte was read, so the same read is tried again and
            // nothing is lost.
            if (errno == EINTR) continue;
            return unreadable(path, errno);  // a folder opens but answers EISDIR here
        }
        // A read of 0 is the end of the file. Shorter reads than the buffer are normal and just go
        // round again.
        if (got == 0) return bytes;
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
}

}  // namespace

fs::path typingVocabularyPath(const std::optional<std::string>& overridePath, const fs::path& resourceDirectory) {
    if (overridePath) return fs::path(*overridePath);
    return resourceDirectory / kTypingVocabularyFileName;
}

TypingVocabularyLoad loadTypingVocabulary(const fs::path& path, const std::set<std::string>& standardSyllables) {
    std::error_code ignored;
    // An empty path counts as having no vocabulary.
    if (path.empty() || !fs::exists(path, ignored)) return NoTypingVocabulary{};
    auto read = readAll(path);
    if (auto* error = std::get_if<TypingVocabularyError>(&read)) return std::move(*error);
    const auto& bytes = std::get<std::string>(read);
    auto parsed = parseTypingVocabulary(bytes, standardSyllables);
    if (auto* error = std::get_if<TypingVocabularyError>(&parsed)) return std::move(*error);
    return LoadedTypingVocabulary{std::get<TypingVocabulary>(std::move(parsed)), base::sha256Hex(bytes)};
}

}  // namespace orvane::engine
