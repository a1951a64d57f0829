// The engine benchmarks' choice of resource folder.
#pragma once

#include <optional>
#include <string>

namespace orvane::engine {

// The folder named by "--resources=DIR", which is taken out of the command
// line (Google Benchmark refuses flags it does not know); without it,
// ORVANE_PINYIN_RESOURCE_DIR; nothing when neither names one.
std::optional<std::string> takeResourceFolder(int& argc, char** argv);

}  // namespace orvane::engine
