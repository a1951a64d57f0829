// The service's answer to a dictation: transcript, processed text and the
// quota it may carry.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/usage_quota_status.h"
#include "app/work_mode.h"
#include "base/json_reader.h"

namespace orvane::app {

// JSON (read only):
//   "raw_transcript", "output_text"  text or null, default empty
//   "mode"           text or null, default "dictate", then workModeFromApi
//   "language"       text or null, default "auto"
//   "app_context"    text or null, default "General"
//   "provider"       text or null, default "mock"
//   "actions"        list or absent/null; each element in its text form
//   "metadata"."usage_quota", else the top-level "usage_quota": an object is
//                    read as UsageQuotaStatus, anything else gives none
//   "tone" (text) and "duration_ms" (integer) are checked and dropped.
// A wrong type under a text key, a non-list "actions" or a non-integer
// "duration_ms" throws base::JsonTypeError.
struct DictationResponse {
    std::string rawTranscript;
    std::string outputText;
    WorkMode mode = WorkMode::dictate;
    std::string language = "auto";
    std::string appContext = "General";
    std::string provider = "mock";
    std::vector<std::string> actions;
    std::optional<UsageQuotaStatus> usageQuota;

    static DictationResponse fromJson(const base::Json& json);

    bool operator==(const DictationResponse&) const = default;
};

}  // namespace orvane::app
