// Every string one typing error away from the typed letters.
#pragma once

#include <functional>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace orvane::engine {

// The four single typing errors, over a to z: one letter deleted, one
// replaced by another letter, two neighbours swapped, one letter inserted
// anywhere (before the first and after the last too). Unlike the syllable
// edits the first letter may be edited: whole-input corrections have no
// initials key to keep. The letters themselves are never among them.
// Only the edits `wanted` accepts are kept, ascending and without repeats: a
// long input has over a thousand edits and a lookup wants a few dozen, so
// only those become strings.
std::vector<std::string> singleTypingEdits(std::string_view letters,
                                           const std::function<bool(std::string_view)>& wanted);

// One way an edited string arose from a front span of the typed letters.
struct Span {
    int consumed = 0;           // typed letters the edited string stands for
    std::set<int> boundaries;   // separator offsets inside the edited string

    friend bool operator==(const Span&, const Span&) = default;
};

// Edited string -> the spans that produced it, in the order produced.
using SpanTable = std::map<std::string, std::vector<Span>>;

// Adds every single typing edit of `span` (whose separators are
// `boundaries`, all inside it) to `table`, with the separator offsets moved
// along: a deletion pulls the later ones back, an insertion pushes the ones at
// or after it on, and no swap crosses a separator. An insertion right at a
// separator is ambiguous (the new letter may end the syllable before it or
// start the one after), so it is recorded both ways.
void addSpanEdits(std::string_view span, const std::set<int>& boundaries, SpanTable& table);

// How long the letters an edit leaves unchanged may be, before it and after
// it, for the edited string to be one a caller wants: its front must begin
// such a string and its back end one.
struct EditReach {
    int front = std::numeric_limits<int>::max();
    int back = std::numeric_limits<int>::max();
};

// The same, keeping only the edited strings `wanted` accepts, and making
// none outside `reach`: of some 600 edits a lookup can find a handful, and
// filling the table with the rest cost more than the lookup.
void addSpanEdits(std::string_view span, const std::set<int>& boundaries, SpanTable& table,
                  const std::function<bool(std::string_view)>& wanted, const EditReach& reach = {});

}  // namespace orvane::engine
