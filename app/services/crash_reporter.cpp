// Writing crash events of the library and flushing them to the service.
#include "app/services/crash_reporter.h"

#include "base/user_folders.h"

#include "app/app_config.h"
#include "app/services/crash_hooks.h"
#include "app/services/exception_trace.h"
#include "base/atomic_file.h"
#include "base/json_reader.h"
#include "base/log_category.h"
#include "base/qt/detach.h"
#include "base/unicode_text.h"
#include "shared/crash/crash_event.h"
#include "shared/crash/crash_text.h"
#include "shared/crash/report_import.h"

#include <QByteArray>
#include <QRandomGenerator>
#include <QSysInfo>

#include <array>
#include <cerrno>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvane::app {
namespace {

// Turns an error into a JSON event file on disk and later uploads it, so an event outlives the
// process that failed. Recording is synchronous and makes no network call: it builds the event,
// masks user folders and puts the file in place by a rename. Flushing is a coroutine on the owner
// thread that lists the folder, uploads events without a ".sent" marker and writes that marker
// once the service accepts. The files are the only link between the two halves. Call prepare()
// before recording, because it creates the folder and sets the installation id that events copy.
constexpr base::LogCategory kLog("crash");

constexpr std::size_t kOsVersionLimit = 160;
constexpr std::uintmax_t kEventSizeLimit = 1'000'000;

// "2026-03-01T08:09:10.123Z", or with six digits when the microseconds are not zero.
std::string occurredAtText(base::Instant instant) {
    // With whole milliseconds, "2026-03-01T08:09:10.123000Z" has 27 characters, so the erase
    // starts at index 23 and drops "000" while the final "Z" stays.
    std::string text = instant.toIso8601();  // always six fraction digits
    if (instant.microsecondsSinceEpoch() % 1000 == 0) text.erase(text.size() - 4, 3);
    return text;
}

// write() may take only part of the text: if it takes 6 of 10 bytes, the prefix is dropped and the
// next round offers the other 4. An interrupted call is retried. The fsync comes before the
// caller's rename, so the final name does not appear ahead of the contents.
bool writeAllAndSync(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t written = ::write(fd, text.data(), text.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        text.remove_prefix(static_cast<std::size_t>(written));
    }
    return ::fsync(fd) == 0;
}

// "<id>.tmp" written and flushed, then renamed to "<id>.json": a reader sees
// a whole event or none.
bool writeEventFile(const std::filesystem::path& folder, const std::string& id, std::string_view text) {
    const std::filesystem::path temporary = folder / (id + ".tmp");
    // O_EXCL makes an existing file of that name a failure instead of overwriting it, and mode
    // 0600 keeps the event private to the user.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    const bool written = writeAllAndSync(fd, text);
    // close() stands first in the condition so that the descriptor is released even when writing
    // failed. A failed close also counts as a failed write, and the file is then not renamed.
    if (::close(fd) != 0 || !written) return false;
    return ::rename(temporary.c_str(), (folder / (id + ".json")).c_str()) == 0;
}

// Returns a finished list rather than a live iterator, so the markers and removals of a flush
// cannot disturb the walk. The suffix test leaves out "installation", ".tmp" and ".json.sent"
// names. A missing folder gives an empty list.
std::vector<std::string> eventFileNames(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    std::error_code error;
    std::filesystem::directory_iterator entries(folder, error);
    for (; !error && entries != std::filesystem::directory_iterator(); entries.increment(error)) {
        const std::string name = entries->path().filename().string();
        if (name.ends_with(".json")) names.push_back(name);
    }
    return names;
}

// lstat does not follow links, so a dangling symbolic link still counts as present.
bool pathExists(const std::filesystem::path& path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0;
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
    // getenv returns null when HOME is unset, and a std::string must not be built from null, hence
    // the empty fallback below.
    const char* home = std::getenv("HOME");
    return {
        .folder = crashCaptureFolder(support, baseUrl),
        .baseUrl = baseUrl,
        .homeFolder = home ? home : "",
        .osVersion = QSysInfo::prettyProductName().toStdString(),
    };
}

// The constructing thread is remembered as the owner, and startFlush() does nothing on others.
// Build the reporter on the scheduler's thread.
CrashReporter::CrashReporter(base::Scheduler& scheduler, CrashCaptureSettings settings)
    : scheduler_(scheduler),
      settings_(std::move(settings)),
      uploader_(scheduler, {.contentType = "application/json; charset=utf-8"}),
      ownerThread_(std::this_thread::get_id()) {}

// Defined here, where CrashHooks is a complete type, because the unique_ptr member needs that to
// delete it.
CrashReporter::~CrashReporter() = default;

std::unique_ptr<CrashReporter> CrashReporter::initialize(base::Scheduler& scheduler, CrashCaptureSettings settings) {
    auto reporter = std::make_unique<CrashReporter>(scheduler, std::move(settings));
    // Runs before the hooks go in, so an error caught by them already finds the folder and the
    // installation id.
    reporter->prepare();
    try {
        reporter->hooks_ = std::make_unique<CrashHooks>(*reporter);
        reporter->startFlush();
        // The raw pointer stays valid when the unique_ptr is returned, since moving that does not
        // move the reporter.
        reporter->timer_ = scheduler.scheduleRepeating(kFlushInterval, [raw = reporter.get()] { raw->startFlush(); });
    } catch (const std::exception& error) {
        kLog.warning() << "crash capture only partly set up: " << error.what();
    }
    return reporter;
}

void CrashReporter::prepare() {
    try {
        std::filesystem::create_directories(settings_.folder);
        const std::filesystem::path file = settings_.folder / "installation";
        if (const auto stored = crash::readRegularFile(file, 4096)) {
            installationId_ = std::string(base::trimWhitespace(*stored));
        }
        // Covers both a missing file and one holding only whitespace. If storing the new id fails,
        // this run still uses it, but the next run will not find it.
        if (installationId_.empty()) {
            installationId_ = newId();
            if (const auto failure = base::writeFileAtomically(file, installationId_, {.mode = 0600})) {
                kLog.warning() << "cannot store the installation id: " << failure->message;
            }
        }
    } catch (const std::exception& error) {
        kLog.warning() << "cannot prepare crash capture: " << error.what();
    }
}

// Four 32-bit words make 16 bytes, and two hex digits per byte give the 32 characters.
std::string CrashReporter::newId() {
    std::array<quint32, 4> words{};
    QRandomGenerator::system()->fillRange(words.data(), words.size());
    return QByteArray(reinterpret_cast<const char*>(words.data()), sizeof words).toHex().toStdString();
}

// The known home folder is replaced first, while its full path is still in the text; the general
// user-folder masks would otherwise alter it. Cutting comes last, so it cannot split a path before
// the masks have seen it.
std::string CrashReporter::sanitize(std::string_view text, std::string_view homeFolder) {
    std::string masked = crash::replaceHomeFolder(text, homeFolder, "<home>");
    masked = crash::maskWindowsUserFolders(crash::maskUnixUserFolders(masked));
    return crash::cutToCodePoints(masked, crash::kDiagnosticLimit);
}

// The event file is complete before the flush lists the folder. If a flush is already running, the
// new file may be absent from its list and then waits for a later one.
void CrashReporter::capture(const std::exception_ptr& error) noexcept {
    record(error);
    startFlush();
}

void CrashReporter::record(const std::exception_ptr& error) noexcept {
    try {
        // Both helpers build strings and may throw, so they are called inside the try block; an
        // exception leaving a noexcept function would end the process.
        record(exceptionTypeName(error), currentStackTrace());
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
        event.appVersion = std::string(kAppVersion);
        event.osVersion = crash::cutToCodePoints(settings_.osVersion, kOsVersionLimit);
        event.exceptionType = crash::toValidUtf8(exceptionType);
        event.diagnostic = sanitize(stackTrace, settings_.homeFolder);
        if (!writeEventFile(settings_.folder, event.eventId, event.toJsonText())) {
            kLog.warning() << "cannot write a crash event";
        }
    } catch (...) {
        // A failed capture leaves at most a ".tmp" file behind.
    }
}

void CrashReporter::startFlush() {
    // flushing_ is a plain bool without a lock, so only the owner thread may go on from here.
    if (std::this_thread::get_id() != ownerThread_) return;
    try {
        base::detach(flush());
    } catch (...) {
    }
}

QCoro::Task<> CrashReporter::flush() {
    if (flushing_) co_return;
    flushing_ = true;
    // The watch is taken before the first suspension, because the reporter may be destroyed while
    // an upload is awaited. Members may be touched afterwards only if it still reports alive.
    const base::LifetimeWatch alive = lifetime_.watch();
    try {
        co_await flushFolder(scheduler_.clock().now(), alive);
    } catch (const std::exception& error) {
        kLog.warning() << "crash flush failed: " << error.what();
    }
    if (alive) flushing_ = false;
}

QCoro::Task<> CrashReporter::flushFolder(base::Instant startedAt, base::LifetimeWatch alive) {
    const std::filesystem::path folder = settings_.folder;
    bool uploadFailed = false;
    for (const std::string& name : eventFileNames(folder)) {
        const std::filesystem::path file = folder / name;
        const std::filesystem::path sent = folder / (name + ".sent");
        if (pathExists(sent)) {
            const auto marker = crash::readRegularFile(sent, 256);
            const auto sentAt = marker ? base::Instant::parseIso8601(*marker) : std::nullopt;
            // Age is counted from the start of this flush. A marker that cannot be read or parsed
            // leaves sentAt empty, so the event is neither purged nor sent again.
            if (sentAt && startedAt - *sentAt >= kSentRetention) {
                std::error_code ignored;
                // The event goes before its marker. In the other order, a process ending between
                // the two calls would leave an event that looks unsent.
                std::filesystem::remove(file, ignored);
                std::filesystem::remove(sent, ignored);
            }
            continue;
        }
        if (uploadFailed) continue;  // later files are only purged in this flush

        const auto bytes = crash::readRegularFile(file, kEventSizeLimit);
        // Parsing with exceptions switched off yields a discarded value for malformed text, and
        // unreadable bytes give a null value; neither passes the object test.
        const base::Json event = bytes ? base::Json::parse(*bytes, nullptr, false) : base::Json();
        if (!event.is_object()) {
            uploadFailed = true;
            continue;
        }
        if (!crash::isAllowedCrashBaseUrl(settings_.baseUrl)) co_return;
        const auto eventId = event.find("event_id");
        const std::string id = eventId != event.end() && eventId->is_string() ? eventId->get<std::string>() : "";
        const auto result =
            co_await uploader_.upload(crash::crashReportsUrl(settings_.baseUrl), QByteArray::fromStdString(*bytes), id);
        // The reporter may have gone during the await, so this check must come before settings_ or
        // uploader_ is used again.
        if (!alive) co_return;
        if (result != crash::CrashUploadResult::Accepted) {
            uploadFailed = true;
            continue;
        }
        // Written only after acceptance. If it fails, the next flush finds no marker and uploads
        // the event again under the same id.
        if (const auto failure = base::writeFileAtomically(sent, startedAt.toIso8601(), {.mode = 0600})) {
            kLog.warning() << "cannot mark a crash event sent: " << failure->message;
        }
    }
}

}  // namespace orvane::app
