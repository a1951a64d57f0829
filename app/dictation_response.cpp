// Reading the service's dictation answer.
#include "app/dictation_response.h"

namespace orvane::app {
namespace {

// Builds a response from the service's JSON, field by field, with the list of actions and the
// quota read by helpers of their own. The reader is strict about texts and the list, where a wrong
// type throws and no response is returned, but lenient about the quota, which is then simply left
// out.
std::vector<std::string> readActions(const base::Json& json) {
    const base::Json* value = base::presentValue(json, "actions");
    if (value == nullptr) return {};
    if (!value->is_array()) throw base::JsonTypeError("actions", "list", *value);
    std::vector<std::string> actions;
    actions.reserve(value->size());
    // Elements need not be texts: the number 3 becomes "3".
    for (const base::Json& element : *value) actions.push_back(base::textForm(element));
    return actions;
}

// The quota inside "metadata" wins: the service moved it there and keeps the
// top-level copy only for older clients.
std::optional<UsageQuotaStatus> readUsageQuota(const base::Json& json) {
    const base::Json* metadata = base::presentValue(json, "metadata");
    const base::Json* quota = nullptr;
    // A "metadata" that is not an object is passed over, which leaves the top-level quota to be
    // tried.
    if (metadata != nullptr && metadata->is_object()) quota = base::presentValue(*metadata, "usage_quota");
    if (quota == nullptr) quota = base::presentValue(json, "usage_quota");
    // The type is checked after the choice, so a non-object quota inside "metadata" gives none and
    // does not fall back to the top-level one.
    if (quota == nullptr || !quota->is_object()) return std::nullopt;
    return UsageQuotaStatus::fromJson(*quota);
}

}  // namespace

DictationResponse DictationResponse::fromJson(const base::Json& json) {
    DictationResponse response;
    response.rawTranscript = base::optionalText(json, "raw_transcript");
    response.outputText = base::optionalText(json, "output_text");
    response.mode = workModeFromApi(base::optionalText(json, "mode", "dictate"));
    response.language = base::optionalText(json, "language", "auto");
    response.appContext = base::optionalText(json, "app_context", "General");
    response.provider = base::optionalText(json, "provider", "mock");
    response.actions = readActions(json);
    response.usageQuota = readUsageQuota(json);
    // Called only for the exception a wrong type raises; the results are not kept.
    base::optionalTextOrNone(json, "tone");
    base::optionalInteger(json, "duration_ms");
    return response;
}

}  // namespace orvane::app
