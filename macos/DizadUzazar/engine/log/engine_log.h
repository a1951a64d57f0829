// Where the engine writes its log lines.
#pragma once

#include <string_view>

namespace orvane::engine {

// The engine's log, injected so tests can read the exact lines. Implementations
// must accept calls from any thread.
class EngineLog {
public:
    virtual ~EngineLog() = default;
    virtual void error(std::string_view line) = 0;
    virtual void info(std::string_view line) = 0;
};

// The process-wide logger under the category "pinyin" (our system log).
class SystemEngineLog final : public EngineLog {
public:
    void error(std::string_view line) override;
    void info(std::string_view line) override;
};

}  // namespace orvane::engine
