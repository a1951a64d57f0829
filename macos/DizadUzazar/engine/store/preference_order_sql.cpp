// Building the learned-words ordering clause.
#include "macos/DizadUzazar/engine/store/preference_order_sql.h"

namespace orvane::engine {

std::string preferenceOrderSQL(std::span<const std::string> words, int firstBinding) {
    if (words.empty()) return {};
    std::string clause = "CASE word";
    for (std::size_t i = 0; i < words.size(); ++i) {
        clause += " WHEN ?" + std::to_string(firstBinding + static_cast<int>(i)) + " THEN " + std::to_string(i);
    }
    // For two words and a firstBinding of 3 the clause reads CASE word WHEN ?3 THEN 0 WHEN ?4 THEN
    // 1 ELSE 2 END, and its trailing comma lets the next sort term follow.
    clause += " ELSE " + std::to_string(words.size()) + " END,";
    return clause;
}

}  // namespace orvane::engine
