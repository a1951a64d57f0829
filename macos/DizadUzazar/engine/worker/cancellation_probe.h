// The question every long engine operation keeps asking: am I still wanted?
#pragma once

#include <functional>

namespace orvane::engine {

// Answers true once the job it belongs to has been cancelled. Cheap and
// callable from any thread, also from SQLite's progress callback.
using CancellationProbe = std::function<bool()>;

// For work that nothing cancels (preparation added straight to the queue).
inline bool neverCancelled() { return false; }

}  // namespace orvane::engine
