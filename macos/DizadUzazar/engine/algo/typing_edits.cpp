// Single typing edits of letters and of separated spans.
#include "macos/DizadUzazar/engine/algo/typing_edits.h"

#include <algorithm>

namespace orvane::engine {
namespace {

constexpr std::string_view kLetters = "abcdefghijklmnopqrstuvwxyz";

std::set<int> shifted(const std::set<int>& boundaries, int from, int delta) {
    std::set<int> moved;
    for (const int boundary : boundaries) moved.insert(boundary >= from ? boundary + delta : boundary);
    return moved;
}

// Calls `emit(edited, boundariesOf)` for every edit in a fixed order:
// deletions, replacements and swaps position by position, then insertions.
// The edit is a view of one reused buffer, and `boundariesOf()` gives its
// separators: callers keep a handful of some 600 edits, so neither a string
// nor a separator set is made for the others.
template <typename Emit>
void forEachEdit(std::string_view letters, const std::set<int>& boundaries, const EditReach& reach, Emit&& emit) {
    const int length = static_cast<int>(letters.size());
    const auto at = [](int k) { return static_cast<std::size_t>(k); };
    const auto unchanged = [&] { return boundaries; };
    // Whether an edit that keeps `before` letters in front of it and `after`
    // behind it may give a wanted string.
    const auto reachable = [&](int before, int after) { return before <= reach.front && after <= reach.back; };
    std::string edited;
    edited.reserve(letters.size() + 1);
    for (int k = 0; k < length; ++k) {
        if (!reachable(k, length - k - 1)) continue;
        edited.assign(letters.substr(0, at(k)));
        edited.append(letters.substr(at(k) + 1));
        emit(std::string_view(edited), [&] { return shifted(boundaries, k + 1, -1); });
    }
    for (int k = 0; k < length; ++k) {
        if (!reachable(k, length - k - 1)) continue;
        edited.assign(letters);
        for (const char letter : kLetters) {
            if (letter == letters[at(k)]) continue;
            edited[at(k)] = letter;
            emit(std::string_view(edited), unchanged);
        }
    }
    for (int k = 0; k + 1 < length; ++k) {
        if (boundaries.contains(k + 1)) continue;  // the letters belong to different syllables
        if (!reachable(k, length - k - 2)) continue;
        edited.assign(letters);
        std::swap(edited[at(k)], edited[at(k) + 1]);
        emit(std::string_view(edited), unchanged);
    }
    for (int i = 0; i <= length; ++i) {
        if (!reachable(i, length - i)) continue;
        edited.assign(letters.substr(0, at(i)));
        edited.push_back(' ');
        edited.append(letters.substr(at(i)));
        for (const char letter : kLetters) {
            edited[at(i)] = letter;
            emit(std::string_view(edited), [&] { return shifted(boundaries, i, 1); });
            if (boundaries.contains(i)) emit(std::string_view(edited), [&] { return shifted(boundaries, i + 1, 1); });
        }
    }
}

}  // namespace

std::vector<std::string> singleTypingEdits(std::string_view letters,
                                           const std::function<bool(std::string_view)>& wanted) {
    std::vector<std::string> edits;
    forEachEdit(letters, {}, {}, [&](std::string_view edited, auto&&) {
        if (edited != letters && wanted(edited)) edits.emplace_back(edited);
    });
    std::sort(edits.begin(), edits.end());
    edits.erase(std::unique(edits.begin(), edits.end()), edits.end());
    return edits;
}

void addSpanEdits(std::string_view span, const std::set<int>& boundaries, SpanTable& table) {
    const int consumed = static_cast<int>(span.size());
    forEachEdit(span, boundaries, {}, [&](std::string_view edited, auto&& boundariesOf) {
        if (edited == span) return;
        table[std::string(edited)].push_back(Span{consumed, boundariesOf()});
    });
}

void addSpanEdits(std::string_view span, const std::set<int>& boundaries, SpanTable& table,
                  const std::function<bool(std::string_view)>& wanted, const EditReach& reach) {
    const int consumed = static_cast<int>(span.size());
    forEachEdit(span, boundaries, reach, [&](std::string_view edited, auto&& boundariesOf) {
        if (edited == span || !wanted(edited)) return;
        table[std::string(edited)].push_back(Span{consumed, boundariesOf()});
    });
}

}  // namespace orvane::engine
