// The flags the ranking half decides by, once the filters have run.
#pragma once

#include "macos/DizadUzazar/engine/decode/decode_state.h"

namespace orvane::engine {

DecodeState::RankingFlags rankingFlags(const DecodeState& state);

}  // namespace orvane::engine
