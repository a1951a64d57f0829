// Reading inputs, decoding them and printing candidates and timings.
#include "tools/pinyin_decode/decode_command.h"

#include <string>

#include "tools/pinyin_decode/candidate_lines.h"
#include "tools/pinyin_decode/latency_table.h"

namespace orvane::tools {
namespace {

// Feeds input lines to a decode function and prints the candidates of each. In keystroke mode a
// line goes through typedPrefixes and decodeAsTyped, which times every prefix into one
// LatencyTable shared by all lines; otherwise the line is decoded once, untimed.
bool isContinuationByte(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

// The last prefix is the whole line, so the snapshot kept from the final round is the line's own
// answer. An empty line has no prefixes: `decode` is not called and a default snapshot comes back.
engine::MacOSPinyinSnapshot decodeAsTyped(const std::string& input, const DecodeFunction& decode,
                                          const base::Clock& clock, int limit, LatencyTable& latencies) {
    engine::MacOSPinyinSnapshot last;
    const auto prefixes = typedPrefixes(input);
    for (std::size_t i = 0; i < prefixes.size(); ++i) {
        const base::SteadyTime start = clock.steadyNow();
        last = decode(prefixes[i], limit);
        latencies.add(static_cast<int>(i + 1), clock.steadyNow() - start);
    }
    return last;
}

}  // namespace

std::vector<std::string> typedPrefixes(std::string_view text) {
    std::vector<std::string> prefixes;
    for (std::size_t end = 1; end <= text.size(); ++end) {
        // Skips an end that would split a character. For "nü" (bytes 6E C3 BC) end 1 gives "n",
        // end 2 is skipped because BC continues the character, and end 3 gives the whole text.
        if (end < text.size() && isContinuationByte(text[end])) continue;
        prefixes.emplace_back(text.substr(0, end));
    }
    return prefixes;
}

void runDecodeCommand(std::istream& in, std::ostream& out, std::ostream& err, const DecodeFunction& decode,
                      const base::Clock& clock, const DecodeCommandOptions& options) {
    LatencyTable latencies;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const engine::MacOSPinyinSnapshot snapshot =
            options.mode == DecodeMode::keystrokes ? decodeAsTyped(line, decode, clock, options.top, latencies)
                                                   : decode(line, options.top);
        writeCandidateLines(out, line, snapshot, options.top);
        // Lets a reader on a pipe see each answer before sending the next line.
        out.flush();
    }
    if (options.mode == DecodeMode::keystrokes) latencies.write(err);
}

}  // namespace orvane::tools
