// Importing the system's diagnostic reports of this product into a crash
// queue folder.
//
// Queue folder entries written here:
//   "<event id>.json"             the event record (crash_event.h), mode 0600
//   "<hash(report name)>.seen"    empty; the report was handled, or can never
//                                 be read (parseIPS throws), and is never
//                                 read again
// Both are written aside and renamed into place.
#pragma once

#include "base/clock.h"
#include "base/file_descriptor.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <variant>
#include <vector>

namespace orvane::crash {

// Reports of this size or more are never read.
inline constexpr std::uintmax_t kReportSizeLimit = 16'000'000;

struct ImportSettings {
    std::filesystem::path queueFolder;
    // Each is searched, then its "Retired" sub-folder.
    std::vector<std::filesystem::path> reportFolders;
    std::string installation;
    std::string homeFolder;
};

// Report folders when none are configured: the user's and the system's
// "Library/Logs/DiagnosticReports".
std::vector<std::filesystem::path> defaultReportFolders(const std::filesystem::path& homeFolder);

// One import run; never throws. Takes only regular files (a link or FIFO is
// never followed or opened for reading), named "<process>-...ips" after one of
// this product's processes, smaller than kReportSizeLimit. Must run with the
// queue lock held.
void importSystemReports(const ImportSettings& settings, const base::Clock& clock);

// The whole of a regular file smaller than `limit`, read without following a
// link; nullopt for anything else or on a read error.
std::optional<std::string> readRegularFile(const std::filesystem::path& path, std::uintmax_t limit);

// The same, saying why not: the errno of the step that failed, EINVAL for an
// entry that is not a regular file (a link included), EFBIG at the limit.
std::variant<std::string, base::ReadFailure> readRegularFileOrFailure(const std::filesystem::path& path,
                                                                      std::uintmax_t limit);

}  // namespace orvane::crash
