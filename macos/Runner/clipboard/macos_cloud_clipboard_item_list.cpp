// Merging, expiring and ordering the recent items.
#include "macos/Runner/clipboard/macos_cloud_clipboard_item_list.h"

#include "macos/Runner/clipboard/clipboard_text.h"

#include <algorithm>
#include <numeric>

namespace orvane::host {
namespace {

// A strict order, as the sort needs: neither of two items equal in both fields comes before the
// other. Written as time/id, 100/9, 200/1 and 200/5 sort to 200/5, 200/1, 100/9.
bool comesBefore(const MacosCloudClipboardItem& first, const MacosCloudClipboardItem& second) {
    if (first.createdAtMs != second.createdAtMs) return first.createdAtMs > second.createdAtMs;
    return first.id > second.id;
}

}  // namespace

MacosCloudClipboardItemList::Derived MacosCloudClipboardItemList::derivedFrom(const MacosCloudClipboardItem& item) {
    // The image signature stays empty here because making it means decoding the picture;
    // containsKnownUpload fills it when it first needs it.
    return Derived{.strings = {.text = canonicalForm(item.text),
                               .mimeType = canonicalForm(item.mimeType),
                               .platform = canonicalForm(item.platform)},
                   .imageSignature = std::nullopt};
}

bool MacosCloudClipboardItemList::equalEntries(const MacosCloudClipboardItem& first, const Derived& firstDerived,
                                               const MacosCloudClipboardItem& second, const Derived& secondDerived) {
    // The image signature takes no part: it may have been made in one list and not yet in the
    // other, though the items are the same. The image bytes, the largest comparison, come last.
    return first.id == second.id && first.kind == second.kind && first.contentSize == second.contentSize &&
           first.createdAtMs == second.createdAtMs && firstDerived.strings == secondDerived.strings &&
           first.imageData == second.imageData;
}

bool MacosCloudClipboardItemList::replacedBy(std::size_t index, const MacosCloudClipboardItem& fetched,
                                             const Derived& derived) const {
    const MacosCloudClipboardItem& listed = items_[index];
    // An id of 0 or below identifies nothing, so two such items are matched by kind and content
    // alone.
    if (fetched.id > 0 && listed.id == fetched.id) return true;
    if (listed.kind != fetched.kind) return false;
    if (fetched.kind == MacosCloudClipboardItem::Kind::text) return derived_[index].strings.text == derived.strings.text;
    return listed.imageData == fetched.imageData;
}

template <typename Predicate>
bool MacosCloudClipboardItemList::removeWhere(const Predicate& shouldRemove) {
    // Compacts both vectors in step and keeps their order; kept is the next place to write. It
    // never passes index, so the predicate always reads an entry that has not been moved from.
    // Removing entry 1 of three moves entry 2 to place 1 and leaves a size of 2.
    std::size_t kept = 0;
    for (std::size_t index = 0; index < items_.size(); ++index) {
        if (shouldRemove(index)) continue;
        // Until something has been removed the two places are the same, and the check avoids
        // moving an entry onto itself.
        if (kept != index) {
            items_[kept] = std::move(items_[index]);
            derived_[kept] = std::move(derived_[index]);
        }
        ++kept;
    }
    const bool removed = kept != items_.size();
    items_.resize(kept);
    derived_.resize(kept);
    return removed;
}

MacosCloudClipboardItemList::Pruning MacosCloudClipboardItemList::sortEntries() {
    // Indices are sorted instead of the items, so the old order is still there to compare with and
    // both vectors can follow the same permutation.
    std::vector<std::size_t> order(items_.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [this](std::size_t first, std::size_t second) { return comesBefore(items_[first], items_[second]); });
    Pruning outcome = Pruning::unchanged;
    for (std::size_t position = 0; position < order.size(); ++position) {
        const std::size_t from = order[position];
        // This has to run before the moves below, while both places still hold their old entries.
        // Two equal entries trading places is no visible change.
        if (from != position && !equalEntries(items_[from], derived_[from], items_[position], derived_[position])) {
            outcome = Pruning::changed;
        }
    }
    // Indices in ascending order mean that each entry is already in its place, so nothing is
    // moved.
    if (std::is_sorted(order.begin(), order.end())) return outcome;
    std::vector<MacosCloudClipboardItem> sortedItems;
    std::vector<Derived> sortedDerived;
    sortedItems.reserve(order.size());
    sortedDerived.reserve(order.size());
    for (const std::size_t from : order) {
        sortedItems.push_back(std::move(items_[from]));
        sortedDerived.push_back(std::move(derived_[from]));
    }
    items_ = std::move(sortedItems);
    derived_ = std::move(sortedDerived);
    return outcome;
}

void MacosCloudClipboardItemList::replace(std::vector<MacosCloudClipboardItem> fetched) {
    derived_.clear();
    derived_.reserve(fetched.size());
    // The canonical forms are read from the items before the vector is moved into items_. No
    // sorting happens here: the order is the caller's.
    for (const MacosCloudClipboardItem& item : fetched) derived_.push_back(derivedFrom(item));
    items_ = std::move(fetched);
}

void MacosCloudClipboardItemList::merge(std::vector<MacosCloudClipboardItem> fetched) {
    for (MacosCloudClipboardItem& item : fetched) {
        Derived derived = derivedFrom(item);
        // Items merged earlier in this loop are in the list too, so of two fetched duplicates the
        // later one stays. The derived strings are made first, because the comparison needs them
        // and the item is moved away afterwards.
        removeWhere([&](std::size_t index) { return replacedBy(index, item, derived); });
        items_.push_back(std::move(item));
        derived_.push_back(std::move(derived));
    }
    sortEntries();
    // Cutting after the sort drops the oldest: 30 listed items and 2 new ones make 32, and the
    // last two in list order go.
    if (items_.size() > kMaxItems) {
        items_.resize(kMaxItems);
        derived_.resize(kMaxItems);
    }
}

MacosCloudClipboardItemList::Pruning MacosCloudClipboardItemList::pruneExpired(base::Instant now) {
    const std::int64_t threshold = expiryThresholdMs(now);
    // An item created exactly at the threshold stays.
    const bool removed = removeWhere([&](std::size_t index) { return items_[index].createdAtMs < threshold; });
    // Sorting runs even when items were removed, since the list must be in order in either case.
    const Pruning reordered = sortEntries();
    return removed ? Pruning::changed : reordered;
}

void MacosCloudClipboardItemList::clear() {
    items_.clear();
    derived_.clear();
}

bool MacosCloudClipboardItemList::containsKnownUpload(const MacosCloudClipboardUpload& upload) const {
    const std::string signature = upload.signature();
    for (std::size_t index = 0; index < items_.size(); ++index) {
        const MacosCloudClipboardItem& item = items_[index];
        std::string candidate;
        if (item.kind == MacosCloudClipboardItem::Kind::text) {
            // Hashes the text's own bytes, as the upload's signature does, not the canonical form.
            candidate = MacosCloudClipboardUpload::textSignature(item.text);
        } else if (item.imageData) {
            // The memo is written from a const method through a mutable field. It sits in the
            // derived entry, so it moves with its item through sorting and removal.
            std::optional<std::string>& memo = derived_[index].imageSignature;
            if (!memo) memo = MacosCloudClipboardUpload::imageSignature(item.imageData->bytes());
            candidate = *memo;
        } else {
            continue;
        }
        if (MacosCloudClipboardUpload::signaturesMatch(signature, candidate)) return true;
    }
    return false;
}

std::int64_t MacosCloudClipboardItemList::expiryThresholdMs(base::Instant now) {
    const double seconds = static_cast<double>(now.microsecondsSinceEpoch()) / 1e6;
    // At 1,000 seconds the cut-off is 700,000 ms. At 200 seconds it would be -100,000, which the
    // next line raises to 1, so an item with a creation time of 0 or less counts as expired at any
    // time.
    const auto cutOff = static_cast<std::int64_t>((seconds - kLifetimeSeconds) * 1000.0);
    return std::max<std::int64_t>(cutOff, 1);
}

void MacosCloudClipboardItemList::sortInListOrder(std::vector<MacosCloudClipboardItem>& items) {
    // Uses the same comparison as sortEntries, so a list sorted here and passed to replace is
    // already in list order.
    std::stable_sort(items.begin(), items.end(), comesBefore);
}

bool MacosCloudClipboardItemList::operator==(const MacosCloudClipboardItemList& other) const {
    if (items_.size() != other.items_.size()) return false;
    for (std::size_t index = 0; index < items_.size(); ++index) {
        if (!equalEntries(items_[index], derived_[index], other.items_[index], other.derived_[index])) return false;
    }
    return true;
}

}  // namespace orvane::host
