// A log sink that keeps every line, for tests that assert on logging.
#pragma once

#include "base/logger.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace orvane::testing {

class RecordingLogSink final : public base::LogSink {
public:
    struct Line {
        base::LogLevel level;
        std::string category;
        std::string message;
    };

    void write(const base::LogRecord& record) override;

    std::vector<Line> lines() const;
    // Every message, one per line, for "contains" checks.
    std::string allMessages() const;

private:
    mutable std::mutex mutex_;
    std::vector<Line> lines_;
};

// Records every log line while it lives.
class LogCapture {
public:
    LogCapture();

    std::vector<RecordingLogSink::Line> lines() const { return sink_->lines(); }
    std::string allMessages() const { return sink_->allMessages(); }

private:
    std::shared_ptr<RecordingLogSink> sink_;
    base::LogSinkRegistration registration_;
};

}  // namespace orvane::testing
