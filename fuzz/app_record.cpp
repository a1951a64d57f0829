// Feeds the application library's records their JSON, as read from the
// service's replies and from the stored preference values (the signed-in
// session has a harness of its own, auth_session).
//
// Input: a selector byte (modulo the number of records picks the record),
// then the JSON text. The text is parsed as the callers parse it; every record
// but the custom phrase entry is only ever given an object. A record's
// documented refusal (base::JsonTypeError, base::JsonRangeError) is an answer;
// any other exception escapes as a finding.
//
// Checks, for the records that are stored: what is written reads back without
// an error and writes the same text again.
#include "fuzz/fuzz_harnesses.h"

#include "app/app_settings.h"
#include "app/app_usage_stats.h"
#include "app/app_user.h"
#include "app/backend_runtime_config.h"
#include "app/cloud_clipboard_item.h"
#include "app/custom_phrase_entry.h"
#include "app/dictation_history.h"
#include "app/dictation_profile.h"
#include "app/dictation_response.h"
#include "app/dictionary_term.h"
#include "app/text_options.h"
#include "app/usage_quota_status.h"
#include "base/json_reader.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/received_json.h"
#include "fuzz/record_round_trip.h"

#include <array>

namespace orvane::fuzz::app_record {
namespace {

using base::Json;

constexpr base::Instant kNow = base::Instant::fromSecondsSinceEpoch(1'772'323'200);  // 2026-03-01

void appSettings(const Json& json) {
    requireStoredRoundTrip(json, [](const Json& value) { return app::AppSettings::fromJson(value).withBuiltInBaseUrl(); });
}
void appUser(const Json& json) {
    requireStoredRoundTrip(json, [](const Json& value) { return app::AppUser::fromJson(value); });
}
void appUsageStats(const Json& json) {
    requireStoredRoundTrip(json, [](const Json& value) { return app::AppUsageStats::fromJson(value); });
}
void dictationHistory(const Json& json) {
    requireStoredRoundTrip(json, [](const Json& value) { return app::DictationHistory::fromJson(value, kNow); });
}
void dictationProfile(const Json& json) {
    requireStoredRoundTrip(json, [](const Json& value) { return app::DictationProfile::fromJson(value, kNow); });
}
void dictionaryTerm(const Json& json) {
    requireStoredRoundTrip(json, [](const Json& value) { return app::DictionaryTerm::fromJson(value); });
}
void textOptions(const Json& json) {
    requireStoredRoundTrip(json, [](const Json& value) { return app::TextOptions::fromJson(value); });
}
void customPhraseEntry(const Json& json) {
    requireStoredRoundTrip(json, [](const Json& value) { return app::CustomPhraseEntry::fromJson(value); });
}
void cloudClipboardItem(const Json& json) { (void)app::CloudClipboardItem::fromJson(json).isImage(); }
void dictationResponse(const Json& json) { (void)app::DictationResponse::fromJson(json); }
void usageQuotaStatus(const Json& json) { (void)app::UsageQuotaStatus::fromJson(json); }
void backendRuntimeConfig(const Json& json) { (void)app::BackendRuntimeConfig::fromJson(json); }

struct Record {
    void (*read)(const Json&);
    bool objectsOnly;
};

// Appending keeps the selector bytes of the existing fixtures meaningful.
constexpr std::array kRecords = {
    Record{appSettings, true},       Record{cloudClipboardItem, true}, Record{dictationResponse, true},
    Record{appUser, true},           Record{appUsageStats, true},      Record{usageQuotaStatus, true},
    Record{dictationHistory, true},  Record{dictationProfile, true},   Record{customPhraseEntry, false},
    Record{dictionaryTerm, true},    Record{textOptions, true},        Record{backendRuntimeConfig, true},
};

}  // namespace

int fuzzOne(const std::uint8_t* data, std::size_t size) {
    FuzzInput input(data, size);
    const Record& record = kRecords[input.takeByte() % kRecords.size()];
    const Json json = parseReceivedJson(input.rest());
    if (json.is_discarded() || (record.objectsOnly && !json.is_object())) return 0;
    try {
        record.read(json);
    } catch (const base::JsonTypeError&) {
    } catch (const base::JsonRangeError&) {
    }
    return 0;
}

}  // namespace orvane::fuzz::app_record
