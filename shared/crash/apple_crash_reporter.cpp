// Start, schedule, the locked pass and the upload-and-prune body.
#include "shared/crash/apple_crash_reporter.h"

#include "base/atomic_file.h"
#include "base/json_reader.h"
#include "base/log_category.h"
#include "base/qt/detach.h"
#include "shared/crash/diagnostic_report.h"
#include "shared/crash/installation_id.h"
#include "shared/crash/queue_lock.h"
#include "shared/crash/report_import.h"

#include <QUuid>

#include <charconv>
#include <cerrno>
#include <system_error>

#include <sys/stat.h>

namespace orvane::crash {
namespace {

constexpr base::LogCategory kLog("crash");

// Event records are tens of kilobytes; anything near this is not ours.
constexpr std::uintmax_t kEventSizeLimit = 1'000'000;
constexpr std::uintmax_t kMarkerSizeLimit = 256;

std::string trimSlashes(std::string text) {
    const auto first = text.find_first_not_of('/');
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of('/');
    return text.substr(first, last - first + 1);
}

// mkdir -p, creating missing folders owner-only.
bool createFolders(const std::filesystem::path& folder) {
    std::filesystem::path partial;
    for (const auto& part : folder) {
        partial /= part;
        if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    struct stat status {};
    return ::stat(folder.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

std::vector<std::string> listNames(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    std::error_code error;
    std::filesystem::directory_iterator entries(folder, error);
    for (; !error && entries != std::filesystem::directory_iterator(); entries.increment(error)) {
        names.push_back(entries->path().filename().string());
    }
    return names;
}

bool pathExists(const std::filesystem::path& path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0;
}

std::optional<double> parseSeconds(std::string_view text) {
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::string secondsText(double seconds) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, seconds);
    return std::string(buffer, result.ptr);
}

// The event id of a queued record, or nullopt for a file that is not one.
std::optional<std::string> eventIdOf(const std::string& bytes) {
    const base::Json record = base::Json::parse(bytes, nullptr, false);
    if (!record.is_object()) return std::nullopt;
    const auto id = record.find("event_id");
    if (id == record.end() || !id->is_string()) return std::nullopt;
    return id->get<std::string>();
}

}  // namespace

AppleCrashReporter::AppleCrashReporter(base::Scheduler& scheduler, CrashReporterEnvironment environment)
    : scheduler_(scheduler),
      environment_(std::move(environment)),
      endpoint_(environment_.builtInBaseUrl),
      uploader_(scheduler, CrashUploadOptions{}) {}

AppleCrashReporter::~AppleCrashReporter() = default;

std::string AppleCrashReporter::hash(std::string_view text) { return crashHash(text); }

std::optional<std::string> AppleCrashReporter::resourceBaseUrl() const {
    if (!environment_.resourceFolder) return std::nullopt;
    return readRegularFile(*environment_.resourceFolder / "crash-api-base-url.txt", 4096);
}

void AppleCrashReporter::start(const CrashReporterStart& options) {
    if (started_) return;
    started_ = true;
    std::string baseUrl = options.baseUrl ? *options.baseUrl : resourceBaseUrl().value_or(endpoint_);
    endpoint_ = trimSlashes(std::move(baseUrl));
    if (endpoint_.empty()) endpoint_ = environment_.builtInBaseUrl;
    systemDirectories_ = options.systemDirectories;
    const std::filesystem::path root =
        options.storageRoot.value_or(environment_.applicationSupport / "Orvane" / "CrashReports" / hash(endpoint_));
    if (!createFolders(root)) {
        kLog.warning() << "crash reporting is off: cannot create its folder";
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
    if (passRunning_) co_return CrashPassOutcome::AlreadyRunning;
    auto attempt = QueueLock::tryAcquire(*root_);
    if (const auto* refusal = std::get_if<QueueLock::Refusal>(&attempt)) {
        co_return *refusal == QueueLock::Refusal::Busy ? CrashPassOutcome::LockBusy
                                                        : CrashPassOutcome::LockUnavailable;
    }
    const QueueLock lock = std::get<QueueLock>(std::move(attempt));
    const base::LifetimeWatch alive = lifetime_.watch();
    passRunning_ = true;
    try {
        importSystemReports({.queueFolder = *root_,
                             .reportFolders = systemDirectories_.value_or(defaultReportFolders(environment_.homeFolder)),
                             .installation = installation_,
                             .homeFolder = environment_.homeFolder.string()},
                            scheduler_.clock());
        co_await uploadAndPrune(alive);
    } catch (const std::exception& error) {
        kLog.warning() << "crash pass failed: " << error.what();
    }
    if (alive) passRunning_ = false;
    co_return CrashPassOutcome::Completed;
}

double AppleCrashReporter::nowSeconds() const {
    return static_cast<double>(scheduler_.clock().now().microsecondsSinceEpoch()) / 1e6;
}

QCoro::Task<> AppleCrashReporter::uploadAndPrune(base::LifetimeWatch alive) {
    const std::filesystem::path root = *root_;
    bool stopped = false;
    for (const std::string& name : listNames(root)) {
        if (!name.ends_with(".json")) continue;
        const std::filesystem::path file = root / name;
        const auto bytes = readRegularFile(file, kEventSizeLimit);
        if (!bytes) continue;
        const auto eventId = eventIdOf(*bytes);
        if (!eventId) continue;

        const std::filesystem::path sent = root / (hash(*eventId) + ".sent");
        if (pathExists(sent)) {
            const auto marker = readRegularFile(sent, kMarkerSizeLimit);
            const double now = nowSeconds();
            const double deliveredAt = marker ? parseSeconds(*marker).value_or(now) : now;
            if (now - deliveredAt >= kSentRetentionSeconds) {
                std::error_code ignored;
                std::filesystem::remove(file, ignored);
            }
            continue;
        }
        if (stopped || !isAllowedCrashBaseUrl(endpoint_)) continue;

        const CrashUploadResult result = co_await uploader_.upload(
            crashReportsUrl(endpoint_), QByteArray::fromStdString(*bytes), *eventId);
        if (!alive) co_return;
        if (result == CrashUploadResult::Accepted) {
            if (const auto failure = base::writeFileAtomically(sent, secondsText(nowSeconds()), {.mode = 0600})) {
                kLog.warning() << "cannot mark a crash event sent: " << failure->message;
            }
        } else {
            stopped = true;  // one refused upload per pass; the rest wait for the next
        }
    }
}

}  // namespace orvane::crash
