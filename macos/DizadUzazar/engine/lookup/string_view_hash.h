// A string hash that also takes views, so a map keyed by strings is searched
// without building a string for the key.
#pragma once

#include <functional>
#include <string_view>

namespace orvane::engine {

struct StringViewHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
};

}  // namespace orvane::engine
