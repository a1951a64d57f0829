// What one dictation asks of the service, shared by the multipart upload and
// the streaming start message so both describe a request the same way.
#pragma once

#include "app/app_settings.h"
#include "app/dictation_profile.h"
#include "app/dictionary_term.h"
#include "app/work_mode.h"
#include "base/json_reader.h"

#include <string>
#include <utility>
#include <vector>

namespace orvane::app {

// Whether the service is to rework the transcribed text.
enum class TextProcessing { off, on };

struct DictationRequest {
    std::string command;  // a tool's command text; empty for plain dictation
    std::vector<DictionaryTerm> dictionary;
    WorkMode mode = WorkMode::dictate;
    TextProcessing processText = TextProcessing::off;
    DictationProfile profile;
    AppSettings settings;

    // The settings' language trimmed, or "auto" when that leaves nothing.
    std::string language() const;
    // The dictionary as compact JSON text: [{"term":..,"hint":..},...].
    std::string dictionaryJson() const;
    bool processesText() const { return processText == TextProcessing::on; }

    // The form fields of the multipart upload in their order; flags as
    // "true"/"false". `anonymousDeviceId` is sent trimmed.
    std::vector<std::pair<std::string, std::string>> formFields(std::string_view anonymousDeviceId) const;

    // The stream's start message; flags as JSON booleans.
    base::Json startMessage(std::string_view anonymousDeviceId) const;
};

}  // namespace orvane::app
