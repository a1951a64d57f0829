// Reading the service's runtime configuration.
#include "app/backend_runtime_config.h"

#include "base/unicode_text.h"

namespace orvane::app {

// Reads the service's runtime switches and derives the recording transport from them. The mode is
// normalised while reading, so " Stream " passes the exact comparison later. Any other mode, or a
// flag that is not exactly true, selects the upload.
BackendRuntimeConfig BackendRuntimeConfig::fromJson(const base::Json& json) {
    BackendRuntimeConfig config;
    config.asrInputMode = base::asciiLowercase(base::trimWhitespace(base::textFormAt(json, "asr_input_mode")));
    config.asrStreamEnabled = base::exactlyTrue(json, "asr_stream_enabled");
    return config;
}

bool BackendRuntimeConfig::shouldUseStreaming() const { return asrInputMode == "stream" && asrStreamEnabled; }

DictationTransport BackendRuntimeConfig::transport() const {
    return shouldUseStreaming() ? DictationTransport::streaming : DictationTransport::upload;
}

}  // namespace orvane::app
