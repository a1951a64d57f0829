// The nine-key pinyin engine: the readings a keypad digit string can stand for,
// and the Chinese candidates for it, over the built-in pinyin tables.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/keyboard/t9_pinyin_tables.h"

namespace orvane::app {

class T9PinyinIndex;

// A constant value: every answer is a pure function of the arguments and the
// tables. The index over the tables is built on the first call of either
// operation and shared by every copy of the engine (copies are cheap). Every
// order the index fixes is deliberate: keys in the order they first arose,
// stable sorts (labels of equal score and length keep their table position),
// and the first label is the best reading.
//
// Thread use: the library's event loop only (the index is built lazily
// without a lock).
class T9PinyinEngine {
public:
    // `tables` must outlive every copy of the engine.
    explicit T9PinyinEngine(T9PinyinTables tables);
    ~T9PinyinEngine();
    T9PinyinEngine(const T9PinyinEngine&);
    T9PinyinEngine& operator=(const T9PinyinEngine&);

    // The readings of `digits` (UTF-8; everything but 2-9 and "'" is ignored,
    // "'" separates syllables), best first, at most `limit`, no repeats.
    std::vector<std::string> labelsFor(std::string_view digits, int limit = 18) const;

    // At most 12 candidates for `digits`: those of `chosenLabel` first when it
    // is one of the readings (else of the first reading), then of the others.
    std::vector<std::string> candidatesFor(std::string_view digits, std::string_view chosenLabel) const;

private:
    struct Shared;
    const T9PinyinIndex& index() const;
    void addCandidatesForLabel(std::vector<std::string>& output, std::string_view label) const;

    std::shared_ptr<Shared> shared_;
};

}  // namespace orvane::app
