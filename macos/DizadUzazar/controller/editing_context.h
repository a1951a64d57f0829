// Snapshots of the client's text around the caret, for the smart period and
// the numbered-list continuation.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/input_method_kit/text_input_client.h"

namespace orvane::ime {

// The client's text around an empty selection; offsets in UTF-16 units.
// start <= caret, and `before` holds exactly caret - start units.
struct EditingContext {
    std::weak_ptr<imk::TextInputClient> client;  // compared by identity, not kept alive
    std::int64_t start = 0;
    std::int64_t caret = 0;
    std::optional<std::int64_t> length;  // none when the client's answer was unusable
    std::u16string before;
    std::u16string after;
    bool hasNativeList = false;
};

// One observed Return waiting to be numbered.
struct NumberedReturn {
    EditingContext context;
    std::int64_t lineLength = 0;
    std::u16string nextPrefix;
    bool isEmpty = false;
};

// Reads and checks of the client's text. This form reads nothing: no context
// is ever proven, so the smart period and the numbering never act.
//
// Thread use: main thread only.
class EditingContextReader {
public:
    std::optional<EditingContext> editingContext(imk::TextInputClient& /*client*/, std::int64_t /*beforeLimit*/,
                                                 std::int64_t /*afterLimit*/) const {
        return std::nullopt;
    }
    // Whether the client now shows `saved` with `insertion` typed at its caret.
    bool matches(const EditingContext& /*saved*/, imk::TextInputClient& /*client*/,
                 std::u16string_view /*insertion*/) const {
        return false;
    }
};

}  // namespace orvane::ime
