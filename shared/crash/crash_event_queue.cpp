// The upload-and-purge pass: reading queue entries, setting aside what is no
// event, delivery markers and the 7-day purge.
#include "shared/crash/crash_event_queue.h"

#include "base/atomic_file.h"
#include "base/json_reader.h"
#include "base/outside_json.h"
#include "base/log_category.h"
#include "base/path_entries.h"
#include "base/whole_number.h"
#include "shared/crash/diagnostic_report.h"
#include "shared/crash/report_import.h"

#include <charconv>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <optional>
#include <system_error>
#include <variant>

#include <fcntl.h>
#include <sys/stat.h>

namespace orvane::crash {
namespace {

// Decides for each entry of a queue folder whether to set it aside, purge it, upload it or leave
// it. uploadAndPurge() drives the helpers: readQueuedEvent() tells events from other files,
// markerPath() names the delivery marker, and markDelivered() writes it after an accepted upload.
// An existing marker is what makes an event count as delivered. What one pass leaves for the next
// is in the folder itself: file names, markers and modification times.
constexpr base::LogCategory kQueueLog("crash");

// Event records are tens of kilobytes; anything near this is not ours.
constexpr std::uintmax_t kEventSizeLimit = 1'000'000;
constexpr std::uintmax_t kMarkerSizeLimit = 256;
// A marker such as "a.json.sent" ends in neither suffix, so the pass skips it as an entry of its
// own.
constexpr std::string_view kEventSuffix = ".json";
constexpr std::string_view kSetAsideSuffix = ".corrupt";

// The bytes are kept exactly as read because they are the upload body; the id parsed from them
// serves the marker name and the upload call.
struct QueuedEvent {
    std::string bytes;
    std::string id;
};

enum class EntryProblem {
    NotAnEvent,      // set aside
    Gone,            // removed since the listing
    ProcessFailure,  // out of descriptors or memory: not the file's fault, tried again next pass
};

struct RefusedEntry {
    EntryProblem problem;
    std::string reason;  // for the log line
};

// The event id of a queued record, or nullopt for a file that is not one.
std::optional<std::string> eventIdOf(const std::string& bytes) {
    const base::Json record = base::parseOutsideJsonOrDiscarded(bytes);
    if (!record.is_object()) return std::nullopt;
    const auto id = record.find("event_id");
    if (id == record.end() || !id->is_string()) return std::nullopt;
    return id->get<std::string>();
}

EntryProblem problemOfReadError(int errorNumber) {
    switch (errorNumber) {
        case ENOENT:
            return EntryProblem::Gone;
        case EMFILE:
        case ENFILE:
        case ENOMEM:
        case ENOBUFS:
            return EntryProblem::ProcessFailure;
        default:
            // Other errors, EACCES for instance, are charged to the file, which is then set aside.
            return EntryProblem::NotAnEvent;
    }
}

std::variant<QueuedEvent, RefusedEntry> readQueuedEvent(const std::filesystem::path& file) {
    auto read = readRegularFileOrFailure(file, kEventSizeLimit);
    if (const auto* failure = std::get_if<base::ReadFailure>(&read)) {
        return RefusedEntry{problemOfReadError(failure->errorNumber),
                            std::string("unreadable: ") + std::strerror(failure->errorNumber)};
    }
    std::string& bytes = std::get<std::string>(read);
    std::optional<std::string> id = eventIdOf(bytes);
    if (!id) return RefusedEntry{EntryProblem::NotAnEvent, "not a JSON object with a string event_id"};
    return QueuedEvent{std::move(bytes), std::move(*id)};
}

// 12,345,678 microseconds give 12 s and a remainder of 345,678 microseconds, stored as 345,678,000
// ns.
timespec timespecOf(base::Instant instant) {
    const std::int64_t micros = instant.microsecondsSinceEpoch();
    const std::int64_t seconds = instant.secondsSinceEpoch();
    return {.tv_sec = static_cast<time_t>(seconds), .tv_nsec = static_cast<long>((micros - seconds * 1'000'000) * 1000)};
}

// The reverse of timespecOf(); nanoseconds short of a full microsecond are cut off.
base::Instant instantOf(const timespec& time) {
    return base::Instant::fromMicrosecondsSinceEpoch(static_cast<std::int64_t>(time.tv_sec) * 1'000'000 +
                                                     time.tv_nsec / 1000);
}

// Renamed, so later passes never read it as an event again; its modification
// time becomes `now` because the purge counts from the moment it was set aside.
void setAside(const std::filesystem::path& file, base::Instant now, std::string_view reason) {
    const std::filesystem::path aside = file.string() + std::string(kSetAsideSuffix);
    if (::rename(file.c_str(), aside.c_str()) != 0) {
        kQueueLog.warning() << "cannot set aside crash event " << file.filename().string() << " (" << reason
                       << "): " << std::strerror(errno);
        // The file keeps its ".json" name, so the next pass finds it and tries again.
        return;
    }
    // utimensat() takes the access time first, then the modification time. A symbolic link is
    // stamped itself, not its target, which matches the lstat() in purgeSetAsideIfDue().
    const timespec times[2] = {timespecOf(now), timespecOf(now)};
    ::utimensat(AT_FDCWD, aside.c_str(), times, AT_SYMLINK_NOFOLLOW);
    kQueueLog.warning() << "crash event set aside as " << aside.filename().string() << ": " << reason;
}

void purgeSetAsideIfDue(const std::filesystem::path& file, base::Instant now) {
    struct stat status {};
    // lstat() is tested first because status holds nothing useful when it fails. An age of exactly
    // seven days is due; a modification time in the future gives a negative age and the file
    // stays.
    if (::lstat(file.c_str(), &status) != 0 || now - instantOf(status.st_mtim) < kSentRetention) return;
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
}

// A marker beside the event is tied to the file name. One named by the id's hash is found again
// even if the same event returns under another file name, and it is a valid name whatever
// characters the id holds.
std::filesystem::path markerPath(const std::filesystem::path& folder, const std::string& eventFileName,
                                 const std::string& eventId, SentMarkerPlace place) {
    switch (place) {
        case SentMarkerPlace::BesideEvent:
            return folder / (eventFileName + ".sent");
        case SentMarkerPlace::ByEventIdHash:
            return folder / (crashHash(eventId) + ".sent");
    }
    return {};
}

std::string markerText(base::Instant deliveredAt, SentMarkerText format) {
    if (format == SentMarkerText::Iso8601) return deliveredAt.toIso8601();
    const double seconds = static_cast<double>(deliveredAt.microsecondsSinceEpoch()) / 1e6;
    char buffer[64];
    // The shortest form may use an exponent: 1700000000.25 is written as it stands, but 1700000000
    // becomes "1.7e+09". No terminating null is written, so result.ptr marks the end.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, seconds);
    return std::string(buffer, result.ptr);
}

std::optional<base::Instant> parseSeconds(std::string_view text) {
    // Beyond this an Instant overflows; such a marker is as unusable as one that does not parse.
    constexpr double kLimitSeconds = 9e12;
    const auto seconds = base::parseWholeNumber<double>(text);
    // The limit of 9e12 s is 9e18 microseconds, just under the 64-bit maximum of about 9.22e18.
    // NaN needs the isfinite() test, since comparing it with the limit yields false.
    if (!seconds || !std::isfinite(*seconds) || std::fabs(*seconds) > kLimitSeconds) return std::nullopt;
    return base::Instant::fromMicrosecondsSinceEpoch(std::llround(*seconds * 1e6));
}

// Nullopt when the marker cannot be read or parsed: its event then stays.
std::optional<base::Instant> deliveryTime(const std::filesystem::path& marker, SentMarkerText format) {
    const auto text = readRegularFile(marker, kMarkerSizeLimit);
    if (!text) return std::nullopt;
    return format == SentMarkerText::Iso8601 ? base::Instant::parseIso8601(*text) : parseSeconds(*text);
}

void purgeDeliveredIfDue(const std::filesystem::path& event, const std::filesystem::path& marker,
                         const CrashQueueRules& rules, base::Instant now) {
    const auto deliveredAt = deliveryTime(marker, rules.markerText);
    // An event delivered at second 1000 is due from second 605800 on.
    if (!deliveredAt || now - *deliveredAt < kSentRetention) return;
    std::error_code ignored;
    std::filesystem::remove(event, ignored);
    // The marker goes second: a stop between the two removals leaves a lone marker, whereas the
    // other order would leave an event that looks unsent.
    if (rules.markerAfterPurge == SentMarkerAfterPurge::RemovedWithEvent) std::filesystem::remove(marker, ignored);
}

// A failed write is only logged. The event then has no marker, so a later pass uploads it again
// under the same id.
void markDelivered(const std::filesystem::path& marker, base::Instant now, SentMarkerText format) {
    if (const auto failure = base::writeFileAtomically(marker, markerText(now, format), {.mode = 0600})) {
        kQueueLog.warning() << "cannot mark a crash event sent: " << failure->message;
    }
}

}  // namespace

CrashEventQueue::CrashEventQueue(base::Scheduler& scheduler, CrashQueueRules rules, CrashUploadOptions upload)
    : scheduler_(scheduler), rules_(rules), uploader_(scheduler, std::move(upload)) {}

// Both parameters are taken by value because the coroutine still needs them after suspending, when
// the caller's objects may be gone.
QCoro::Task<> CrashEventQueue::uploadAndPurge(std::filesystem::path folder, std::string baseUrl) {
    const base::LifetimeWatch alive = lifetime_.watch();
    const CrashQueueRules rules = rules_;
    const base::Clock& clock = scheduler_.clock();  // read only while `alive`
    const base::Instant passStart = clock.now();
    // With PassClock::Running this reads the scheduler's clock, so it must not be called after an
    // await until `alive` has been checked.
    const auto now = [&] { return rules.clock == PassClock::PassStart ? passStart : clock.now(); };
    const bool endpointAllowed = isAllowedCrashBaseUrl(baseUrl);
    bool refused = false;
    for (const std::string& name : base::folderEntryNames(folder)) {
        const std::filesystem::path entry = folder / name;
        if (name.ends_with(kSetAsideSuffix)) {
            purgeSetAsideIfDue(entry, now());
            continue;
        }
        if (!name.ends_with(kEventSuffix)) continue;
        auto read = readQueuedEvent(entry);
        if (const auto* refusal = std::get_if<RefusedEntry>(&read)) {
            // For the other two problems nothing is renamed; an entry that still exists is read
            // again in the next pass.
            if (refusal->problem == EntryProblem::NotAnEvent) setAside(entry, now(), refusal->reason);
            continue;
        }
        const QueuedEvent& event = std::get<QueuedEvent>(read);
        const std::filesystem::path marker = markerPath(folder, name, event.id, rules.markerPlace);
        // Tested before the refusal and endpoint checks, so delivered events are still purged
        // after a refused upload.
        if (base::pathExists(marker)) {
            purgeDeliveredIfDue(entry, marker, rules, now());
            continue;
        }
        if (refused) continue;  // one refused upload per pass; later events only wait
        if (!endpointAllowed) {
            if (rules.disallowedEndpoint == DisallowedEndpoint::EndsThePass) co_return;
            continue;
        }
        // `event` refers into `read`, which lives in the coroutine's frame and so outlasts the
        // await.
        const CrashUploadResult result =
            co_await uploader_.upload(crashReportsUrl(baseUrl), QByteArray::fromStdString(event.bytes), event.id);
        // Must come before anything that uses now() or a member, as the queue may have been
        // destroyed meanwhile.
        if (!alive) co_return;
        if (result == CrashUploadResult::Accepted) {
            // With the running clock this is the time after the reply; with PassStart it is the
            // time the pass began, however long the upload took.
            markDelivered(marker, now(), rules.markerText);
        } else {
            // Any result but Accepted stops further uploads in this pass. The event gets no marker
            // and stays queued for the next one.
            refused = true;
        }
    }
}

}  // namespace orvane::crash
