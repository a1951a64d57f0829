// LogLine: deferred formatting of one log line.
#include "base/log_category.h"

namespace orvane::base {

LogLine::LogLine(const LogCategory& category, LogLevel level)
    : category_(category), level_(level), enabled_(Logger::instance().isEnabled(level)) {}

LogLine::~LogLine() {
    if (enabled_) category_.log(level_, stream_.str());
}

}  // namespace orvane::base
