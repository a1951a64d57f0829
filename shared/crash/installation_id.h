// The installation identifier a queue folder keeps in its "installation" file.
//
// File format: "installation" in the queue folder, mode 0600, the identifier
// as UTF-8 text without a line end. Any non-empty content is the identifier,
// unchanged. An empty file (left by a crash in an older writer) is replaced.
#pragma once

#include <filesystem>
#include <string>

namespace orvane::crash {

// The folder's identifier: the existing one when the file holds text;
// otherwise `freshId`, written so that no reader ever sees the file empty
// (written aside and flushed, then linked into place, which fails rather than
// overwrite an identifier another process placed meanwhile). When nothing can
// be written `freshId` serves this run only.
std::string settleInstallationId(const std::filesystem::path& queueFolder, const std::string& freshId);

}  // namespace orvane::crash
