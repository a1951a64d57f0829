// The JSON forms of the selection history and the learned phrases.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "macos/DizadUzazar/engine/learning/learning_state.h"

namespace orvane::engine {

// Format (both values are UTF-8 JSON, compact, no white space):
//
//   selection history: {"<input>": [<event>, ...], ...}, events oldest first
//     <event> = {"text": string, "reading": [string, ...], "consumed": integer,
//                "rawConsumed": integer}
//     "text" is required; the other three are left out when absent (null
//     reads as absent).
//
//   learned phrases: {"<reading key>": [<phrase>, ...], ...}
//     <phrase> = {"text": string, "reading": [string, ...], "count": integer}
//     all three required.
//
// Members other than these are ignored when reading. A document that breaks
// any rule (wrong type, missing required member, a number that is not an
// integer in the int range) does not decode at all: the caller then starts
// from an empty map rather than from a part of it. Encoding fails (none) only
// for text that is not valid UTF-8.
std::optional<std::string> encodeSelectionHistory(const SelectionHistory& history);
std::optional<SelectionHistory> decodeSelectionHistory(std::string_view json);

std::optional<std::string> encodeLearnedPhrases(const LearnedPhrases& phrases);
std::optional<LearnedPhrases> decodeLearnedPhrases(std::string_view json);

}  // namespace orvane::engine
