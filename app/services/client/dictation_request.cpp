// Wire forms of a dictation request.
#include "app/services/client/dictation_request.h"

#include "app/app_config.h"
#include "app/translate_target.h"
#include "base/unicode_text.h"

namespace orvane::app {
namespace {

// Turns one dictation into the two shapes the service takes: ordered text pairs for the multipart
// upload and a JSON object that opens a stream. Both use the same helpers for language, dictionary
// and translation target, so a field changed in one must be changed in the other to keep them
// alike. The form spells its flags as text, while the message keeps JSON booleans and also
// declares the audio's rate and format.
std::string flagText(bool value) { return value ? "true" : "false"; }

}  // namespace

std::string DictationRequest::language() const {
    // The trimmed view points into settings.language, so the result is copied into a string of its
    // own: " zh " gives "zh", and blanks alone give "auto".
    const std::string_view trimmed = base::trimWhitespace(settings.language);
    return trimmed.empty() ? std::string("auto") : std::string(trimmed);
}

std::string DictationRequest::dictionaryJson() const {
    // Starting from an explicit array makes an empty dictionary come out as "[]" instead of
    // "null".
    base::Json terms = base::Json::array();
    for (const DictionaryTerm& term : dictionary) terms.push_back(term.toJson());
    return base::compactJsonText(terms);
}

std::vector<std::pair<std::string, std::string>> DictationRequest::formFields(std::string_view anonymousDeviceId) const {
    const TextOptions& options = settings.options;
    return {
        {"project_key", std::string(kProjectKey)},
        {"client_platform", "macos"},
        {"mode", std::string(workModeName(mode))},
        {"app_context", profile.appName},
        {"tone", profile.tone},
        {"language", language()},
        {"translate_to", normalizeTranslateTarget(settings.translateTo)},
        {"selected_text", ""},
        {"command", command},
        {"dictionary_json", dictionaryJson()},
        {"process_text", flagText(processesText())},
        {"anonymous_device_id", std::string(base::trimWhitespace(anonymousDeviceId))},
        {"polish", flagText(options.polish)},
        {"remove_fillers", flagText(options.removeFillers)},
        {"remove_repetition", flagText(options.removeRepetition)},
        {"auto_format", flagText(options.autoFormat)},
    };
}

base::Json DictationRequest::startMessage(std::string_view anonymousDeviceId) const {
    const TextOptions& options = settings.options;
    base::Json message = base::Json::object();
    message["type"] = "start";
    message["project_key"] = kProjectKey;
    message["client_platform"] = "macos";
    message["mode"] = workModeName(mode);
    message["app_context"] = profile.appName;
    message["tone"] = profile.tone;
    message["language"] = language();
    message["translate_to"] = normalizeTranslateTarget(settings.translateTo);
    message["selected_text"] = "";
    message["command"] = command;
    // Sent as a string that holds JSON text, not as a nested array, just like the form field; the
    // receiver has to parse it a second time.
    message["dictionary_json"] = dictionaryJson();
    message["process_text"] = processesText();
    message["anonymous_device_id"] = base::trimWhitespace(anonymousDeviceId);
    message["polish"] = options.polish;
    message["remove_fillers"] = options.removeFillers;
    message["remove_repetition"] = options.removeRepetition;
    message["auto_format"] = options.autoFormat;
    // Raw PCM has no header that states its rate, so the message declares it.
    message["sample_rate"] = 16000;
    message["audio_format"] = "pcm";
    return message;
}

}  // namespace orvane::app
