// Feeds the contribution outbox the outbox file it finds when a phrase is
// recorded, "lexicon.outbox.<user>.json": written here, but anyone owning the
// folder may change it.
//
// Input: the outbox of user 1; the configuration enables user 1.
//
// Checks: after a write the outbox is an array of at most 2000 objects of our
// source, none older than 29 days, and the recorded phrase's entry counts
// 1 to 20 uses.
#include "fuzz/fuzz_harnesses.h"

#include "fuzz/contribution_recording.h"

namespace orvane::fuzz::contribution_outbox {

int fuzzOne(const std::uint8_t* data, std::size_t size) {
    using Outcome = engine::ContributionOutbox::Outcome;
    const auto recording = recordContribution(R"({"user_id":1,"enabled":true,"configured_ms":0})",
                                              std::string_view(reinterpret_cast<const char*>(data), size));
    if (recording.outcome == Outcome::appended || recording.outcome == Outcome::usesRaised) {
        requireValidWrittenOutbox(recording.outboxOfUser1.value_or(""));
    }
    return 0;
}

}  // namespace orvane::fuzz::contribution_outbox
