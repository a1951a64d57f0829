// Building the packed syllable tables; their lookup is inline in the header.
#include "macos/DizadUzazar/engine/algo/syllable_codes.h"

#include <algorithm>

namespace orvane::engine {

SyllableCodes::SyllableCodes(const std::set<std::string>& standard, const std::set<std::string>& prefixes)
    : standard_(membersOf(standard)), prefixes_(membersOf(prefixes)) {}

SyllableCodes::Members SyllableCodes::membersOf(const std::set<std::string>& texts) {
    Members members;
    std::vector<std::uint32_t> codes;
    for (const std::string& text : texts) {
        if (const auto code = codeOf(text)) {
            if (*code == 0) {
                members.holdsEmpty = true;
            } else {
                codes.push_back(*code);
            }
        } else {
            members.uncoded.insert(text);
        }
    }
    // At most a quarter full, so a code that is no member meets a free slot
    // within a probe or two.
    std::size_t slots = 1;
    while (slots < 4 * codes.size()) slots *= 2, --members.shift;
    members.slots.assign(slots, 0);
    for (const std::uint32_t code : codes) {
        std::size_t at = slotOf(members, code);
        while (members.slots[at] != 0 && members.slots[at] != code) at = (at + 1) & (slots - 1);
        members.slots[at] = code;
    }
    return members;
}

}  // namespace orvane::engine
