// The check the harnesses of stored records share: what a record writes, it
// reads back as itself.
#pragma once

#include "base/json_reader.h"
#include "fuzz/fuzz_check.h"

#include <algorithm>
#include <cstddef>
#include <string>

namespace orvane::fuzz {

// Reads `json` with `read` (its documented errors escape to the caller),
// writes the record's JSON text as the store does, reads that text and
// writes it again: reading must succeed and both texts must agree.
template <typename Read>
void requireStoredRoundTrip(const base::Json& json, Read read) {
    const std::string written = base::compactJsonText(read(json).toJson());
    const base::Json reread = base::Json::parse(written, nullptr, /*allow_exceptions=*/false);
    requireThat(reread.is_object(), "a written record is not a JSON object");
    std::string rewritten;
    try {
        rewritten = base::compactJsonText(read(reread).toJson());
    } catch (const base::JsonTypeError&) {
        requireThat(false, "a written record is refused when read back");
    } catch (const base::JsonRangeError&) {
        requireThat(false, "a written record is out of range when read back");
    }
    if (rewritten != written) {
        // Where they part, with a little before it.
        const auto differ = std::mismatch(written.begin(), written.end(), rewritten.begin(), rewritten.end());
        const std::size_t from = std::max<std::ptrdiff_t>(differ.first - written.begin() - 40, 0);
        throw FuzzCheckFailure("a written record reads back as another: ..." + written.substr(from, 120) +
                               " became ..." + rewritten.substr(from, 120));
    }
}

}  // namespace orvane::fuzz
