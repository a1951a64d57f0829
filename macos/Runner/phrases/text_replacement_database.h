// Reads the system's text-replacement database, never writing it.
#pragma once

#include "platform/text_replacements/text_replacements.h"

#include <chrono>
#include <filesystem>
#include <optional>

namespace orvane::host {

// How long a read waits for another connection's lock before it gives up.
inline constexpr std::chrono::milliseconds kReplacementDatabaseBusyTimeout{100};

// The live rows of ZTEXTREPLACEMENTENTRY (ZSHORTCUT, ZPHRASE, ZWASDELETED):
// rows marked deleted, and rows whose shortcut or phrase is NULL or empty,
// are left out; a later row wins over an earlier one with the same shortcut.
// Nothing when the file is missing, does not open read-only, is not such a
// database, or stays locked past the busy time-out.
std::optional<text_replacements::ReplacementTable> readDatabaseReplacements(const std::filesystem::path& database);

}  // namespace orvane::host
