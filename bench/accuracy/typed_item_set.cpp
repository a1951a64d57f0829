// Reading sets of typed items and naming their groups.
#include "bench/accuracy/typed_item_set.h"

#include <algorithm>
#include <string_view>

#include "base/text_fields.h"

namespace orvane::tools {
namespace {

// Reads typed test items from five-field lines and names the group an item is counted under.
// readTypedItemSet turns a bad line into a numbered message and reads on; of the fields, only the
// two pinyin ones have their content checked. typedItemGroup works from the tag alone and tells
// its two forms apart by their letters.
bool isLetters(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

// all_of is true for an empty range, so without the first test an empty tag would be grouped as "0
// syllables, all initials".
bool isAbbreviationPattern(const std::string& tag) {
    return !tag.empty() && std::all_of(tag.begin(), tag.end(), [](char c) { return c == 'F' || c == 'I'; });
}

}  // namespace

TypedItemReading readTypedItemSet(std::istream& in) {
    TypedItemReading reading;
    std::string line;
    std::size_t lineNumber = 0;
    while (std::getline(in, line)) {
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        const std::vector<std::string_view> fields = base::splitFields(line, '\t');
        const std::string where = "line " + std::to_string(lineNumber) + ": ";
        if (fields.size() != 5) {
            reading.problems.push_back(where + "expected typed TAB expected TAB id TAB tag TAB intended");
            continue;
        }
        if (!isLetters(fields[0]) || !isLetters(fields[4])) {
            reading.problems.push_back(where + "typed and intended pinyin must be letters a-z");
            continue;
        }
        // The fields are string_views, so the item takes its own strings before the next getline
        // reuses the line buffer.
        reading.items.push_back({std::string(fields[0]), std::string(fields[1]), std::string(fields[2]),
                                 std::string(fields[3]), std::string(fields[4]), lineNumber});
    }
    return reading;
}

std::string typedItemGroup(const std::string& tag) {
    if (isAbbreviationPattern(tag)) {
        const auto initials = static_cast<std::size_t>(std::count(tag.begin(), tag.end(), 'I'));
        // "II" gives "2 syllables, all initials", while "FFI" gives "3 syllables, 1 initials".
        const std::string shortened = initials == tag.size() ? "all" : std::to_string(initials);
        return std::to_string(tag.size()) + " syllables, " + shortened + " initials";
    }
    // Without a colon, find returns npos and the whole tag becomes the group.
    return tag.substr(0, tag.find(':'));
}

}  // namespace orvane::tools
