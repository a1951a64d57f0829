// The upload-and-purge pass over a folder of crash event files, shared by the
// application library's folder and the native reporter's queue: one rule for
// what is sent, what is set aside and what is removed; what differs between
// the two folders is a CrashQueueRules value.
//
// Folder entries handled here:
//   "<name>.json"          an event record (crash_event.h): a regular file under
//                          1 MB holding a JSON object with a string "event_id";
//                          the file's bytes are the upload body
//   delivery marker        "<name>.json.sent" or "<sha256(event id)>.sent"
//                          (SentMarkerPlace); its text is the delivery time
//                          (SentMarkerText). An event is removed at the first
//                          pass 7 days (604800 s) or more after that time; a
//                          marker that cannot be read or parsed keeps its event
//                          for ever.
//   "<name>.json.corrupt"  a ".json" entry that is no event record, renamed
//                          aside so that it never stops a pass again; its
//                          modification time is set to the moment it was set
//                          aside, and it is removed 7 days or more after that.
// Anything else is left alone.
//
// A pass, in listing order: an entry that is no event is set aside (logged);
// a delivered event is purged when due; otherwise, until the first refused
// upload of the pass, the event is uploaded and, when accepted, marked. After
// a refusal the pass only purges, so an unreachable service costs one request
// per pass. A failure of this process rather than of the file (out of
// descriptors or memory) sets nothing aside: the entry waits for the next pass.
#pragma once

#include "base/instant.h"
#include "base/lifetime_guard.h"
#include "base/scheduler.h"
#include "shared/crash/crash_uploader.h"

#include <QCoro/QCoroTask>

#include <filesystem>
#include <string>

namespace orvane::crash {

inline constexpr base::Microseconds kSentRetention = std::chrono::hours(24 * 7);

enum class SentMarkerPlace {
    BesideEvent,     // "<event file name>.sent"
    ByEventIdHash,   // "<lower-case hex SHA-256 of the event id>.sent"
};

enum class SentMarkerText {
    Iso8601,         // "2026-03-01T08:09:10.123456Z"
    DecimalSeconds,  // seconds since 1970 UTC, shortest round-trip form, no line end
};

enum class SentMarkerAfterPurge {
    RemovedWithEvent,
    KeptForEver,     // so an event imported again from its report is never re-sent
};

// The time a pass writes into markers and measures ages against.
enum class PassClock {
    PassStart,  // noted once when the pass starts
    Running,    // read at each step
};

// What a base URL that may not receive events (crash_uploader.h) does to a pass.
enum class DisallowedEndpoint {
    EndsThePass,   // at the first event to send; later entries are not looked at
    SendsNothing,  // the pass goes on purging and setting aside
};

struct CrashQueueRules {
    SentMarkerPlace markerPlace;
    SentMarkerText markerText;
    SentMarkerAfterPurge markerAfterPurge;
    PassClock clock;
    DisallowedEndpoint disallowedEndpoint;
};

// Thread use: one thread running a Qt event loop, the one `scheduler` belongs
// to. Destroying the queue aborts an upload in flight; the pass then ends
// without touching anything more.
class CrashEventQueue {
public:
    CrashEventQueue(base::Scheduler& scheduler, CrashQueueRules rules, CrashUploadOptions upload);
    CrashEventQueue(const CrashEventQueue&) = delete;
    CrashEventQueue& operator=(const CrashEventQueue&) = delete;

    // One pass over `folder` (see above), sending to "<baseUrl>/v1/crash-reports".
    // The caller keeps two passes over one folder from overlapping.
    QCoro::Task<> uploadAndPurge(std::filesystem::path folder, std::string baseUrl);

private:
    base::Scheduler& scheduler_;
    CrashQueueRules rules_;
    CrashUploader uploader_;
    base::LifetimeGuard lifetime_;  // last: dead before the uploader aborts its uploads
};

}  // namespace orvane::crash
