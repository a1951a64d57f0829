// The folder where the application library and the input method exchange
// lexicon files, and the names of the files both of them open. Each program
// resolves the folder here, so the two always meet in the same place.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace orvane::base {

inline constexpr const char* kSharedLexiconFolderVariable = "ORVANE_PUBLIC_LEXICON_DIR";

// Written by the application library, read by the input method.
inline constexpr const char* kLexiconConfigFileName = "lexicon.config.json";
inline constexpr const char* kPublicLexiconFileName = "public_lexicon.tsv";

// The input method's outbox of learned phrases for one contributor.
std::string lexiconOutboxFileName(std::int64_t contributorId);

// `folderOverride` (the variable above) when set, taken as it is, even empty;
// otherwise `home` + "/Library/Application Support/VernioREVazodOzidir".
// None when `home` is unset or empty: a relative or root-level folder would
// not be the one the other program uses.
std::optional<std::filesystem::path> sharedLexiconFolder(const std::optional<std::string>& folderOverride,
                                                         const std::optional<std::string>& home);

// The same from this process's environment.
std::optional<std::filesystem::path> sharedLexiconFolderOfProcess();

}  // namespace orvane::base
