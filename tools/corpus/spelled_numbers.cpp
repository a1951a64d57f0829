// Spelling digit numbers in characters for the counting corpus.
#include "tools/corpus/spelled_numbers.h"

#include <array>
#include <cstdint>

namespace orvane::tools {
namespace {

// Finds runs of ASCII digits in a text and rewrites them in Chinese characters, copying the rest.
// spellNumbers walks the text once and decides per run: digit by digit for a year, counted if
// countable accepts it, unchanged otherwise. Counting goes through valueOf to spellCount, which
// cuts the value into groups of four digits and has spellSection spell each non-zero group. The
// helpers do not check their input, so the tests in spellNumbers must come first.
constexpr std::array<char32_t, 10> kDigits = {U'零', U'一', U'二', U'三', U'四', U'五', U'六', U'七', U'八', U'九'};
constexpr std::size_t kLongestCounted = 9;  // below 10^9: up to 亿

bool isDigit(char32_t c) {
    return c >= U'0' && c <= U'9';
}

std::u32string digitByDigit(std::u32string_view digits) {
    std::u32string spelt;
    for (char32_t c : digits) spelt += kDigits[c - U'0'];
    return spelt;
}

// 0 to 9999, as read inside a larger number (1010 -> 一千零一十).
std::u32string spellSection(unsigned value) {
    static constexpr std::array<char32_t, 4> kUnits = {0, U'十', U'百', U'千'};
    std::u32string spelt;
    bool pendingZero = false;
    for (int place = 3; place >= 0; --place) {
        unsigned divisor = 1;
        for (int i = 0; i < place; ++i) divisor *= 10;
        const unsigned digit = value / divisor % 10;
        if (digit == 0) {
            // A zero is only remembered here and written before the next non-zero digit, so a run
            // of zeros gives one 零 and trailing zeros give none: 1001 becomes 一千零一, 1200 becomes
            // 一千二百.
            pendingZero = !spelt.empty();
            continue;
        }
        if (pendingZero) spelt += U'零';
        pendingZero = false;
        spelt += kDigits[digit];
        if (place > 0) spelt += kUnits[place];
    }
    return spelt;
}

std::u32string spellCount(std::uint64_t value) {
    if (value == 0) return U"零";
    static constexpr std::array<char32_t, 3> kGroups = {0, U'万', U'亿'};
    std::u32string spelt;
    bool zeroBefore = false;
    for (int group = 2; group >= 0; --group) {
        std::uint64_t divisor = 1;
        for (int i = 0; i < group; ++i) divisor *= 10000;
        const auto section = static_cast<unsigned>(value / divisor % 10000);
        if (section == 0) {
            zeroBefore = !spelt.empty();
            continue;
        }
        // spellSection drops a group's leading zeros, so their 零 is added here: 10500 splits into
        // 1 and 500 and reads 一万零五百. zeroBefore covers a skipped group: 100002000 reads 一亿零两千.
        if (!spelt.empty() && (zeroBefore || section < 1000)) spelt += U'零';
        zeroBefore = false;
        spelt += spellSection(section);
        if (group > 0) spelt += kGroups[group];
    }
    // A number that starts with ten is read 十, not 一十. A two that starts a section is
    // read 两 before 千, 万 or 亿 (两千, 一万两千, 两万), but 十二万 keeps its 二.
    if (spelt.starts_with(U"一十")) spelt.erase(0, 1);
    for (std::size_t i = 0; i + 1 < spelt.size(); ++i) {
        const bool startsSection = i == 0 || spelt[i - 1] == U'万' || spelt[i - 1] == U'亿' || spelt[i - 1] == U'零';
        const char32_t unit = spelt[i + 1];
        if (spelt[i] == U'二' && startsSection && (unit == U'千' || unit == U'万' || unit == U'亿')) spelt[i] = U'两';
    }
    return spelt;
}

// A lone 0 counts, 007 does not. The run must not be empty, since its first digit is read; the
// length limit also keeps the value within the three groups of spellCount.
bool countable(std::u32string_view digits) {
    return digits.size() <= kLongestCounted && (digits.size() == 1 || digits[0] != U'0');
}

std::uint64_t valueOf(std::u32string_view digits) {
    std::uint64_t value = 0;
    for (char32_t c : digits) value = value * 10 + (c - U'0');
    return value;
}

}  // namespace

std::u32string spellNumbers(std::u32string_view text) {
    std::u32string out;
    out.reserve(text.size());
    std::size_t at = 0;
    while (at < text.size()) {
        // A digit right after a digit or a dot is copied as it is: in 1.2.3 an earlier pass leaves
        // 1.2 in digits, and without this test the 3 would be spelt.
        if (!isDigit(text[at]) || (at > 0 && (isDigit(text[at - 1]) || text[at - 1] == U'.'))) {
            out += text[at++];
            continue;
        }
        std::size_t end = at;
        while (end < text.size() && isDigit(text[end])) ++end;
        const std::u32string_view whole = text.substr(at, end - at);
        std::size_t fractionEnd = end;
        if (end + 1 < text.size() && text[end] == U'.' && isDigit(text[end + 1])) {
            fractionEnd = end + 1;
            while (fractionEnd < text.size() && isDigit(text[fractionEnd])) ++fractionEnd;
        }
        const bool year = fractionEnd == end && end < text.size() && text[end] == U'年' &&
                          (whole.size() == 4 || whole.size() == 2);
        // Tested before countable, so 08年 becomes 零八年 in spite of its leading zero. The 年 itself
        // is copied by the next pass.
        if (year) {
            out += digitByDigit(whole);
            at = end;
            continue;
        }
        // A dot still standing here is either a second one, as in 1.2.3, or one with no digit
        // after it, as in "3."; both numbers stay in digits.
        if (!countable(whole) || (fractionEnd < text.size() && (isDigit(text[fractionEnd]) || text[fractionEnd] == U'.'))) {
            out.append(text.substr(at, fractionEnd - at));
            at = fractionEnd;
            continue;
        }
        std::u32string spelt = spellCount(valueOf(whole));
        // The fraction is read digit by digit, so its zeros survive: 3.05 gives 三点零五.
        if (fractionEnd > end) spelt += U'点' + digitByDigit(text.substr(end + 1, fractionEnd - end - 1));
        if (fractionEnd < text.size() && text[fractionEnd] == U'%') {
            out += U"百分之" + spelt;
            at = fractionEnd + 1;
        } else {
            out += spelt;
            at = fractionEnd;
        }
    }
    return out;
}

}  // namespace orvane::tools
