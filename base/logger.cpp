// Logger: the process-wide line router.
#include "base/logger.h"

#include "base/redaction.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace orvane::base {
namespace {

// Constant-initialised, so logging works even before main() and from any
// static initialiser.
constinit Logger processLogger;

}  // namespace

std::string_view logLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug: return "debug";
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    // Reached only when `level` holds a value outside the four enumerators, such as one cast from
    // an integer.
    return "unknown";
}

void StderrLogSink::write(const LogRecord& record) {
    std::string line = "orvane.";
    line.append(record.category).append(" ").append(logLevelName(record.level)).append(": ");
    line.append(record.message).append("\n");
    std::fwrite(line.data(), 1, line.size(), stderr);
}

// Emptying `other` leaves its destructor nothing to remove, so the sink stays registered until the
// new owner ends.
LogSinkRegistration::LogSinkRegistration(LogSinkRegistration&& other) noexcept
    : sink_(std::exchange(other.sink_, nullptr)) {}

LogSinkRegistration& LogSinkRegistration::operator=(LogSinkRegistration&& other) noexcept {
    if (this != &other) {
        // The sink held so far is unregistered first; overwriting the pointer alone would leave it
        // in the logger with no registration to remove it.
        if (sink_ != nullptr) Logger::instance().removeSink(sink_);
        sink_ = std::exchange(other.sink_, nullptr);
    }
    return *this;
}

LogSinkRegistration::~LogSinkRegistration() {
    if (sink_ != nullptr) Logger::instance().removeSink(sink_);
}

Logger& Logger::instance() { return processLogger; }

LogSinkRegistration Logger::addSink(std::shared_ptr<LogSink> sink) {
    // Taken before the move below empties `sink`. The registration keeps this address only as a
    // key for removal; ownership stays with `sinks_`.
    LogSink* raw = sink.get();
    const std::lock_guard lock(mutex_);
    sinks_.push_back(std::move(sink));
    return LogSinkRegistration(raw);
}

// Waits for a write in progress, since that holds the same mutex, so the sink gets no further line
// once this returns.
void Logger::removeSink(LogSink* sink) {
    const std::lock_guard lock(mutex_);
    std::erase_if(sinks_, [sink](const std::shared_ptr<LogSink>& entry) { return entry.get() == sink; });
}

void Logger::setStderrOutput(StderrOutput output) {
    const std::lock_guard lock(mutex_);
    stderrOutput_ = output;
}

void Logger::write(LogLevel level, std::string_view category, std::string_view message) {
    if (!isEnabled(level)) return;
    const std::string redacted = redactSecrets(message);
    // The record only views `category` and `redacted`, so a sink that keeps a line past its
    // write() must copy the text.
    const LogRecord record{level, category, redacted};
    // Locked only after redaction, so threads wait for each other's output but not for each
    // other's redaction.
    const std::lock_guard lock(mutex_);
    if (stderrOutput_ == StderrOutput::On) StderrLogSink().write(record);
    for (const std::shared_ptr<LogSink>& sink : sinks_) sink->write(record);
}

}  // namespace orvane::base
