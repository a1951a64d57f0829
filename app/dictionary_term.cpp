// Reading and writing dictionary terms.
#include "app/dictionary_term.h"

namespace orvane::app {

// Reads and writes a term with its hint; both keys are always written, so a missing hint comes
// back as empty text.
DictionaryTerm DictionaryTerm::fromJson(const base::Json& json) {
    return DictionaryTerm{base::optionalText(json, "term"), base::optionalText(json, "hint")};
}

base::Json DictionaryTerm::toJson() const {
    base::Json json = base::Json::object();
    json["term"] = term;
    json["hint"] = hint;
    return json;
}

}  // namespace orvane::app
