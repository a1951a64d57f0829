// RecordingLogSink and LogCapture.
#include "tests/support/recording_log_sink.h"

namespace orvane::testing {

void RecordingLogSink::write(const base::LogRecord& record) {
    const std::lock_guard lock(mutex_);
    // Category and message are copied into strings, so a line stays valid after the record is
    // gone.
    lines_.push_back(Line{record.level, std::string(record.category), std::string(record.message)});
}

std::vector<RecordingLogSink::Line> RecordingLogSink::lines() const {
    const std::lock_guard lock(mutex_);
    // The copy is made before the lock is released, so a caller can walk it while other threads go
    // on logging.
    return lines_;
}

std::string RecordingLogSink::allMessages() const {
    const std::lock_guard lock(mutex_);
    std::string all;
    for (const Line& line : lines_) all.append(line.message).append("\n");
    return all;
}

LogCapture::LogCapture()
    : sink_(std::make_shared<RecordingLogSink>()), registration_(base::Logger::instance().addSink(sink_)) {}

}  // namespace orvane::testing
