// One entry of the dictation history.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "app/work_mode.h"
#include "base/instant.h"
#include "base/json_reader.h"

namespace orvane::app {

// JSON (keys in writing order):
//   "id"                 text, default `now` in microseconds as decimal text
//   "created_at"         ISO-8601 text (see date_time_text.h); absent, null or
//                        unreadable gives `now`; written in UTC with
//                        milliseconds (microseconds when not zero) and "Z"
//   "mode"               text, default "dictate", then workModeFromApi
//   "profile_name"       text, default "General"
//   "raw_text", "output_text"   text, default empty
//   "provider"           text, default "mock"
//   "language"           text, default "auto"
//   "source_text_chars"  a number (truncated) or a text holding a base-10
//                        integer, clamped to 0..2^31; otherwise the code
//                        points of raw_text. Written when not negative.
//   "audio_duration_ms"  the value's text form as a base-10 integer (so the
//                        real 1500.0 gives none); below 1 gives none. Written
//                        only when set.
//   "ai_processed"       a boolean, else none. Written only when set.
// The text fields accept text or null only (base::JsonTypeError otherwise);
// the last three accept anything.
struct DictationHistory {
    std::string id;
    base::Instant createdAt;
    WorkMode mode = WorkMode::dictate;
    std::string profileName = "General";
    std::string rawText;
    std::string outputText;
    std::string provider = "mock";
    std::string language = "auto";
    std::int64_t sourceTextChars = 0;
    std::optional<std::int64_t> audioDurationMs;
    std::optional<bool> aiProcessed;

    // `now` fills a missing id and creation time.
    static DictationHistory fromJson(const base::Json& json, base::Instant now);
    base::Json toJson() const;

    bool operator==(const DictationHistory&) const = default;
};

}  // namespace orvane::app
