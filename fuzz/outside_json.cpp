// Feeds base::parseOutsideJson, the one reader of JSON text from outside the
// process, any text.
//
// Checks, against nlohmann's own reader as the reference (for texts under
// 64 KiB: its objects are quadratic to build, and a large text would time out
// on the reference, not on the reader): a text read here is read there as the
// same value (key order and repeated keys included); a text refused here for
// anything but its depth is refused there too. Always: a refusal points
// inside the text, and what is read writes out and reads back as itself.
#include "fuzz/fuzz_harnesses.h"

#include "base/outside_json.h"
#include "fuzz/fuzz_check.h"

#include <optional>

namespace orvane::fuzz::outside_json {

namespace {

constexpr std::size_t kLargestCompared = 64 * 1024;

}  // namespace

int fuzzOne(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::optional<base::Json> reference;
    if (size < kLargestCompared) reference = base::Json::parse(text, nullptr, /*allow_exceptions=*/false);
    base::Json value;
    try {
        value = base::parseOutsideJson(text);
    } catch (const base::OutsideJsonError& error) {
        requireThat(error.offset() <= size, "a refusal points past the text");
        const bool tooDeep = error.reason().find("nested deeper than") != std::string::npos;
        requireThat(tooDeep || !reference || reference->is_discarded(), "a text the reference reads is refused");
        return 0;
    }
    if (reference) {
        requireThat(!reference->is_discarded(), "a text the reference refuses is read");
        requireThat(value == *reference, "a text is read as another value than the reference reads");
    }
    requireThat(base::parseOutsideJson(base::compactJsonText(value)) == value, "a value written reads back as another");
    return 0;
}

}  // namespace orvane::fuzz::outside_json
