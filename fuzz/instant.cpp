// Feeds base::Instant its ISO-8601 text (every stored and received time), and
// writes instants from raw microsecond counts, as records build them from
// numbers they read.
//
// Input: a mode byte, then
//   even: the text parseIso8601 reads; an instant it gives is written and
//         must read back to itself (a text read is one the reader can hold);
//   odd:  8 bytes (little-endian) of microseconds since 1970, written with
//         toIso8601, and read back to itself when its year lies in 0000-9999
//         (the years the text form holds).
#include "fuzz/fuzz_harnesses.h"

#include "base/instant.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_input.h"

#include <chrono>
#include <string>

namespace orvane::fuzz::instant {
namespace {

using base::Instant;

// 0000-01-01T00:00:00Z and 10000-01-01T00:00:00Z: the years the text form holds.
constexpr std::int64_t kFirstWritable = -62'167'219'200'000'000;
constexpr std::int64_t kPastLastWritable = 253'402'300'800'000'000;

bool isWritable(Instant instant) {
    const std::int64_t micros = instant.microsecondsSinceEpoch();
    return micros >= kFirstWritable && micros < kPastLastWritable;
}

void requireRoundTrip(Instant instant) {
    const auto reread = Instant::parseIso8601(instant.toIso8601());
    requireThat(reread.has_value(), "a written instant does not read back");
    requireThat(*reread == instant, "a written instant reads back as another");
}

Instant instantFromBytes(std::string_view bytes) {
    std::uint64_t bits = 0;
    for (std::size_t i = 0; i < bytes.size() && i < 8; ++i) {
        bits |= static_cast<std::uint64_t>(static_cast<unsigned char>(bytes[i])) << (8 * i);
    }
    return Instant::fromMicrosecondsSinceEpoch(static_cast<std::int64_t>(bits));
}

}  // namespace

int fuzzOne(const std::uint8_t* data, std::size_t size) {
    FuzzInput input(data, size);
    if (input.takeByte() % 2 == 0) {
        if (const auto parsed = Instant::parseIso8601(input.rest())) requireRoundTrip(*parsed);
    } else {
        // Written whatever its year: writing must cope with the whole range.
        const Instant instant = instantFromBytes(input.rest());
        (void)instant.toIso8601();
        if (isWritable(instant)) requireRoundTrip(instant);
    }
    return 0;
}

}  // namespace orvane::fuzz::instant
