// Finding, reading and digesting the supplementary vocabulary file.
#pragma once

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <variant>

#include "macos/DizadUzazar/engine/store/typing_vocabulary.h"
#include "macos/DizadUzazar/engine/store/typing_vocabulary_parser.h"

namespace orvane::engine {

inline constexpr const char* kTypingVocabularyPathVariable = "ORVANE_PINYIN_VOCABULARY_PATH";
inline constexpr const char* kTypingVocabularyFileName = "TypingVocabulary.tsv";

// The value of "ORVANE_PINYIN_VOCABULARY_PATH" when the variable is set (even to a path
// that does not exist: there is no fallback then; a relative path is taken from the
// current folder); otherwise "TypingVocabulary.tsv" in the resource folder.
std::filesystem::path typingVocabularyPath(const std::optional<std::string>& overridePath,
                                           const std::filesystem::path& resourceDirectory);

// No file at the path: the vocabulary is optional.
struct NoTypingVocabulary {};

struct LoadedTypingVocabulary {
    TypingVocabulary vocabulary;
    std::string sha256;  // lower-case hex of the file's bytes; extends the lexicon version
};

using TypingVocabularyLoad = std::variant<NoTypingVocabulary, LoadedTypingVocabulary, TypingVocabularyError>;

// Reads the whole file and parses it (format in typing_vocabulary_parser.h). A path that
// exists but cannot be read as a file (a folder, no permission) is an error of kind
// `unreadable` carrying the system's reason.
TypingVocabularyLoad loadTypingVocabulary(const std::filesystem::path& path,
                                          const std::set<std::string>& standardSyllables);

}  // namespace orvane::engine
