// Merging, expiring and ordering the recent items.
#include "macos/Runner/clipboard/macos_cloud_clipboard_item_list.h"

#include "macos/Runner/clipboard/clipboard_text.h"

#include <algorithm>
#include <numeric>

namespace orvane::host {
namespace {

bool comesBefore(const MacosCloudClipboardItem& first, const MacosCloudClipboardItem& second) {
    if (first.createdAtMs != second.createdAtMs) return first.createdAtMs > second.createdAtMs;
    return first.id > second.id;
}

}  // namespace

MacosCloudClipboardItemList::CanonicalStrings MacosCloudClipboardItemList::canonicalStringsOf(
    const MacosCloudClipboardItem& item) {
    return CanonicalStrings{.text = canonicalForm(item.text),
                            .mimeType = canonicalForm(item.mimeType),
                            .platform = canonicalForm(item.platform)};
}

bool MacosCloudClipboardItemList::equalEntries(const MacosCloudClipboardItem& first,
                                               const CanonicalStrings& firstKeys,
                                               const MacosCloudClipboardItem& second,
                                               const CanonicalStrings& secondKeys) {
    return first.id == second.id && first.kind == second.kind && first.contentSize == second.contentSize &&
           first.createdAtMs == second.createdAtMs && firstKeys == secondKeys && first.imageData == second.imageData;
}

bool MacosCloudClipboardItemList::replacedBy(std::size_t index, const MacosCloudClipboardItem& fetched,
                                             const CanonicalStrings& keys) const {
    const MacosCloudClipboardItem& listed = items_[index];
    if (fetched.id > 0 && listed.id == fetched.id) return true;
    if (listed.kind != fetched.kind) return false;
    if (fetched.kind == MacosCloudClipboardItem::Kind::text) return keys_[index].text == keys.text;
    return listed.imageData == fetched.imageData;
}

template <typename Predicate>
bool MacosCloudClipboardItemList::removeWhere(const Predicate& shouldRemove) {
    std::size_t kept = 0;
    for (std::size_t index = 0; index < items_.size(); ++index) {
        if (shouldRemove(index)) continue;
        if (kept != index) {
            items_[kept] = std::move(items_[index]);
            keys_[kept] = std::move(keys_[index]);
        }
        ++kept;
    }
    const bool removed = kept != items_.size();
    items_.resize(kept);
    keys_.resize(kept);
    return removed;
}

MacosCloudClipboardItemList::Pruning MacosCloudClipboardItemList::sortEntries() {
    std::vector<std::size_t> order(items_.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [this](std::size_t first, std::size_t second) { return comesBefore(items_[first], items_[second]); });
    Pruning outcome = Pruning::unchanged;
    for (std::size_t position = 0; position < order.size(); ++position) {
        const std::size_t from = order[position];
        if (from != position && !equalEntries(items_[from], keys_[from], items_[position], keys_[position])) {
            outcome = Pruning::changed;
        }
    }
    if (std::is_sorted(order.begin(), order.end())) return outcome;
    std::vector<MacosCloudClipboardItem> sortedItems;
    std::vector<CanonicalStrings> sortedKeys;
    sortedItems.reserve(order.size());
    sortedKeys.reserve(order.size());
    for (const std::size_t from : order) {
        sortedItems.push_back(std::move(items_[from]));
        sortedKeys.push_back(std::move(keys_[from]));
    }
    items_ = std::move(sortedItems);
    keys_ = std::move(sortedKeys);
    return outcome;
}

void MacosCloudClipboardItemList::replace(std::vector<MacosCloudClipboardItem> fetched) {
    keys_.clear();
    keys_.reserve(fetched.size());
    for (const MacosCloudClipboardItem& item : fetched) keys_.push_back(canonicalStringsOf(item));
    items_ = std::move(fetched);
}

void MacosCloudClipboardItemList::merge(std::vector<MacosCloudClipboardItem> fetched) {
    for (MacosCloudClipboardItem& item : fetched) {
        CanonicalStrings keys = canonicalStringsOf(item);
        removeWhere([&](std::size_t index) { return replacedBy(index, item, keys); });
        items_.push_back(std::move(item));
        keys_.push_back(std::move(keys));
    }
    sortEntries();
    if (items_.size() > kMaxItems) {
        items_.resize(kMaxItems);
        keys_.resize(kMaxItems);
    }
}

MacosCloudClipboardItemList::Pruning MacosCloudClipboardItemList::pruneExpired(base::Instant now) {
    const std::int64_t threshold = expiryThresholdMs(now);
    const bool removed = removeWhere([&](std::size_t index) { return items_[index].createdAtMs < threshold; });
    const Pruning reordered = sortEntries();
    return removed ? Pruning::changed : reordered;
}

void MacosCloudClipboardItemList::clear() {
    items_.clear();
    keys_.clear();
}

bool MacosCloudClipboardItemList::containsKnownUpload(const MacosCloudClipboardUpload& upload) const {
    const std::string signature = upload.signature();
    for (const MacosCloudClipboardItem& item : items_) {
        std::string candidate;
        if (item.kind == MacosCloudClipboardItem::Kind::text) {
            candidate = MacosCloudClipboardUpload::textSignature(item.text);
        } else if (item.imageData) {
            candidate = MacosCloudClipboardUpload::imageSignature(*item.imageData);
        } else {
            continue;
        }
        if (MacosCloudClipboardUpload::signaturesMatch(signature, candidate)) return true;
    }
    return false;
}

std::int64_t MacosCloudClipboardItemList::expiryThresholdMs(base::Instant now) {
    const double seconds = static_cast<double>(now.microsecondsSinceEpoch()) / 1e6;
    const auto cutOff = static_cast<std::int64_t>((seconds - kLifetimeSeconds) * 1000.0);
    return std::max<std::int64_t>(cutOff, 1);
}

void MacosCloudClipboardItemList::sortInListOrder(std::vector<MacosCloudClipboardItem>& items) {
    std::stable_sort(items.begin(), items.end(), comesBefore);
}

bool MacosCloudClipboardItemList::operator==(const MacosCloudClipboardItemList& other) const {
    if (items_.size() != other.items_.size()) return false;
    for (std::size_t index = 0; index < items_.size(); ++index) {
        if (!equalEntries(items_[index], keys_[index], other.items_[index], other.keys_[index])) return false;
    }
    return true;
}

}  // namespace orvane::host
