// The list an editor sheet's answer leaves, for the phrases and the
// dictionary terms alike.
#pragma once

#include "base/unicode_text.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvane::app::controller {

// `added` first, then the items of `earlier` in their order, less those whose
// trimmed text (`textOf`) is the added item's or the edited one's: an edit
// replaces its item, and an item added again moves to the front.
template <typename Item, typename TextOf>
std::vector<Item> listAfterEdit(const std::vector<Item>& earlier, const Item& added, const std::optional<Item>& edited,
                                TextOf textOf) {
    const std::string newText = base::trimmedCopy(std::invoke(textOf, added));
    const std::string oldText = edited ? base::trimmedCopy(std::invoke(textOf, *edited)) : std::string();
    std::vector<Item> list{added};
    for (const Item& item : earlier) {
        const std::string_view text = base::trimWhitespace(std::invoke(textOf, item));
        if (text != newText && text != oldText) list.push_back(item);
    }
    return list;
}

}  // namespace orvane::app::controller
