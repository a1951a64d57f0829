// Serialising the crash event record.
#include "shared/crash/crash_event.h"

namespace orvane::crash {

// Builds the event's JSON record in two steps: toJson() puts each field under its file name,
// osVersion as the JSON value it already is and the others as strings, and toJsonText() writes
// that object compactly.
base::Json CrashEvent::toJson() const {
    base::Json object = base::Json::object();
    object["project_key"] = projectKey;
    object["event_id"] = eventId;
    object["installation_id"] = installationId;
    object["platform"] = platform;
    object["component"] = component;
    object["kind"] = kind;
    object["occurred_at"] = occurredAt;
    object["app_version"] = appVersion;
    object["os_version"] = osVersion;
    object["exception_type"] = exceptionType;
    object["diagnostic"] = diagnostic;
    return object;
}

std::string CrashEvent::toJsonText() const { return base::compactJsonText(toJson()); }

}  // namespace orvane::crash
