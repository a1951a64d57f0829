// A plain text editor as the input method's text-input client: marked text
// underlined, caret rectangles from the editor in y-up screen points.
#pragma once

#include <QPlainTextEdit>

#include "platform/input_method_kit/text_input_client.h"

namespace orvane::tools {

// Positions are UTF-16 units, as QString counts them. Main thread only; the
// editor must outlive the client.
class EditorTextClient final : public imk::TextInputClient {
public:
    explicit EditorTextClient(QPlainTextEdit& editor) : editor_(editor) {}

    void setMarkedText(const imk::MarkedText& text, imk::Range selectionRange, imk::Range replacementRange) override;
    void insertText(std::u16string_view text, imk::Range replacementRange) override;
    imk::Range markedRange() override;
    imk::Range selectedRange() override;
    std::int64_t length() override;
    imk::PlainTextRead stringFromRange(imk::Range range) override;
    std::optional<imk::AttributedSubstring> attributedSubstringFromRange(imk::Range range) override;
    std::optional<std::string> bundleIdentifier() override { return std::string("com.plaxon.ime-demo"); }
    imk::CharacterAttributes attributesForCharacterIndex(std::int64_t index) override;
    bool supportsProperty(imk::ClientProperty /*property*/) override { return false; }

private:
    imk::Range target(imk::Range replacementRange) const;
    imk::Range clamped(imk::Range range) const;
    void replace(imk::Range range, std::u16string_view text);
    void underlineMarkedText();

    QPlainTextEdit& editor_;
    imk::Range marked_{imk::kNotFound, 0};
};

}  // namespace orvane::tools
