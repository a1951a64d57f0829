// History records and instants for the usage figure and history label tests.
#pragma once

#include "app/dictation_history.h"
#include "base/instant.h"

#include <string>

namespace orvane::app::ui::usage_testing {

inline base::Instant at(const char* iso) { return base::Instant::parseIso8601(iso).value(); }

// A dictation of the service: `output` heard as `raw`, one source character
// per code point of the output unless told otherwise.
struct RecordSpec {
    const char* created;
    std::string output;
    std::string raw;
    std::string provider = "server";
    std::int64_t sourceChars = 1;
    std::string profileName = "General";
    std::string id = {};
};

inline DictationHistory usageRecord(const RecordSpec& spec) {
    DictationHistory record;
    record.id = spec.id;
    record.createdAt = at(spec.created);
    record.outputText = spec.output;
    record.rawText = spec.raw;
    record.provider = spec.provider;
    record.sourceTextChars = spec.sourceChars;
    record.profileName = spec.profileName;
    return record;
}

// `count` copies of one Chinese character.
inline std::string chineseChars(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += "字";
    return text;
}

}  // namespace orvane::app::ui::usage_testing
