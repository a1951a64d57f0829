// Feeds the two crash uploaders the files of their queue folders, as a pass
// finds them, and the service's reply to an upload.
//
// Input: a mode byte (modulo 3), then
//   0: the native reporter's queue: an event file, a NUL byte, then the
//      delivery marker of the event whose id is "fuzz-event" (no marker when
//      empty); one locked pass reads them.
//   1: the library's capture folder: an event file, a NUL byte, then its
//      ".sent" marker (none when empty); one flush reads them.
//   2: the body of a 200 reply to the upload of "fuzz-event".
// Both passes run against a base URL no upload may go to, so they read every
// file without waiting on the network; a pass that waits is a finding.
#include "fuzz/fuzz_harnesses.h"

#include "app/services/crash/crash_reporter.h"
#include "base/virtual_scheduler.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/temp_folder.h"
#include "shared/crash/apple_crash_reporter.h"
#include "shared/crash/crash_uploader.h"

#include <QCoro/QCoroTask>

namespace orvane::fuzz::crash_event {
namespace {

constexpr std::string_view kRefusedBaseUrl = "no-service";
constexpr std::string_view kEventId = "fuzz-event";

template <typename T>
QCoro::Task<> markFinished(QCoro::Task<T> task, bool& finished) {
    co_await std::move(task);
    finished = true;
}

// Runs `task`, which must end without waiting: its tasks start at once and
// only an upload would suspend them.
template <typename T>
void runToEndWithoutWaiting(QCoro::Task<T> task) {
    bool finished = false;
    const QCoro::Task<> marking = markFinished(std::move(task), finished);
    requireThat(finished, "a pass waited with no service to upload to");
}

void nativeQueuePass(std::string_view event, std::string_view marker) {
    const TempFolder folder;
    folder.write("event.json", event);
    if (!marker.empty()) folder.write(crash::AppleCrashReporter::hash(kEventId) + ".sent", marker);
    base::VirtualClock clock;
    base::VirtualScheduler scheduler(clock);
    crash::AppleCrashReporter reporter(scheduler, {.builtInBaseUrl = std::string(kRefusedBaseUrl),
                                                   .applicationSupport = folder.path(),
                                                   .homeFolder = folder.path()});
    reporter.start({.baseUrl = std::string(kRefusedBaseUrl),
                    .storageRoot = folder.path(),
                    .systemDirectories = std::vector<std::filesystem::path>{},
                    .schedule = crash::CrashSchedule::Manual});
    runToEndWithoutWaiting(reporter.cycle());
}

void libraryFlush(std::string_view event, std::string_view marker) {
    const TempFolder folder;
    folder.write("event.json", event);
    if (!marker.empty()) folder.write("event.json.sent", marker);
    base::VirtualClock clock;
    base::VirtualScheduler scheduler(clock);
    app::CrashReporter reporter(scheduler, {.folder = folder.path(),
                                            .baseUrl = std::string(kRefusedBaseUrl),
                                            .homeFolder = folder.path().string(),
                                            .osVersion = "fuzz"});
    runToEndWithoutWaiting(reporter.flush());
}

}  // namespace

int fuzzOne(const std::uint8_t* data, std::size_t size) {
    FuzzInput input(data, size);
    switch (input.takeByte() % 3) {
        case 0: {
            const std::string_view event = input.takeUntilNul();
            nativeQueuePass(event, input.rest());
            break;
        }
        case 1: {
            const std::string_view event = input.takeUntilNul();
            libraryFlush(event, input.rest());
            break;
        }
        default: {
            const std::string_view body = input.rest();
            (void)crash::isAcceptedCrashReply(200, QByteArray(body.data(), static_cast<qsizetype>(body.size())),
                                              kEventId);
            break;
        }
    }
    return 0;
}

}  // namespace orvane::fuzz::crash_event
