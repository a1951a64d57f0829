// The input-sources command line: list, current, policy, log, reset, register.
#pragma once

#include <ostream>
#include <span>
#include <string>

#include "platform/input_sources/file_input_sources.h"

namespace orvane::tools {

enum class InputSourcesExit : int {
    Success = 0,
    Failure = 1,  // no list, no current source, a refused change
    Usage = 2,    // bad command or value
};

// Runs one command (the arguments after the program name) on `sources`:
//   list                          one line per source: id, mode, then the set flags
//   current                       the current keyboard source's identifier
//   policy confirm|refuse|never   how the user answers the enable confirmation
//   policy delay SECONDS          confirms that long after the request
//   select-failures COUNT         the next COUNT selections fail
//   register BUNDLE               registers the sources a bundle declares
//   reset                         the system as it starts: layouts only, the first current
//   log                           "<seconds since 1970> <call>" per logged call
InputSourcesExit runInputSourcesCommand(std::span<const std::string> arguments,
                                        input_sources::FileInputSources& sources, std::ostream& out,
                                        std::ostream& err);

std::string inputSourcesUsage();

}  // namespace orvane::tools
