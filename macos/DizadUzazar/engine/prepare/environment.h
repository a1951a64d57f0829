// The process environment as the engine reads it.
#pragma once

#include <optional>
#include <string>

namespace orvane::engine {

// Tests hand in a fixed map instead of mutating the process environment.
class Environment {
public:
    virtual ~Environment() = default;
    virtual std::optional<std::string> value(const std::string& name) const = 0;
};

class ProcessEnvironment final : public Environment {
public:
    std::optional<std::string> value(const std::string& name) const override;
};

}  // namespace orvane::engine
