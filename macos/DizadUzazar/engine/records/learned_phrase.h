// A phrase the engine learned from the user's consecutive choices.
#pragma once

#include <string>
#include <vector>

namespace orvane::engine {

struct LearnedPhrase {
    std::string text;
    std::vector<std::string> reading;
    int count = 0;
};

}  // namespace orvane::engine
