// The engine's log category in the process-wide logger.
#include "macos/DizadUzazar/engine/log/engine_log.h"

#include "base/log_category.h"

namespace orvane::engine {
namespace {

constexpr base::LogCategory kLog("pinyin");

}  // namespace

void SystemEngineLog::error(std::string_view line) { kLog.error(line); }
void SystemEngineLog::info(std::string_view line) { kLog.info(line); }

}  // namespace orvane::engine
