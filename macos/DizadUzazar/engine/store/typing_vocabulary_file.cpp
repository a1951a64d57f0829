// Reads the supplementary vocabulary file whole and hands its bytes to the parser.
#include "macos/DizadUzazar/engine/store/typing_vocabulary_file.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

#include "base/file_descriptor.h"
#include "base/sha256.h"

namespace orvane::engine {
namespace {

namespace fs = std::filesystem;

TypingVocabularyError unreadable(const fs::path& path, int error) {
    return {TypingVocabularyError::Kind::unreadable, path.string() + ": " + std::strerror(error)};
}

std::variant<std::string, TypingVocabularyError> readAll(const fs::path& path) {
    const base::FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!file.valid()) return unreadable(path, errno);
    auto read = base::readToEnd(file.get());
    if (const auto* failure = std::get_if<base::ReadFailure>(&read)) return unreadable(path, failure->errorNumber);
    return std::move(std::get<std::string>(read));
}

}  // namespace

fs::path typingVocabularyPath(const std::optional<std::string>& overridePath, const fs::path& resourceDirectory) {
    if (overridePath) return fs::path(*overridePath);
    return resourceDirectory / kTypingVocabularyFileName;
}

TypingVocabularyLoad loadTypingVocabulary(const fs::path& path, const std::set<std::string>& standardSyllables) {
    std::error_code ignored;
    if (path.empty() || !fs::exists(path, ignored)) return NoTypingVocabulary{};
    auto read = readAll(path);
    if (auto* error = std::get_if<TypingVocabularyError>(&read)) return std::move(*error);
    const auto& bytes = std::get<std::string>(read);
    auto parsed = parseTypingVocabulary(bytes, standardSyllables);
    if (auto* error = std::get_if<TypingVocabularyError>(&parsed)) return std::move(*error);
    return LoadedTypingVocabulary{std::get<TypingVocabulary>(std::move(parsed)), base::sha256Hex(bytes)};
}

}  // namespace orvane::engine
