// The crash folder owns crash capture: the hooks, the throw-site traces and the
// reporter that uploads crash events.
//
// Crash capture of the application library: every error that escapes the
// library's code becomes one crash event file, uploaded to the service's
// crash endpoint by a flush at capture time and every 30 s.
//
// Folder format (crashCaptureFolder(); the library's own, never read or
// locked by the native reporter):
//   "installation"            the installation id (32 lower-case hex digits);
//                             read trimmed, an empty file gets a new id
//   "<event id>.tmp"          an event being written (never cleaned up)
//   "<event id>.json"         one event (shared/crash/crash_event.h), kind
//                             "dart_error", pending until accepted
//   "<event id>.json.sent"    accepted: ISO-8601 UTC time of the flush that
//                             sent it; both files go at the first flush 7
//                             days (604800 s) or more later; a marker that
//                             does not parse keeps its event for ever
//   "<event id>.json.corrupt" a ".json" file that was no event record, set
//                             aside and removed 7 days later
// Flushes follow the shared pass (shared/crash/crash_event_queue.h) with the
// rules above; a disallowed base URL ends a flush at its first event to send.
#pragma once

#include "base/lifetime_guard.h"
#include "base/scheduler.h"
#include "shared/crash/crash_event_queue.h"

#include <QCoro/QCoroTask>

#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

namespace orvane::app {

class CrashHooks;

struct CrashCaptureSettings {
    std::filesystem::path folder;  // the event folder
    std::string baseUrl;           // the service origin; events go to "<baseUrl>/v1/crash-reports"
    std::string homeFolder;        // masked as "<home>" in stack traces
    std::string osVersion;         // the system's version text
};

// "<supportFolder>/crash_reports/dart/<base URL in URL-safe Base64 without '='>".
std::filesystem::path crashCaptureFolder(const std::filesystem::path& supportFolder, std::string_view baseUrl);

// The library's settings: the built-in service, the application's data
// folder, $HOME and the system's version. Needs the application object.
CrashCaptureSettings defaultCrashCaptureSettings();

// Thread use: create, initialize, flush and destroy on the main thread (the
// one `scheduler` belongs to). capture() may be called from any thread; only
// on the main thread does it also start a flush (elsewhere the 30 s timer
// picks the event up).
class CrashReporter {
public:
    static constexpr std::string_view kKind = "dart_error";
    static constexpr base::Microseconds kFlushInterval = std::chrono::seconds(30);

    CrashReporter(base::Scheduler& scheduler, CrashCaptureSettings settings);
    ~CrashReporter();
    CrashReporter(const CrashReporter&) = delete;
    CrashReporter& operator=(const CrashReporter&) = delete;

    // Creates a reporter, prepares its folder, installs the error hooks
    // (detached tasks, std::terminate) and starts a flush and the 30 s timer.
    // Never throws; what fails is left out. Keep the result for the run.
    static std::unique_ptr<CrashReporter> initialize(base::Scheduler& scheduler, CrashCaptureSettings settings);

    // Writes one event for `error` with the stack where it was thrown (the
    // present one when that is unknown, see exception_trace.h) and starts a flush.
    void capture(const std::exception_ptr& error) noexcept;
    // Writes one event only (no flush): for a process about to end.
    void record(const std::exception_ptr& error) noexcept;
    void record(std::string_view exceptionType, std::string_view stackTrace) noexcept;

    // Uploads what is pending and purges old sent events; never throws. A
    // flush started while one runs does nothing.
    QCoro::Task<> flush();

    // Creates the folder and settles the installation id; never throws.
    void prepare();

    // Masks $HOME ("<home>"), "/Users/<name>", "/home/<name>" and
    // "X:\Users\<name>", then keeps the first 45000 code points.
    static std::string sanitize(std::string_view text, std::string_view homeFolder);
    // 16 bytes of the system's secure random source as 32 lower-case hex digits.
    static std::string newId();

    const std::string& installationId() const { return installationId_; }
    const std::filesystem::path& folder() const { return settings_.folder; }

private:
    void startFlush();

    base::Scheduler& scheduler_;
    CrashCaptureSettings settings_;
    crash::CrashEventQueue queue_;
    std::thread::id ownerThread_;
    bool flushing_ = false;
    std::string installationId_;
    std::unique_ptr<CrashHooks> hooks_;
    base::TimerHandle timer_;
    base::LifetimeGuard lifetime_;  // last: dead before the members above go
};

}  // namespace orvane::app
