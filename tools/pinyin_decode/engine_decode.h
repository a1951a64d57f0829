// The single call from the tools into the engine's decode.
#pragma once

#include <string>

#include "macos/DizadUzazar/engine/macos_pinyin_decoder.h"
#include "macos/DizadUzazar/engine/records/macos_pinyin_snapshot.h"
#include "macos/DizadUzazar/engine/worker/cancellation_probe.h"

namespace orvane::tools {

// Full pinyin as the input controller decodes it: no context, no filters.
// Runs on the engine queue, inside a worker job.
engine::MacOSPinyinSnapshot decodeWithEngine(const engine::MacOSPinyinDecoder& engine, const std::string& input,
                                             int limit, const engine::CancellationProbe& cancelled);

}  // namespace orvane::tools
