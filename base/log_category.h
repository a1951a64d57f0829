// A named log category per module, as the entry point for its log lines.
//
//   namespace { constexpr base::LogCategory kLog("clipboard"); }
//   kLog.info("sync started");
//   kLog.warning() << "upload failed: status=" << status;
#pragma once

#include "base/logger.h"

#include <sstream>
#include <string_view>

namespace orvane::base {

class LogCategory;

// Collects one line with << and writes it when destroyed; formats nothing when
// its level is disabled.
class [[nodiscard]] LogLine {
public:
    LogLine(const LogCategory& category, LogLevel level);
    LogLine(const LogLine&) = delete;
    LogLine& operator=(const LogLine&) = delete;
    ~LogLine();

    template <typename T>
    LogLine& operator<<(const T& value) {
        if (enabled_) stream_ << value;
        return *this;
    }

private:
    const LogCategory& category_;
    LogLevel level_;
    bool enabled_;
    std::ostringstream stream_;
};

// Thread use: any thread.
class LogCategory {
public:
    constexpr explicit LogCategory(std::string_view name) : name_(name) {}

    std::string_view name() const { return name_; }

    void log(LogLevel level, std::string_view message) const { Logger::instance().write(level, name_, message); }
    void debug(std::string_view message) const { log(LogLevel::Debug, message); }
    void info(std::string_view message) const { log(LogLevel::Info, message); }
    void warning(std::string_view message) const { log(LogLevel::Warning, message); }
    void error(std::string_view message) const { log(LogLevel::Error, message); }

    LogLine debug() const { return LogLine(*this, LogLevel::Debug); }
    LogLine info() const { return LogLine(*this, LogLevel::Info); }
    LogLine warning() const { return LogLine(*this, LogLevel::Warning); }
    LogLine error() const { return LogLine(*this, LogLevel::Error); }

private:
    std::string_view name_;
};

}  // namespace orvane::base
