// The tools' one road into the engine's decode.
#include "tools/pinyin_decode/engine_decode.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace orvane::tools {
namespace {

std::string lettersOf(const std::string& input) {
    std::string letters;
    for (const char c : input) {
        if (static_cast<unsigned char>(c) < 0x80 && std::isalpha(static_cast<unsigned char>(c))) {
            letters.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
        }
    }
    return letters;
}

}  // namespace

// Until the decode pipeline is in the engine, the whole-input words of the
// exact lookup stand in for its answer, in lookup order, so that the tools run
// end to end on the real resources. Only this function changes when it lands.
engine::MacOSPinyinSnapshot decodeWithEngine(const engine::MacOSPinyinDecoder& engine, const std::string& input,
                                             int limit, const engine::CancellationProbe& cancelled) {
    engine::MacOSPinyinSnapshot snapshot;
    snapshot.input = input;
    snapshot.lexiconVersion = engine.version();
    const std::string letters = lettersOf(input);
    if (letters.empty() || limit < 1) return snapshot;
    for (const auto& entry : engine.entries(letters, engine::LookupMode::exact, 0, cancelled)) {
        if (static_cast<int>(snapshot.candidates.size()) == limit) break;
        engine::MacOSPinyinCandidate candidate;
        candidate.text = entry.text;
        candidate.reading = entry.syllables;
        candidate.consumed = static_cast<int>(letters.size());
        candidate.kind = engine::MacOSPinyinCandidate::Kind::exact;
        candidate.weight = entry.weight;
        candidate.score = std::log1p(static_cast<double>(std::max<std::int64_t>(entry.weight, 0)));
        snapshot.candidates.push_back(std::move(candidate));
    }
    return snapshot;
}

}  // namespace orvane::tools
