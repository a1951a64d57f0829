// Feeds the learning codec the stored selection history and learned phrases
// (JSON values of the learning suite's preference domain).
//
// Input: a mode byte (even: selection history, odd: learned phrases), then
// the JSON text.
//
// Checks: what decodes encodes (its texts come from valid JSON, so as UTF-8),
// and the encoding decodes to the same value.
#include "fuzz/fuzz_harnesses.h"

#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_input.h"
#include "macos/DizadUzazar/engine/learning/learning_codec.h"

namespace orvane::fuzz::learning_codec {
namespace {

template <typename Decode, typename Encode>
void decodeAndReencode(std::string_view json, Decode decode, Encode encode) {
    const auto decoded = decode(json);
    if (!decoded) return;
    const std::optional<std::string> written = encode(*decoded);
    requireThat(written.has_value(), "a decoded value does not encode");
    const auto reread = decode(*written);
    requireThat(reread.has_value(), "an encoded value does not decode");
    requireThat(*reread == *decoded, "an encoded value decodes to another");
}

}  // namespace

int fuzzOne(const std::uint8_t* data, std::size_t size) {
    FuzzInput input(data, size);
    if (input.takeByte() % 2 == 0) {
        decodeAndReencode(input.rest(), engine::decodeSelectionHistory, engine::encodeSelectionHistory);
    } else {
        decodeAndReencode(input.rest(), engine::decodeLearnedPhrases, engine::encodeLearnedPhrases);
    }
    return 0;
}

}  // namespace orvane::fuzz::learning_codec
