// Single typing edits of letters and of separated spans.
#include "macos/DizadUzazar/engine/algo/typing_edits.h"

namespace orvane::engine {
namespace {

constexpr std::string_view kLetters = "abcdefghijklmnopqrstuvwxyz";

std::set<int> shifted(const std::set<int>& boundaries, int from, int delta) {
    std::set<int> moved;
    for (const int boundary : boundaries) moved.insert(boundary >= from ? boundary + delta : boundary);
    return moved;
}

// Calls `emit(edited, boundaries)` for every edit in a fixed order:
// deletions, replacements and swaps position by position, then insertions.
template <typename Emit>
void forEachEdit(std::string_view letters, const std::set<int>& boundaries, Emit&& emit) {
    const std::string original(letters);
    const int length = static_cast<int>(original.size());
    for (int k = 0; k < length; ++k) {
        std::string deleted = original;
        deleted.erase(static_cast<std::size_t>(k), 1);
        emit(std::move(deleted), shifted(boundaries, k + 1, -1));
    }
    for (int k = 0; k < length; ++k) {
        for (const char letter : kLetters) {
            if (letter == original[static_cast<std::size_t>(k)]) continue;
            std::string replaced = original;
            replaced[static_cast<std::size_t>(k)] = letter;
            emit(std::move(replaced), boundaries);
        }
    }
    for (int k = 0; k + 1 < length; ++k) {
        if (boundaries.contains(k + 1)) continue;  // the letters belong to different syllables
        std::string swapped = original;
        std::swap(swapped[static_cast<std::size_t>(k)], swapped[static_cast<std::size_t>(k) + 1]);
        emit(std::move(swapped), boundaries);
    }
    for (int i = 0; i <= length; ++i) {
        for (const char letter : kLetters) {
            std::string inserted = original;
            inserted.insert(static_cast<std::size_t>(i), 1, letter);
            emit(inserted, shifted(boundaries, i, 1));
            if (boundaries.contains(i)) emit(std::move(inserted), shifted(boundaries, i + 1, 1));
        }
    }
}

}  // namespace

std::set<std::string> singleTypingEdits(std::string_view letters) {
    std::set<std::string> edits;
    forEachEdit(letters, {}, [&](std::string edited, const std::set<int>&) {
        if (edited != letters) edits.insert(std::move(edited));
    });
    return edits;
}

void addSpanEdits(std::string_view span, const std::set<int>& boundaries, SpanTable& table) {
    const int consumed = static_cast<int>(span.size());
    forEachEdit(span, boundaries, [&](std::string edited, std::set<int> moved) {
        if (edited == span) return;
        table[std::move(edited)].push_back(Span{consumed, std::move(moved)});
    });
}

void addSpanEdits(std::string_view span, const std::set<int>& boundaries, SpanTable& table,
                  const std::function<bool(std::string_view)>& wanted) {
    const int consumed = static_cast<int>(span.size());
    forEachEdit(span, boundaries, [&](std::string edited, std::set<int> moved) {
        if (edited == span || !wanted(edited)) return;
        table[std::move(edited)].push_back(Span{consumed, std::move(moved)});
    });
}

}  // namespace orvane::engine
