// Tables of the real sizes for the nine-key engine until the library's own
// syllable, prefix and initials tables exist: the library's character table as
// it is, with the other three derived from it (see the .cpp). For property
// checks and benchmarks; answers on them are not the product's answers.
#pragma once

#include <memory>

#include "tests/app/keyboard/owned_pinyin_tables.h"

namespace orvane::testing {

// Built once per call; keep the result for as long as an engine reads it.
std::unique_ptr<OwnedPinyinTables> makeStandInPinyinTables();

}  // namespace orvane::testing
