// Between the raw keys of a composition and the engine, per input scheme:
// their display form, how many keys a candidate covers, and the decode.
#pragma once

#include <string>
#include <string_view>

#include "macos/DizadUzazar/engine/decode/decode_state.h"
#include "macos/DizadUzazar/engine/records/macos_pinyin_snapshot.h"
#include "macos/DizadUzazar/engine/worker/cancellation_probe.h"
#include "macos/DizadUzazar/engine_seam/pinyin_engine.h"
#include "macos/DizadUzazar/schemes/double_pinyin_decoder.h"
#include "macos/DizadUzazar/schemes/pinyin_input_scheme.h"

namespace orvane::ime {

// Raw keys are UTF-8; their characters are Unicode scalars. Separators are
// "'" and "′" (U+2032); display forms separate syllables with "′".
//
// Thread use: displayInput and rawPrefixLength from any thread (the main
// thread and the engine queue); decode on the engine queue only.
class InputSchemeBridge {
public:
    // Both must outlive the bridge.
    InputSchemeBridge(PinyinEngine& engine, const DoublePinyinDecoder& doublePinyin)
        : engine_(engine), doublePinyin_(doublePinyin) {}

    // Full pinyin: the engine's display spelling (stray letters kept). Double
    // pinyin: each piece between separators cut into pairs, all joined by "′".
    std::string displayInput(PinyinInputScheme scheme, std::string_view raw) const;

    // The raw characters a candidate consuming `consumed` letters of the
    // engine's input covers, separators right after it included; 0 when
    // `consumed` ends inside a double-pinyin syllable.
    [[nodiscard]] int rawPrefixLength(PinyinInputScheme scheme, std::string_view raw, int consumed) const;

    // The candidates for `raw` after the chosen `context`, at most `limit`,
    // those `displayFilter` refuses left out. Full pinyin: the engine's
    // decode, unchanged. Double pinyin is not decoded yet: no candidates.
    engine::MacOSPinyinSnapshot decode(PinyinInputScheme scheme, std::string_view raw, std::string_view context,
                                       int limit, const engine::CandidateFilter& displayFilter,
                                       const engine::CancellationProbe& cancelled) const;

private:
    PinyinEngine& engine_;
    const DoublePinyinDecoder& doublePinyin_;
};

}  // namespace orvane::ime
