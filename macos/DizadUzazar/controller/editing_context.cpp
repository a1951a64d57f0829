// Reading the client's text around the caret, trusting only answers that
// agree with themselves.
#include "macos/DizadUzazar/controller/editing_context.h"

#include <algorithm>
#include <limits>

#include "platform/input_method_kit/sender.h"

namespace orvane::ime {
namespace {

using imk::kNotFound;

// Takes snapshots of the client's text around the caret, and later checks that the client shows
// such a snapshot with an insertion added. editingContext validates the selection and marked text
// before reading, while matches compares the client's new state with the saved one. Both read
// through clientText and compute offsets from the range it returns, which may differ from the one
// requested. An answer that contradicts itself ends in no context or no match, and the probe
// records the context request and the text reads along the way.
constexpr std::int64_t kLongestPlainRead = 4096;
constexpr std::int64_t kInt64Max = std::numeric_limits<std::int64_t>::max();

// Compares by subtraction so that the test itself cannot overflow; a sum of exactly kInt64Max
// passes.
bool addsWithinRange(std::int64_t a, std::int64_t b) { return b <= 0 || a <= kInt64Max - b; }

bool hasNoMarkedText(imk::Range marked) { return marked.location == kNotFound || marked.length == 0; }

// A length shorter than the caret contradicts the selection, so it is treated as unknown and the
// snapshot goes on without it. A length equal to the caret is valid: the caret is at the end.
std::optional<std::int64_t> usableLength(std::int64_t length, std::int64_t caret) {
    if (length < 0 || length == kNotFound || length < caret) return std::nullopt;
    return length;
}

}  // namespace

std::optional<EditingContextReader::ClientText> EditingContextReader::clientText(imk::TextInputClient& client,
                                                                                 imk::Range range) const {
    const imk::PlainTextRead plain = client.stringFromRange(range);
    probe_.record("read-plain", &client, [&] {
        return SmartEditingProbe::Fields{
            {"requestedStart", range.location},
            {"requestedUnits", range.length},
            {"actualStart", plain.actualRange.location},
            {"actualUnits", plain.actualRange.length},
            {"returnedUnits", plain.text ? static_cast<std::int64_t>(plain.text->size()) : -1},
        };
    });
    const imk::Range actual = plain.actualRange;
    // The text size must equal the reported length because callers cut the text at offsets
    // computed from this range. The overflow check lets them add location and length freely.
    if (plain.text && actual.location != kNotFound && actual.location >= 0 && actual.length >= 0 &&
        actual.length <= kLongestPlainRead && addsWithinRange(actual.location, actual.length) &&
        static_cast<std::int64_t>(plain.text->size()) == actual.length) {
        return ClientText{actual, *plain.text};
    }
    const std::optional<imk::AttributedSubstring> attributed = client.attributedSubstringFromRange(range);
    probe_.record("read-attributed", &client, [&] {
        return SmartEditingProbe::Fields{
            {"requestedStart", range.location},
            {"requestedUnits", range.length},
            {"returnedUnits", attributed ? static_cast<std::int64_t>(attributed->text.size()) : -1},
        };
    });
    // The requested range is taken as the one covered, so only an exact length will do: 3 units
    // returned for 10 requested are refused.
    if (attributed && static_cast<std::int64_t>(attributed->text.size()) == range.length) {
        return ClientText{range, attributed->text};
    }
    return std::nullopt;
}

std::optional<EditingContext> EditingContextReader::editingContext(const std::shared_ptr<imk::TextInputClient>& client,
                                                                   std::int64_t beforeLimit,
                                                                   std::int64_t afterLimit) const {
    if (client == nullptr) return std::nullopt;
    const imk::Range selection = client->selectedRange();
    const imk::Range marked = client->markedRange();
    const std::int64_t reportedLength = client->length();
    probe_.record("context", client.get(), [&] {
        return SmartEditingProbe::Fields{
            {"selectionStart", selection.location},
            {"selectionUnits", selection.length},
            {"markedStart", marked.location},
            {"markedUnits", marked.length},
            {"documentUnits", reportedLength},
            {"beforeLimit", beforeLimit},
            {"afterLimit", afterLimit},
            {"documentAccess", client->supportsProperty(imk::ClientProperty::documentAccess) ? 1 : 0},
        };
    });
    const std::int64_t caret = selection.location;
    // Checking caret plus afterLimit here keeps the end computed for the read below from
    // overflowing.
    if (selection.length != 0 || caret < 0 || caret == kNotFound || !addsWithinRange(caret, afterLimit) ||
        !hasNoMarkedText(marked)) {
        return std::nullopt;
    }
    const std::optional<std::int64_t> length = usableLength(reportedLength, caret);
    // With caret 5, limits of 20 before and 10 after, and length 8, start is 0 and after is 3, so
    // the range read is 0:8. Without a usable length the full afterLimit is requested, even if
    // that runs past the end of the document.
    const std::int64_t start = std::max<std::int64_t>(0, caret - beforeLimit);
    const std::int64_t after = length ? std::min(afterLimit, *length - caret) : afterLimit;
    const std::optional<ClientText> read = clientText(*client, imk::Range{start, caret + after - start});
    if (!read) return std::nullopt;
    const std::int64_t readEnd = read->range.location + read->range.length;
    // The client may have answered for another range. It must still contain the caret, or the
    // split below would be negative or lie beyond the text.
    if (read->range.location > caret || readEnd < caret) return std::nullopt;

    const std::int64_t limit = length.value_or(readEnd);
    bool nativeList = false;
    // Looks at the unit before the caret and the one after it; either being in a list is enough.
    // With the caret at the end, say 8 of 8, only position 7 is below the limit and gets asked.
    for (const std::int64_t position : {std::max<std::int64_t>(0, caret - 1), caret}) {
        if (position < limit && hasNativeListAt(*client, position)) nativeList = true;
        if (caret == 0) break;  // both positions are 0: asked once
    }
    const auto split = static_cast<std::size_t>(caret - read->range.location);
    return EditingContext{client,
                          read->range.location,
                          caret,
                          length,
                          read->text.substr(0, split),
                          read->text.substr(split),
                          nativeList};
}

bool EditingContextReader::hasNativeListAt(imk::TextInputClient& client, std::int64_t position) const {
    const std::optional<imk::AttributedSubstring> unit = client.attributedSubstringFromRange(imk::Range{position, 1});
    return unit && unit->text.size() == 1 && unit->textList == imk::TextList::present;
}

bool EditingContextReader::matches(const EditingContext& saved, const std::shared_ptr<imk::TextInputClient>& client,
                                   std::u16string_view insertion) const {
    if (!imk::sameClient(saved.client, client)) return false;
    const auto k = static_cast<std::int64_t>(insertion.size());
    const imk::Range selection = client->selectedRange();
    // Typing moves the caret by the insertion's UTF-16 units: saved at 5 with 2 units inserted, it
    // must now be at 7, and a saved length of 8 must have become 10. When no length was saved,
    // that second check is skipped.
    if (selection.length != 0 || selection.location != saved.caret + k) return false;
    if (saved.length && client->length() != *saved.length + k) return false;
    if (!hasNoMarkedText(client->markedRange())) return false;
    std::u16string expected = saved.before;
    expected += insertion;
    expected += saved.after;
    const auto m = static_cast<std::int64_t>(expected.size());
    const std::optional<ClientText> read = clientText(*client, imk::Range{saved.start, m});
    if (!read) return false;
    // A wider answer than requested is accepted, with the expected text looked for at its offset.
    // If 8 units from 4 were requested and 2:12 came back, the offset is 2 and the end, 14, covers
    // the needed 12. The check below also keeps compare from starting outside the text.
    const std::int64_t offset = saved.start - read->range.location;
    if (offset < 0 || read->range.location + read->range.length < saved.start + m) return false;
    return read->text.compare(static_cast<std::size_t>(offset), expected.size(), expected) == 0;
}

}  // namespace orvane::ime
