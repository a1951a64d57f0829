// The SQL ordering clause that ranks the user's learned words first.
#pragma once

#include <span>
#include <string>

namespace orvane::engine {

// "CASE word WHEN ?b THEN 0 ... ELSE n END," for the n words, with host
// parameters numbered from `firstBinding`; empty for no words. Only parameter
// numbers enter the text: the caller binds the words, in order.
std::string preferenceOrderSQL(std::span<const std::string> words, int firstBinding);

}  // namespace orvane::engine
