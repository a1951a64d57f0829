// The system's text input sources: register, list, enable, disable, select, current.
#pragma once

#include <filesystem>
#include <optional>
#include <vector>

#include "platform/input_sources/input_source.h"

namespace orvane::input_sources {

// A source is named to enable and select by its source identifier.
// Threads: main thread only.
class InputSources {
public:
    virtual ~InputSources() = default;

    // All installed sources, the disabled ones too, in the system's order;
    // nothing when the system gives no list at all.
    virtual std::optional<std::vector<InputSource>> list() = 0;
    virtual Status enable(const InputSource& source) = 0;
    virtual Status disable(const InputSource& source) = 0;
    virtual Status select(const InputSource& source) = 0;
    // The current keyboard input source, if any.
    virtual std::optional<InputSource> currentKeyboardSource() = 0;
    // Makes the sources a bundle's Contents/Info.plist declares known to the
    // system; 0, or non-zero when the bundle cannot be read.
    virtual Status registerBundle(const std::filesystem::path& bundle) = 0;
};

}  // namespace orvane::input_sources
