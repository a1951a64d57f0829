// Reading and writing custom phrases, including the plain-text form of
// older lists.
#include "app/custom_phrase_entry.h"

#include "base/unicode_text.h"

namespace orvane::app {

// Turns a JSON value into a phrase and back. The reader takes an object or a bare value, while the
// writer gives the object form only, so an older list changes form once it is written again.
CustomPhraseEntry CustomPhraseEntry::fromJson(const base::Json& json) {
    if (!json.is_object()) return CustomPhraseEntry{std::string(base::trimWhitespace(base::textForm(json))), {}};
    const base::Json* text = base::presentValue(json, "text");
    // The choice rests on presence, not content: a "text" of spaces gives an empty phrase even
    // beside a filled "phrase".
    if (text == nullptr) text = base::presentValue(json, "phrase");
    CustomPhraseEntry entry;
    entry.text = text != nullptr ? std::string(base::trimWhitespace(base::textForm(*text))) : std::string();
    entry.code = base::removeWhitespace(base::textFormAt(json, "code"));
    return entry;
}

base::Json CustomPhraseEntry::toJson() const {
    base::Json json = base::Json::object();
    json["text"] = text;
    json["code"] = code;
    return json;
}

}  // namespace orvane::app
