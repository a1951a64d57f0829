// Where the engine writes its log lines.
#pragma once

#include <string_view>

namespace orvane::engine {

// The engine's one log category. Implementations must accept calls from any
// thread; lines never carry typed text beyond what preparation reports.
class EngineLog {
public:
    virtual ~EngineLog() = default;
    virtual void error(std::string_view line) = 0;
    virtual void info(std::string_view line) = 0;
};

// Writes to standard error, the stand-in for the system log.
class StandardErrorLog final : public EngineLog {
public:
    void error(std::string_view line) override;
    void info(std::string_view line) override;
};

}  // namespace orvane::engine
