// Feeds the contribution outbox its configuration, "lexicon.config.json",
// which the main application writes when the user agrees to contribute.
//
// Input: the configuration; the outbox of user 1 holds one entry of the
// recorded phrase, other users have none.
#include "fuzz/fuzz_harnesses.h"

#include "fuzz/contribution_recording.h"

namespace orvane::fuzz::contribution_config {

int fuzzOne(const std::uint8_t* data, std::size_t size) {
    (void)recordContribution(std::string_view(reinterpret_cast<const char*>(data), size),
                             R"([{"term":"北京","reading":"bei'jing","day":"2026-03-01","uses":1,"corrections":0,)"
                             R"("source":"constructed_phrase","selection_count":2}])");
    return 0;
}

}  // namespace orvane::fuzz::contribution_config
