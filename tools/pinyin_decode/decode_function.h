// The one question the decode command and the accuracy harness ask of an engine.
#pragma once

#include <functional>
#include <string>

#include "macos/DizadUzazar/engine/records/macos_pinyin_snapshot.h"

namespace orvane::tools {

// Decodes `input` (pinyin as typed) into at most `limit` ranked candidates.
// The programs hand in the real engine behind its worker; tests hand in a
// table of snapshots.
using DecodeFunction = std::function<engine::MacOSPinyinSnapshot(const std::string& input, int limit)>;

}  // namespace orvane::tools
