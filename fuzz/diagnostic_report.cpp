// Feeds crash::parseIPS the bytes of a system diagnostic report (".ips"), as
// the native crash reporter imports them from the report folders. A report
// refused with a runtime_error (JSON that can never become readable) is an
// answer; any other exception escapes as a finding.
//
// Checks: the event a report gives is stored as a JSON object that reads back
// with its id (the uploaders read it so), and its time is the ISO-8601 form
// the event file promises.
#include "fuzz/fuzz_harnesses.h"

#include "base/json_reader.h"
#include "fuzz/fuzz_check.h"
#include "shared/crash/diagnostic_report.h"

#include <stdexcept>

namespace orvane::fuzz::diagnostic_report {

int fuzzOne(const std::uint8_t* data, std::size_t size) {
    const crash::ReportContext context{
        .installation = "fuzz-installation",
        .homeFolder = "/Users/fuzzer",
        .now = base::Instant::fromSecondsSinceEpoch(1'772'323'200),  // 2026-03-01
    };
    std::optional<crash::CrashEvent> event;
    try {
        event = crash::parseIPS(std::string_view(reinterpret_cast<const char*>(data), size), context);
    } catch (const std::runtime_error&) {
        return 0;
    }
    if (!event) return 0;

    const base::Json stored = base::Json::parse(event->toJsonText(), nullptr, /*allow_exceptions=*/false);
    requireThat(stored.is_object(), "a stored event is not a JSON object");
    const base::Json* id = base::presentValue(stored, "event_id");
    requireThat(id != nullptr && id->is_string() && id->get<std::string>() == event->eventId,
                "a stored event does not read back with its id");
    requireThat(base::Instant::parseIso8601(event->occurredAt).has_value(), "occurred_at is not ISO-8601");
    return 0;
}

}  // namespace orvane::fuzz::diagnostic_report
