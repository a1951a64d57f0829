// Selecting, reading and converting report files, with markers against
// importing one twice.
#include "shared/crash/report_import.h"

#include "base/atomic_file.h"
#include "base/file_descriptor.h"
#include "base/log_category.h"
#include "base/outside_json.h"
#include "base/path_entries.h"
#include "shared/crash/diagnostic_report.h"

#include <array>
#include <cerrno>
#include <optional>
#include <string_view>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvane::crash {
namespace {

constexpr base::LogCategory kLog("crash");

constexpr std::array<std::string_view, 5> kProcessNames = {
    "VernioInputMethod", "Orvane AI 输入法", "OrvaneAI输入法", "talvoro", "Runner",
};

// The dash must follow the process name directly: "Runner-1.ips" passes, "Runner2-1.ips" does not.
// The size test comes first so that the index stays inside the name.
bool isProductReportName(std::string_view name) {
    if (!name.ends_with(".ips")) return false;
    for (const std::string_view process : kProcessNames) {
        if (name.size() > process.size() && name.starts_with(process) && name[process.size()] == '-') return true;
    }
    return false;
}

// A failure is only logged. The report is then examined again on the next run, where the record or
// ".sent" entry keeps its event from being queued twice.
void markSeen(const std::filesystem::path& seen) {
    if (const auto failure = base::writeFileAtomically(seen, "", {.mode = 0600})) {
        kLog.warning() << "cannot mark a crash report seen: " << failure->message;
    }
}

// Handles one report: skip if marked, read, parse, queue the event, mark. The marker comes last,
// so a run that stops halfway leaves the report to be tried again.
void importReport(const std::filesystem::path& file, const ImportSettings& settings, const base::Clock& clock) {
    const std::string name = file.filename().string();
    const std::filesystem::path seen = settings.queueFolder / (crashHash(name) + ".seen");
    if (base::pathExists(seen)) return;
    // A report that is too large or unreadable gets no marker and is tried again on each run.
    const auto bytes = readRegularFile(file, kReportSizeLimit);
    if (!bytes) return;
    std::optional<CrashEvent> event;
    try {
        event = parseIPS(*bytes, {settings.installation, settings.homeFolder, clock.now()});
    } catch (const base::OutsideJsonError& error) {
        kLog.warning() << "crash report " << name << " can never be read, marked seen: " << error.what();
        markSeen(seen);
        return;
    }
    if (!event) return;  // examined again next time: the report may still be being written
    const std::filesystem::path record = settings.queueFolder / (event->eventId + ".json");
    const std::filesystem::path sent = settings.queueFolder / (crashHash(event->eventId) + ".sent");
    // The event may be known although its report is unmarked, for instance when an earlier run
    // stopped between writing the record and marking. Then only the marker is written.
    if (!base::pathExists(record) && !base::pathExists(sent)) {
        if (const auto failure = base::writeFileAtomically(record, event->toJsonText(), {.mode = 0600})) {
            kLog.warning() << "cannot queue a crash event: " << failure->message;
            // Leaves the report unmarked, so the next run tries to queue it again.
            return;
        }
    }
    markSeen(seen);
}

}  // namespace

std::vector<std::filesystem::path> defaultReportFolders(const std::filesystem::path& homeFolder) {
    return {homeFolder / "Library/Logs/DiagnosticReports", "/Library/Logs/DiagnosticReports"};
}

std::optional<std::string> readRegularFile(const std::filesystem::path& path, std::uintmax_t limit) {
    auto bytes = readRegularFileOrFailure(path, limit);
    if (auto* read = std::get_if<std::string>(&bytes)) return std::move(*read);
    return std::nullopt;
}

std::variant<std::string, base::ReadFailure> readRegularFileOrFailure(const std::filesystem::path& path,
                                                                      std::uintmax_t limit) {
    struct stat status {};
    // lstat looks at the entry itself, so a link is seen as a link and not as its target.
    if (::lstat(path.c_str(), &status) != 0) return base::ReadFailure{errno};
    if (!S_ISREG(status.st_mode)) return base::ReadFailure{EINVAL};
    // The limit itself is refused: with a limit of 100, a file of 99 bytes passes and one of 100
    // gives EFBIG.
    if (static_cast<std::uintmax_t>(status.st_size) >= limit) return base::ReadFailure{EFBIG};
    // O_NONBLOCK: should the name turn into a FIFO after the check, opening it
    // must not wait for a writer. The descriptor is checked again below.
    const base::FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    // With O_NOFOLLOW, ELOOP means the name became a link after the lstat. It is reported as
    // EINVAL, like a link found by the first check.
    if (!fd.valid()) return base::ReadFailure{errno == ELOOP ? EINVAL : errno};
    // Overwrites status with that of the opened file, which may differ from the one lstat saw.
    if (::fstat(fd.get(), &status) != 0) return base::ReadFailure{errno};
    if (!S_ISREG(status.st_mode)) return base::ReadFailure{EINVAL};
    // A file that grew past the limit while being read is refused too.
    return base::readToEnd(fd.get(), {.refuseFromBytes = limit});
}

void importSystemReports(const ImportSettings& settings, const base::Clock& clock) {
    // With an empty folder the marker and record paths would be relative to the working directory.
    if (settings.queueFolder.empty()) return;
    // The variable hides the namespace of the same name, but a name before "::" is looked up only
    // among namespaces, types and templates, so base::folderEntryNames still resolves.
    for (const auto& base : settings.reportFolders) {
        for (const auto& folder : {base, base / "Retired"}) {
            for (const std::string& name : base::folderEntryNames(folder)) {
                if (isProductReportName(name)) importReport(folder / name, settings, clock);
            }
        }
    }
}

}  // namespace orvane::crash
