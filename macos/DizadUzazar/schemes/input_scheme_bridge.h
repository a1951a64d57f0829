// Between the raw keys of a composition and the engine, per input scheme:
// their display form, how many keys a candidate covers, and the decode.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "macos/DizadUzazar/engine/decode/decode_state.h"
#include "macos/DizadUzazar/engine/records/macos_pinyin_snapshot.h"
#include "macos/DizadUzazar/engine/worker/cancellation_probe.h"
#include "macos/DizadUzazar/engine_seam/pinyin_engine.h"
#include "macos/DizadUzazar/schemes/double_pinyin_decoder.h"
#include "macos/DizadUzazar/schemes/pinyin_input_scheme.h"
#include "macos/DizadUzazar/schemes/raw_keys.h"

namespace orvane::ime {

// Raw keys are UTF-8; their characters are Unicode scalars. Separators are
// "'" and "′" (U+2032); display forms separate syllables with "′".
//
// Thread use: displayInput and rawPrefixLength from any thread (the main
// thread and the engine queue); decode on the engine queue only.
class InputSchemeBridge {
public:
    // The engine must outlive the bridge.
    explicit InputSchemeBridge(PinyinEngine& engine) : engine_(engine) {}

    // Full pinyin: the engine's display spelling (stray letters kept). Double
    // pinyin: each piece between separators cut into pairs, all joined by "′".
    std::string displayInput(PinyinInputScheme scheme, std::string_view raw) const;

    // The raw characters a candidate consuming `consumed` letters of the
    // engine's input covers, separators right after it included; 0 when
    // `consumed` ends inside a double-pinyin syllable.
    [[nodiscard]] int rawPrefixLength(PinyinInputScheme scheme, std::string_view raw, int consumed) const;

    // The candidates for `raw` after the chosen `context`, at most `limit`,
    // those `displayFilter` refuses left out. Full pinyin: the engine's
    // decode, unchanged. Double pinyin: the decoded syllables, only
    // candidates ending on a typed syllable boundary; for an odd key count up
    // to three other pairings (a lone key moved to the front of an earlier
    // pair) are decoded too, each taken only when its whole-input score beats
    // the best so far by 2.5; then learned choices first, duplicates and all
    // but two sentences removed.
    engine::MacOSPinyinSnapshot decode(PinyinInputScheme scheme, std::string_view raw, std::string_view context,
                                       int limit, const engine::CandidateFilter& displayFilter,
                                       const engine::CancellationProbe& cancelled) const;

    // A segmentation of the keys other than the plain one, with the summed
    // weights of its syllables.
    struct Alternative {
        std::vector<SyllableUnit> units;
        std::int64_t weight = 0;
    };

private:
    engine::MacOSPinyinSnapshot decodeDoublePinyin(PinyinInputScheme scheme, std::string_view raw,
                                                   std::string_view context, int limit,
                                                   const engine::CandidateFilter& displayFilter,
                                                   const engine::CancellationProbe& cancelled) const;
    // The other pairings worth a decode, the most likely first.
    std::vector<Alternative> otherPairings(PinyinInputScheme scheme, std::string_view raw,
                                           const std::vector<RawCharacter>& rawChars,
                                           const std::vector<SyllableUnit>& units) const;

    PinyinEngine& engine_;
};

}  // namespace orvane::ime
