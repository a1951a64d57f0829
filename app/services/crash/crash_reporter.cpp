// Writing crash events of the library and flushing them to the service.
#include "app/services/crash/crash_reporter.h"

#include "base/user_folders.h"

#include "app/app_build_info.h"
#include "app/app_config.h"
#include "app/services/crash/crash_hooks.h"
#include "app/services/crash/exception_trace.h"
#include "app/services/crash/throw_site_trace.h"
#include "base/atomic_file.h"
#include "base/file_descriptor.h"
#include "base/log_category.h"
#include "base/private_folders.h"
#include "base/qt/detach.h"
#include "base/unicode_text.h"
#include "shared/crash/crash_event.h"
#include "shared/crash/crash_text.h"
#include "shared/crash/report_import.h"

#include <QByteArray>
#include <QRandomGenerator>
#include <QSysInfo>

#include <array>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

namespace orvane::app {
namespace {

// Stores each reported exception as a JSON file in a private folder and hands that folder to an
// upload queue. Recording may run on whichever thread failed and only writes a file; flushing is
// confined to the thread that constructed the reporter, one pass at a time. Start-up prepares the
// folder and the installation id, then installs the hooks, flushes what is already stored and sets
// up the repeating flush.
constexpr base::LogCategory kCrashLog("crash");

constexpr std::size_t kOsVersionLimit = 160;

// The library folder's dialect of the shared pass (shared/crash/crash_event_queue.h).
constexpr crash::CrashQueueRules kLibraryQueueRules{
    .markerPlace = crash::SentMarkerPlace::BesideEvent,
    .markerText = crash::SentMarkerText::Iso8601,
    .markerAfterPurge = crash::SentMarkerAfterPurge::RemovedWithEvent,
    .clock = crash::PassClock::PassStart,
    .disallowedEndpoint = crash::DisallowedEndpoint::EndsThePass,
};

// "2026-03-01T08:09:10.123Z", or with six digits when the microseconds are not zero.
std::string occurredAtText(base::Instant instant) {
    std::string text = instant.toIso8601();  // always six fraction digits
    // Drops the last three digits and keeps the "Z": in "2026-03-01T08:09:10.123000Z" (27
    // characters) the erase starts at index 23 and removes "000".
    if (instant.microsecondsSinceEpoch() % 1000 == 0) text.erase(text.size() - 4, 3);
    return text;
}

// "<id>.tmp" written and flushed, then renamed to "<id>.json": a reader sees
// a whole event or none.
bool writeEventFile(const std::filesystem::path& folder, const std::string& id, std::string_view text) {
    const std::filesystem::path temporary = folder / (id + ".tmp");
    // O_EXCL makes the open fail when the name already exists, so an existing file is never
    // truncated or written through.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    const bool written = base::writeAllAndSync(fd, text);
    // close() comes first in the condition so that the descriptor is released even after a failed
    // write. Either failure returns before the rename, leaving only the ".tmp" file.
    if (::close(fd) != 0 || !written) return false;
    return ::rename(temporary.c_str(), (folder / (id + ".json")).c_str()) == 0;
}

}  // namespace

std::filesystem::path crashCaptureFolder(const std::filesystem::path& supportFolder, std::string_view baseUrl) {
    const QByteArray name = QByteArray(baseUrl.data(), static_cast<qsizetype>(baseUrl.size()))
                                .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    return supportFolder / "crash_reports" / "dart" / name.toStdString();
}

CrashCaptureSettings defaultCrashCaptureSettings() {
    const std::string baseUrl(AppConfig::builtInBaseUrl());
    // The library's own support folder, named by the application's bundle identifier.
    const auto support = base::applicationSupportFolder().value_or(std::filesystem::path()) / "com.plaxon.revazodozidir";
    // Null when HOME is unset; a string must not be built from null, hence the empty text below.
    const char* home = std::getenv("HOME");
    return {
        .folder = crashCaptureFolder(support, baseUrl),
        .baseUrl = baseUrl,
        .homeFolder = home ? home : "",
        .osVersion = QSysInfo::prettyProductName().toStdString(),
    };
}

CrashReporter::CrashReporter(base::Scheduler& scheduler, CrashCaptureSettings settings)
    : scheduler_(scheduler),
      settings_(std::move(settings)),
      queue_(scheduler, kLibraryQueueRules, {.contentType = "application/json; charset=utf-8"}),
      ownerThread_(std::this_thread::get_id()) {}

// Defined here because CrashHooks is a complete type in this file, which deleting it through its
// unique_ptr requires.
CrashReporter::~CrashReporter() = default;

std::unique_ptr<CrashReporter> CrashReporter::initialize(base::Scheduler& scheduler, CrashCaptureSettings settings) {
    auto reporter = std::make_unique<CrashReporter>(scheduler, std::move(settings));
    // Must come before the hooks: once they are live, another thread may record an event, and
    // record() reads installationId_ without a lock.
    reporter->prepare();
    if (!throwSitesAreRecorded()) {
        kCrashLog.warning() << "throw sites are not recorded (the C++ runtime's throw does not pass through this "
                          "library): crash events carry the stack where the exception was caught";
    }
    try {
        // Throws when hooks are already installed. The first flush and the timer are then skipped
        // too, but the reporter is still returned and can record events passed to it directly.
        reporter->hooks_ = std::make_unique<CrashHooks>(*reporter);
        reporter->startFlush();
        // The plain pointer stays valid when the unique_ptr is returned, since only the ownership
        // moves and not the object.
        reporter->timer_ = scheduler.scheduleRepeating(kFlushInterval, [raw = reporter.get()] { raw->startFlush(); });
    } catch (const std::exception& error) {
        kCrashLog.warning() << "crash capture only partly set up: " << error.what();
    }
    return reporter;
}

void CrashReporter::prepare() {
    try {
        // Crash events carry stacks and paths of this user's session: other users stay out.
        if (const auto problem = base::createPrivateFolders(settings_.folder)) {
            kCrashLog.warning() << "cannot prepare crash capture: " << *problem;
            // Leaves installationId_ empty; later events are still attempted and would carry the
            // empty id.
            return;
        }
        const std::filesystem::path file = settings_.folder / "installation";
        if (const auto stored = crash::readRegularFile(file, 4096)) {
            installationId_ = std::string(base::trimWhitespace(*stored));
        }
        // Covers a file that could not be read as well as one holding only blanks. If storing the
        // new id fails, it still serves this run.
        if (installationId_.empty()) {
            installationId_ = newId();
            if (const auto failure = base::writeFileAtomically(file, installationId_, {.mode = 0600})) {
                kCrashLog.warning() << "cannot store the installation id: " << failure->message;
            }
        }
    } catch (const std::exception& error) {
        kCrashLog.warning() << "cannot prepare crash capture: " << error.what();
    }
}

// Four 32-bit words from the system generator give 16 bytes, hence 32 hex digits. The same form
// serves as installation id, event id and event file name.
std::string CrashReporter::newId() {
    std::array<quint32, 4> words{};
    QRandomGenerator::system()->fillRange(words.data(), words.size());
    return QByteArray(reinterpret_cast<const char*>(words.data()), sizeof words).toHex().toStdString();
}

std::string CrashReporter::sanitize(std::string_view text, std::string_view homeFolder) {
    // The known home folder is replaced first, then the general user folder patterns. The cut
    // comes last, because cutting earlier could split a path and leave a piece the masks no longer
    // recognise.
    std::string masked = crash::replaceHomeFolder(text, homeFolder, "<home>");
    masked = crash::maskWindowsUserFolders(crash::maskUnixUserFolders(masked));
    return crash::cutToCodePoints(masked, crash::kDiagnosticLimit);
}

// Unlike record(), which the terminate handler uses, this also asks for an upload. On another
// thread that request returns at once, and the stored event waits for a later flush.
void CrashReporter::capture(const std::exception_ptr& error) noexcept {
    record(error);
    startFlush();
}

void CrashReporter::record(const std::exception_ptr& error) noexcept {
    try {
        record(exceptionTypeName(error), exceptionStackTrace(error));
    } catch (...) {
        // Capture never fails its caller.
    }
}

void CrashReporter::record(std::string_view exceptionType, std::string_view stackTrace) noexcept {
    try {
        crash::CrashEvent event;
        event.eventId = newId();
        event.installationId = installationId_;
        event.component = "app";
        event.kind = std::string(kKind);
        event.occurredAt = occurredAtText(scheduler_.clock().now());
        event.appVersion = std::string(productVersionText());
        event.osVersion = crash::cutToCodePoints(settings_.osVersion, kOsVersionLimit);
        event.exceptionType = crash::toValidUtf8(exceptionType);
        // Masked before writing, so the file on disk holds the masked trace too, not just the
        // upload.
        event.diagnostic = sanitize(stackTrace, settings_.homeFolder);
        if (!writeEventFile(settings_.folder, event.eventId, event.toJsonText())) {
            kCrashLog.warning() << "cannot write a crash event";
        }
    } catch (...) {
        // A failed capture leaves at most a ".tmp" file behind.
    }
}

void CrashReporter::startFlush() {
    // Keeps flush() on one thread, which is what lets it test and set flushing_ without a lock.
    if (std::this_thread::get_id() != ownerThread_) return;
    try {
        base::detach(flush());
    } catch (...) {
    }
}

QCoro::Task<> CrashReporter::flush() {
    // The test and the set both happen before the first suspension, so a second call during a
    // running pass finds the flag set and ends without queueing another.
    if (flushing_) co_return;
    flushing_ = true;
    // Taken before the wait because the reporter may be destroyed while the upload is suspended.
    const base::LifetimeWatch alive = lifetime_.watch();
    try {
        co_await queue_.uploadAndPurge(settings_.folder, settings_.baseUrl);
    } catch (const std::exception& error) {
        kCrashLog.warning() << "crash flush failed: " << error.what();
    }
    // After the wait, members may be touched only if the reporter still exists. The catch above
    // ends here as well, so a failed pass does not block the next one.
    if (alive) flushing_ = false;
}

}  // namespace orvane::app
