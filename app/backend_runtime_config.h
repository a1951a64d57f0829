// The service's runtime configuration and the recording transport it selects.
#pragma once

#include <string>

#include "base/json_reader.h"

namespace orvane::app {

// How a recording reaches the service: live over a WebSocket or as one upload.
enum class DictationTransport { streaming, upload };

// JSON (read only):
//   "asr_input_mode"      text form of the value, trimmed and lower-cased
//   "asr_stream_enabled"  exactly true
struct BackendRuntimeConfig {
    std::string asrInputMode;
    bool asrStreamEnabled = false;

    static BackendRuntimeConfig fromJson(const base::Json& json);

    bool shouldUseStreaming() const;
    DictationTransport transport() const;

    bool operator==(const BackendRuntimeConfig&) const = default;
};

}  // namespace orvane::app
