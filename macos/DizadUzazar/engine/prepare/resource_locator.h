// Where the engine finds its shipped resources and keeps its caches.
#pragma once

#include <filesystem>
#include <optional>

#include "macos/DizadUzazar/engine/prepare/environment.h"

namespace orvane::engine {

// "ORVANE_PINYIN_RESOURCE_DIR" when set (a relative path is taken from the
// current folder); otherwise the program's bundle resources: "Resources/"
// beside the executable's folder (Contents/MacOS/<program> → Contents/Resources).
std::filesystem::path resourceDirectory(const Environment& environment);

// $HOME/Library/Caches; none when HOME is unset or empty.
std::optional<std::filesystem::path> userCachesDirectory(const Environment& environment);

}  // namespace orvane::engine
