// Reading and writing history entries.
#include "app/dictation_history.h"

#include <algorithm>

#include "app/date_time_text.h"
#include "base/unicode_text.h"

namespace orvane::app {
namespace {

// 2^31, not 2^31 - 1: the bound older builds applied, kept so that records
// they wrote read back unchanged.
constexpr std::int64_t kMaxSourceTextChars = 2147483648;

// An empty result tells fromJson to count the code points of raw_text instead.
std::optional<std::int64_t> readSourceTextChars(const base::Json& json) {
    const base::Json* value = base::presentValue(json, "source_text_chars");
    if (value == nullptr) return std::nullopt;
    // Numbers branch off before the text form is parsed: 12.7 is cut to 12 here, whereas the text
    // "12.7" is no base-10 integer and gives none.
    if (value->is_number()) return base::lenientInteger(*value);
    return base::parseBase10Integer(base::textForm(*value));
}

std::optional<std::int64_t> readAudioDurationMs(const base::Json& json) {
    const std::optional<std::int64_t> value = base::parseBase10Integer(base::textFormAt(json, "audio_duration_ms"));
    // Zero and negative durations count as unknown, so a set duration is at least 1.
    if (!value || *value < 1) return std::nullopt;
    return value;
}

std::optional<bool> readAiProcessed(const base::Json& json) {
    const base::Json* value = base::presentValue(json, "ai_processed");
    // No conversion is tried: the number 1 or the text "true" gives none, not true.
    if (value == nullptr || !value->is_boolean()) return std::nullopt;
    return value->get<bool>();
}

}  // namespace

// Each field falls back on its own, so an entry with missing keys still loads; a wrong type under
// a text key ends the read with an exception.
DictationHistory DictationHistory::fromJson(const base::Json& json, base::Instant now) {
    DictationHistory history;
    // Entries without an id that are read with the same now get the same id.
    history.id = base::optionalText(json, "id", std::to_string(now.microsecondsSinceEpoch()));
    const std::optional<std::string> createdAt = base::optionalTextOrNone(json, "created_at");
    history.createdAt = createdAt ? parseDateTimeText(*createdAt).value_or(now) : now;
    history.mode = workModeFromApi(base::optionalText(json, "mode", "dictate"));
    history.profileName = base::optionalText(json, "profile_name", "General");
    history.rawText = base::optionalText(json, "raw_text");
    history.outputText = base::optionalText(json, "output_text");
    history.provider = base::optionalText(json, "provider", "mock");
    history.language = base::optionalText(json, "language", "auto");
    const std::optional<std::int64_t> sourceTextChars = readSourceTextChars(json);
    // Must come after rawText is read, since the fallback counts it. A given value is clamped, not
    // replaced: -5 becomes 0, even when raw_text holds text.
    history.sourceTextChars = sourceTextChars
                                  ? std::clamp<std::int64_t>(*sourceTextChars, 0, kMaxSourceTextChars)
                                  : static_cast<std::int64_t>(base::countCodePoints(history.rawText));
    history.audioDurationMs = readAudioDurationMs(json);
    history.aiProcessed = readAiProcessed(json);
    return history;
}

base::Json DictationHistory::toJson() const {
    base::Json json = base::Json::object();
    json["id"] = id;
    json["created_at"] = toUtcDateTimeText(createdAt);
    json["mode"] = workModeName(mode);
    json["profile_name"] = profileName;
    json["raw_text"] = rawText;
    json["output_text"] = outputText;
    json["provider"] = provider;
    json["language"] = language;
    // fromJson never yields a negative count, so this leaves out only one set elsewhere; reading
    // that entry back counts raw_text.
    if (sourceTextChars >= 0) json["source_text_chars"] = sourceTextChars;
    // Left out rather than written as null when unset; reading the entry back gives none again.
    if (audioDurationMs) json["audio_duration_ms"] = *audioDurationMs;
    if (aiProcessed) json["ai_processed"] = *aiProcessed;
    return json;
}

}  // namespace orvane::app
