// One remembered choice of the user, kept per normalised input.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace orvane::engine {

struct SelectionEvent {
    std::string text;
    std::optional<std::vector<std::string>> reading;
    std::optional<int> consumed;
    std::optional<int> rawConsumed;
};

}  // namespace orvane::engine
