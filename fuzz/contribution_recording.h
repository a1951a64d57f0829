// One contribution recorded against given configuration and outbox files,
// shared by the contribution_config and contribution_outbox harnesses.
#pragma once

#include "macos/DizadUzazar/engine/exchange/contribution_outbox.h"

#include <optional>
#include <string>
#include <string_view>

namespace orvane::fuzz {

// The phrase recorded (on day kRecordedDay) and its outbox reading.
inline constexpr std::string_view kRecordedPhrase = "北京";
inline constexpr std::string_view kRecordedReading = "bei'jing";
inline constexpr std::string_view kRecordedDay = "2026-03-01";

struct ContributionRecording {
    engine::ContributionOutbox::Outcome outcome;
    std::optional<std::string> outboxOfUser1;  // the file afterwards, when there is one
};

// Writes `config` as "lexicon.config.json" and `outboxOfUser1` as the outbox of
// user 1 into a fresh folder, records the phrase there at noon of its day,
// and reads the outbox back.
ContributionRecording recordContribution(std::string_view config, std::string_view outboxOfUser1);

// Throws FuzzCheckFailure unless `outbox`, written by a recording, is an array
// of at most 2000 objects of our source, none older than 29 days, and the
// recorded phrase's entry counts 1 to 20 uses.
void requireValidWrittenOutbox(std::string_view outbox);

}  // namespace orvane::fuzz
