// The native crash reporter of both programs: imports the system's crash
// reports of this product into a queue folder shared by both programs and
// uploads them to the service, one locked pass at start and every 30 s.
//
// Queue folder (one per service base URL, shared by both programs):
//   "installation"            installation_id.h
//   "queue.lock"              empty; only its flock matters (base/file_lock.h):
//                             held for a whole pass, never waited for
//   "<event id>.json"         event record (crash_event.h)
//   "<64 hex>.seen"           report_import.h
//   "<hash(event id)>.sent"   delivery marker: the delivery time as decimal
//                             seconds since 1970 UTC (shortest round-trip
//                             form, no line end). Its event file is removed
//                             once 604800 s (7 days) have passed; a marker
//                             that does not parse keeps its event for ever.
//                             Markers stay for ever.
//   "<name>.json.corrupt"     a ".json" file that was no event record, set
//                             aside and removed 7 days later
// Upload, marking and purging follow the shared pass (crash_event_queue.h).
#pragma once

#include "base/lifetime_guard.h"
#include "base/scheduler.h"
#include "shared/crash/crash_event_queue.h"

#include <QCoro/QCoroTask>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvane::crash {

// What the reporter finds in its surroundings.
struct CrashReporterEnvironment {
    std::string builtInBaseUrl;                      // the service origin of this build
    std::filesystem::path applicationSupport;        // the user's application data folder
    std::filesystem::path homeFolder;                // masked as "<home>" in diagnostics
    std::optional<std::filesystem::path> resourceFolder;  // may hold "crash-api-base-url.txt"
};

enum class CrashSchedule {
    Automatic,  // one pass at once, then one every 30 s
    Manual,     // folders and identifier only; passes run when cycle() is called
};

// Overrides; both programs start with none.
struct CrashReporterStart {
    std::optional<std::string> baseUrl;
    std::optional<std::filesystem::path> storageRoot;
    std::optional<std::vector<std::filesystem::path>> systemDirectories;
    CrashSchedule schedule = CrashSchedule::Automatic;
};

enum class CrashPassOutcome {
    Completed,
    NotStarted,      // no queue folder
    AlreadyRunning,  // a pass of this reporter is still waiting on an upload
    LockBusy,        // the other program holds the queue
    LockUnavailable, // the lock file cannot be opened
};

// Thread use: one thread running a Qt event loop, the one `scheduler`
// belongs to (the production runner gives it a thread of its own, see
// crash_reporter_thread.h).
class AppleCrashReporter {
public:
    static constexpr base::Microseconds kPassInterval = std::chrono::seconds(30);

    AppleCrashReporter(base::Scheduler& scheduler, CrashReporterEnvironment environment);
    ~AppleCrashReporter();
    AppleCrashReporter(const AppleCrashReporter&) = delete;
    AppleCrashReporter& operator=(const AppleCrashReporter&) = delete;

    // Configures and starts; only the first call has any effect. Never throws.
    void start(const CrashReporterStart& options);

    // One pass under the queue lock: import, then upload and pruning. Never
    // throws; skipped (not waited for) when the lock is taken.
    QCoro::Task<CrashPassOutcome> cycle();

    // Lower-case hexadecimal SHA-256 of the text's UTF-8 bytes.
    static std::string hash(std::string_view text);

    bool isStarted() const { return started_; }
    const std::optional<std::filesystem::path>& root() const { return root_; }
    const std::string& endpoint() const { return endpoint_; }
    const std::string& installation() const { return installation_; }

private:
    void tick();
    std::optional<std::string> resourceBaseUrl() const;

    base::Scheduler& scheduler_;
    CrashReporterEnvironment environment_;
    bool started_ = false;
    std::optional<std::filesystem::path> root_;
    std::string endpoint_;
    std::string installation_;
    std::optional<std::vector<std::filesystem::path>> systemDirectories_;
    bool passRunning_ = false;
    CrashEventQueue queue_;
    base::TimerHandle firstPass_;
    base::TimerHandle timer_;
    base::LifetimeGuard lifetime_;  // last: dead before the members above go
};

}  // namespace orvane::crash
