// The body of pinyin-decode, apart from the engine it decodes with.
#pragma once

#include <istream>
#include <ostream>

#include "base/clock.h"
#include "tools/pinyin_decode/decode_command_options.h"
#include "tools/pinyin_decode/decode_function.h"

namespace orvane::tools {

// Reads inputs one per line from `in` (a trailing carriage return is dropped),
// decodes each with `decode` asking for options.top candidates and writes its
// candidate lines to `out`. In keystroke mode every prefix of a line, one
// character longer each time, is decoded in turn as a user types it; each
// decode is timed with `clock` and the table of times per prefix length goes
// to `err` once the input ends. The printed candidates are the whole line's.
void runDecodeCommand(std::istream& in, std::ostream& out, std::ostream& err, const DecodeFunction& decode,
                      const base::Clock& clock, const DecodeCommandOptions& options);

// The prefixes of `text` that end on a UTF-8 character boundary, shortest first;
// the last is `text` itself. Empty for empty text.
std::vector<std::string> typedPrefixes(std::string_view text);

}  // namespace orvane::tools
