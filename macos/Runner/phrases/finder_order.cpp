// Walks both texts code point by code point; a digit run on both sides is
// compared as a whole number of any length.
#include "macos/Runner/phrases/finder_order.h"

#include "base/utf8_decoder.h"

#include <QChar>

namespace orvane::host {
namespace {

bool isAsciiDigit(char c) { return c >= '0' && c <= '9'; }

// The digit run starting at `offset`, and where it ends.
std::string_view digitRunAt(std::string_view text, std::size_t offset) {
    std::size_t end = offset;
    while (end < text.size() && isAsciiDigit(text[end])) ++end;
    return text.substr(offset, end - offset);
}

// Compares two digit runs by value: fewer significant digits is smaller.
int compareDigitRuns(std::string_view left, std::string_view right) {
    const auto significant = [](std::string_view run) {
        const std::size_t first = run.find_first_not_of('0');
        return first == std::string_view::npos ? std::string_view() : run.substr(first);
    };
    const std::string_view a = significant(left);
    const std::string_view b = significant(right);
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    const int digits = a.compare(b);
    return digits < 0 ? -1 : (digits > 0 ? 1 : 0);
}

// The case-folded code point at `offset` and its byte length (a malformed
// byte stands for itself).
std::pair<char32_t, std::size_t> foldedAt(std::string_view text, std::size_t offset) {
    const auto decoded = base::decodeUtf8At(text, offset);
    if (!decoded) return {static_cast<unsigned char>(text[offset]), 1};
    return {QChar::toCaseFolded(decoded->value), decoded->length};
}

}  // namespace

int compareInFinderOrder(std::string_view left, std::string_view right) {
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < left.size() && j < right.size()) {
        if (isAsciiDigit(left[i]) && isAsciiDigit(right[j])) {
            const std::string_view a = digitRunAt(left, i);
            const std::string_view b = digitRunAt(right, j);
            if (const int order = compareDigitRuns(a, b); order != 0) return order;
            i += a.size();
            j += b.size();
            continue;
        }
        const auto [a, aLength] = foldedAt(left, i);
        const auto [b, bLength] = foldedAt(right, j);
        if (a != b) return a < b ? -1 : 1;
        i += aLength;
        j += bLength;
    }
    const bool leftDone = i >= left.size();
    const bool rightDone = j >= right.size();
    if (leftDone && rightDone) return 0;
    return leftDone ? -1 : 1;
}

}  // namespace orvane::host
