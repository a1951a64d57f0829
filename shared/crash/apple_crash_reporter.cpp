// Start, schedule and the locked pass.
#include "shared/crash/apple_crash_reporter.h"

#include "base/file_lock.h"
#include "base/log_category.h"
#include "base/private_folders.h"
#include "base/qt/detach.h"
#include "shared/crash/diagnostic_report.h"
#include "shared/crash/installation_id.h"
#include "shared/crash/report_import.h"

#include <QUuid>

namespace orvane::crash {
namespace {

// Settles an endpoint, a private queue folder and an installation identifier once, then runs
// passes over that folder. cycle() does nothing until start() has set root_; with the automatic
// schedule, start() sets two timers whose tick() launches cycle(). A pass takes the folder's lock,
// imports system reports into the folder and hands it to the queue for upload and purging.
// passRunning_ keeps the passes of one reporter from overlapping, while the lock file does so
// between programs.
constexpr base::LogCategory kLog("crash");

// The native queue's dialect of the shared pass (crash_event_queue.h).
constexpr CrashQueueRules kNativeQueueRules{
    .markerPlace = SentMarkerPlace::ByEventIdHash,
    .markerText = SentMarkerText::DecimalSeconds,
    .markerAfterPurge = SentMarkerAfterPurge::KeptForEver,
    .clock = PassClock::Running,
    .disallowedEndpoint = DisallowedEndpoint::SendsNothing,
};

// "/a/b//" gives first 1 and last 3, so three characters remain: "a/b". Text of slashes alone
// becomes empty, which start() answers with the built-in URL.
std::string trimSlashes(std::string text) {
    const auto first = text.find_first_not_of('/');
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of('/');
    return text.substr(first, last - first + 1);
}

}  // namespace

AppleCrashReporter::AppleCrashReporter(base::Scheduler& scheduler, CrashReporterEnvironment environment)
    : scheduler_(scheduler),
      environment_(std::move(environment)),
      endpoint_(environment_.builtInBaseUrl),
      queue_(scheduler, kNativeQueueRules, CrashUploadOptions{}) {}

AppleCrashReporter::~AppleCrashReporter() = default;

std::string AppleCrashReporter::hash(std::string_view text) { return crashHash(text); }

std::optional<std::string> AppleCrashReporter::resourceBaseUrl() const {
    if (!environment_.resourceFolder) return std::nullopt;
    return readRegularFile(*environment_.resourceFolder / "crash-api-base-url.txt", 4096);
}

void AppleCrashReporter::start(const CrashReporterStart& options) {
    if (started_) return;
    // Set before anything can fail: after a folder error a second call still returns above, and
    // root_ stays empty.
    started_ = true;
    // An override wins over the resource file, and that over endpoint_, which still holds the
    // constructor's built-in URL.
    std::string baseUrl = options.baseUrl ? *options.baseUrl : resourceBaseUrl().value_or(endpoint_);
    endpoint_ = trimSlashes(std::move(baseUrl));
    if (endpoint_.empty()) endpoint_ = environment_.builtInBaseUrl;
    systemDirectories_ = options.systemDirectories;
    // The default folder name is a hash of the endpoint, so the endpoint must be final and trimmed
    // by now, or one service would get several queues.
    const std::filesystem::path root =
        options.storageRoot.value_or(environment_.applicationSupport / "Orvane" / "CrashReports" / hash(endpoint_));
    if (const auto problem = base::createPrivateFolders(root)) {
        kLog.warning() << "crash reporting is off: " << *problem;
        return;
    }
    root_ = root;
    installation_ = settleInstallationId(root, QUuid::createUuid().toString(QUuid::WithoutBraces).toLower().toStdString());
    if (options.schedule == CrashSchedule::Manual) return;
    firstPass_ = scheduler_.scheduleOnce(base::Microseconds(0), [this] { tick(); });
    timer_ = scheduler_.scheduleRepeating(kPassInterval, [this] { tick(); });
}

void AppleCrashReporter::tick() {
    // A tick that falls due while a pass waits on an upload is dropped, as a
    // timer firing on a busy queue is coalesced.
    if (passRunning_) return;
    base::detach(cycle());
}

QCoro::Task<CrashPassOutcome> AppleCrashReporter::cycle() {
    if (!root_) co_return CrashPassOutcome::NotStarted;
    // Nothing suspends between this test and setting passRunning_, so two calls on the reporter's
    // thread cannot both get through.
    if (passRunning_) co_return CrashPassOutcome::AlreadyRunning;
    // The other program's pass holds the lock: this one skips its turn.
    auto attempt = base::FileLock::acquire(*root_ / "queue.lock", base::FileLock::Wait::NotAtAll);
    if (const auto* refusal = std::get_if<base::FileLock::Refusal>(&attempt)) {
        co_return refusal->reason == base::FileLock::Refusal::Reason::HeldElsewhere
            ? CrashPassOutcome::LockBusy
            : CrashPassOutcome::LockUnavailable;
    }
    // Lives in the coroutine's frame, so the lock stays held while the upload is awaited.
    const base::FileLock lock = std::get<base::FileLock>(std::move(attempt));
    const base::LifetimeWatch alive = lifetime_.watch();
    passRunning_ = true;
    try {
        // Imported first, so that new reports can go out in this same pass.
        importSystemReports({.queueFolder = *root_,
                             .reportFolders = systemDirectories_.value_or(defaultReportFolders(environment_.homeFolder)),
                             .installation = installation_,
                             .homeFolder = environment_.homeFolder.string()},
                            scheduler_.clock());
        co_await queue_.uploadAndPurge(*root_, endpoint_);
    } catch (const std::exception& error) {
        kLog.warning() << "crash pass failed: " << error.what();
    }
    // The reporter may have been destroyed during the await; its member is written only if it
    // still exists. A pass that threw also gets here, so the next tick can try again.
    if (alive) passRunning_ = false;
    co_return CrashPassOutcome::Completed;
}

}  // namespace orvane::crash
