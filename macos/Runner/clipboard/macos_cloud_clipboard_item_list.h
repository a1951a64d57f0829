// The host's short list of recent cloud-clipboard items: newest first, at
// most 30 after a merge, nothing older than 300 seconds after a pruning.
#pragma once

#include "base/instant.h"
#include "macos/Runner/clipboard/macos_cloud_clipboard_item.h"
#include "macos/Runner/clipboard/macos_cloud_clipboard_upload.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace orvane::host {

// List order: the larger createdAtMs first, then the larger id; a stable
// sort, so items equal in both keep their relative order. The list is in
// list order after every merge and pruning.
//
// Invariant: derived_[i] holds the canonical forms of items_[i]'s strings,
// so comparing lists (once a second, by the coordinator's pruning)
// normalises nothing, and once made, the signature of its image bytes.
//
// Thread use: the main thread only.
class MacosCloudClipboardItemList {
public:
    static constexpr std::size_t kMaxItems = 30;
    static constexpr std::int64_t kLifetimeSeconds = 300;

    enum class Pruning { unchanged, changed };

    const std::vector<MacosCloudClipboardItem>& items() const { return items_; }

    // A full fetch: the fetched items as they are (the fetch sorts them).
    void replace(std::vector<MacosCloudClipboardItem> fetched);
    // An incremental fetch: each fetched item replaces the listed items with
    // its id (above 0) or of its kind with the same content, then the list is
    // sorted and cut to kMaxItems.
    void merge(std::vector<MacosCloudClipboardItem> fetched);
    // Drops items created more than kLifetimeSeconds before `now`, sorts, and
    // answers whether the list differs (by item equality and order) from
    // before. Publishing is the caller's.
    Pruning pruneExpired(base::Instant now);
    void clear();

    // Whether a listed text, or a listed image with data, has content whose
    // signature matches the upload's. Image items without data are passed
    // over. A listed image is decoded and signed the first time it is asked
    // about; its signature is kept with it, since its bytes never change.
    bool containsKnownUpload(const MacosCloudClipboardUpload& upload) const;

    // Items created before this many milliseconds since 1970 are expired at `now`.
    static std::int64_t expiryThresholdMs(base::Instant now);
    static void sortInListOrder(std::vector<MacosCloudClipboardItem>& items);

    bool operator==(const MacosCloudClipboardItemList& other) const;

private:
    struct CanonicalStrings {
        std::string text;
        std::string mimeType;
        std::string platform;
        bool operator==(const CanonicalStrings&) const = default;
    };
    // What the list works out from an item once.
    struct Derived {
        CanonicalStrings strings;
        mutable std::optional<std::string> imageSignature;  // made on first use
    };

    static Derived derivedFrom(const MacosCloudClipboardItem& item);
    static bool equalEntries(const MacosCloudClipboardItem& first, const Derived& firstDerived,
                             const MacosCloudClipboardItem& second, const Derived& secondDerived);
    bool replacedBy(std::size_t index, const MacosCloudClipboardItem& fetched, const Derived& derived) const;
    // Sorts both vectors together; answers whether any item changed place
    // for an unequal one.
    Pruning sortEntries();
    template <typename Predicate>
    bool removeWhere(const Predicate& shouldRemove);

    std::vector<MacosCloudClipboardItem> items_;
    std::vector<Derived> derived_;
};

}  // namespace orvane::host
