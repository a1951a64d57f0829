// Field splitting for the line-based formats.
#include "base/text_fields.h"

namespace orvane::base {

std::vector<std::string_view> splitFields(std::string_view text, char separator) {
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    for (std::size_t at = text.find(separator); at != std::string_view::npos; at = text.find(separator, start)) {
        fields.push_back(text.substr(start, at - start));
        start = at + 1;
    }
    // What follows the last separator is a field even when empty: "a," split at ',' leaves start
    // at text.size(), which substr accepts, and yields "a" and "".
    fields.push_back(text.substr(start));
    return fields;
}

}  // namespace orvane::base
