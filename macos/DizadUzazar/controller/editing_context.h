// Snapshots of the client's text around the caret, for the smart period and
// the numbered-list continuation.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "macos/DizadUzazar/controller/smart_editing_probe.h"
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

// Reads and checks of the client's text around the caret. It never edits and
// never reports: whatever the client answers that does not prove the state
// asked about gives no context or no match.
//
// Thread use: main thread only.
class EditingContextReader {
public:
    // Text a client gave for a range, and the document range it covers.
    struct ClientText {
        imk::Range range;
        std::u16string text;
    };

    // The probe must outlive the reader.
    explicit EditingContextReader(SmartEditingProbe& probe) : probe_(probe) {}

    // The client's plain text for `range` when its answer is consistent (it
    // may cover another range than asked), else its attributed text when
    // that has exactly the length asked.
    std::optional<ClientText> clientText(imk::TextInputClient& client, imk::Range range) const;

    // Up to `beforeLimit` units before and `afterLimit` after an empty
    // selection, with no marked text; none otherwise.
    std::optional<EditingContext> editingContext(const std::shared_ptr<imk::TextInputClient>& client,
                                                 std::int64_t beforeLimit, std::int64_t afterLimit) const;

    // Whether the same client now shows `saved` with `insertion` typed at its
    // caret, and the caret right after it.
    bool matches(const EditingContext& saved, const std::shared_ptr<imk::TextInputClient>& client,
                 std::u16string_view insertion) const;

private:
    bool hasNativeListAt(imk::TextInputClient& client, std::int64_t position) const;

    SmartEditingProbe& probe_;
};

}  // namespace orvane::ime
