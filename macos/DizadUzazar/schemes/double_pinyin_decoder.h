// Double-pinyin key pairs to full-pinyin syllables, behind a seam: the
// layouts themselves come later.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "macos/DizadUzazar/schemes/pinyin_input_scheme.h"

namespace orvane::ime {

// One syllable decoded from a key pair (complete) or a lone key (not complete).
struct SyllableUnit {
    std::string syllable;     // full pinyin
    int rawEnd = 0;           // index in the raw characters just after its keys
    bool isComplete = false;

    friend bool operator==(const SyllableUnit&, const SyllableUnit&) = default;
};

// Thread use: any thread; implementations hold no mutable state.
class DoublePinyinDecoder {
public:
    virtual ~DoublePinyinDecoder() = default;

    // The segmentation of `raw` (separators allowed) into units; with
    // `singleAt`, the key at that raw index stands alone.
    virtual std::vector<SyllableUnit> parts(std::string_view raw, PinyinInputScheme scheme,
                                            std::optional<int> singleAt) const = 0;

    // The full-pinyin letters of `raw`.
    virtual std::string decode(std::string_view raw, PinyinInputScheme scheme) const = 0;
};

// Until the layouts exist: no units and no letters, so double-pinyin keys
// cover nothing and decode to nothing.
class NoDoublePinyinDecoder final : public DoublePinyinDecoder {
public:
    std::vector<SyllableUnit> parts(std::string_view, PinyinInputScheme, std::optional<int>) const override {
        return {};
    }
    std::string decode(std::string_view, PinyinInputScheme) const override { return {}; }
};

}  // namespace orvane::ime
