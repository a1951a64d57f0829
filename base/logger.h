// The process-wide logger: levels, sinks, and the redaction every line passes
// through before any sink sees it.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace orvane::base {

enum class LogLevel {
    Debug,    // details for a developer; off unless asked for
    Info,     // normal milestones
    Warning,  // something failed and a fallback was used
    Error,    // something failed and the user or data is affected
};

// "debug", "info", "warning", "error".
std::string_view logLevelName(LogLevel level);

// One line as a sink receives it; `message` is already redacted.
struct LogRecord {
    LogLevel level;
    std::string_view category;
    std::string_view message;
};

// Where lines go. The logger calls write() under its lock, so one line at a
// time, from whichever thread logged; a sink must not log itself.
class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void write(const LogRecord& record) = 0;
};

// "orvane.<category> <level>: <message>" on standard error; the logger's
// default sink (the unified log of our programs).
class StderrLogSink final : public LogSink {
public:
    void write(const LogRecord& record) override;
};

// Sinks beyond the default one are added for as long as this registration
// lives (a test's recording sink, the input method's diagnostics file).
class [[nodiscard]] LogSinkRegistration {
public:
    LogSinkRegistration() = default;
    LogSinkRegistration(LogSinkRegistration&& other) noexcept;
    LogSinkRegistration& operator=(LogSinkRegistration&& other) noexcept;
    LogSinkRegistration(const LogSinkRegistration&) = delete;
    LogSinkRegistration& operator=(const LogSinkRegistration&) = delete;
    ~LogSinkRegistration();

private:
    friend class Logger;
    explicit LogSinkRegistration(LogSink* sink) : sink_(sink) {}
    LogSink* sink_ = nullptr;
};

// The one process-wide logger (the only global mutable state in base, besides
// the detached-task exception hook of base/qt/detach.h): every module logs
// through its LogCategory into it.
//
// Thread use: every member may be called from any thread.
class Logger {
public:
    static Logger& instance();

    // Lines below `level` are dropped before formatting (default Info).
    void setMinimumLevel(LogLevel level) { minimumLevel_.store(level); }
    bool isEnabled(LogLevel level) const { return level >= minimumLevel_.load(); }

    // The default standard-error sink stays; added sinks receive every line too.
    LogSinkRegistration addSink(std::shared_ptr<LogSink> sink);

    // Stops the default standard-error sink (a program that routes its lines
    // elsewhere); StderrOutput::On brings it back.
    enum class StderrOutput { On, Off };
    void setStderrOutput(StderrOutput output);

    // Redacts `message` with redactSecrets and hands it to every sink.
    void write(LogLevel level, std::string_view category, std::string_view message);

    constexpr Logger() = default;
    Logger(const Logger&) = delete;
    Logger& operator=(const Logger&) = delete;

private:
    friend class LogSinkRegistration;
    void removeSink(LogSink* sink);

    std::atomic<LogLevel> minimumLevel_{LogLevel::Info};
    std::mutex mutex_;
    std::vector<std::shared_ptr<LogSink>> sinks_;  // guarded by mutex_
    StderrOutput stderrOutput_ = StderrOutput::On;  // guarded by mutex_
};

}  // namespace orvane::base
