// Clamping and change signals of the in-app field's model.
#include "app/ui/state/text_editing_model.h"

#include <algorithm>

namespace orvane::app::ui {

TextEditingModel::TextEditingModel(QObject* parent) : QObject(parent) {}

void TextEditingModel::setText(const QString& text) {
    setValue(text, TextSelection::collapsed(static_cast<int>(text.size())));
}

void TextEditingModel::setValue(const QString& text, TextSelection selection, TextRange composing) {
    // Compared before text_ is overwritten in the next step; afterwards the old text is gone.
    const bool textChanges = text != text_;
    text_ = text;
    // clamped() measures against text_, so the new text must be stored first. Otherwise a caret at
    // the end of longer text would be cut to the old length.
    const TextSelection newSelection = clamped(selection);
    const TextRange newComposing = clamped(composing);
    // The comparison covers affinity and isDirectional too, so selectionChanged can fire with both
    // offsets unchanged.
    const bool selectionChanges = newSelection != selection_;
    const bool composingChanges = newComposing != composing_;
    selection_ = newSelection;
    composing_ = newComposing;
    // Listeners see the whole new value whichever signal they get first.
    if (textChanges) emit textChanged();
    if (selectionChanges) emit selectionChanged();
    if (composingChanges) emit composingChanged();
}

// Passing text_ to itself is harmless: it compares equal, so textChanged stays silent.
void TextEditingModel::setSelection(TextSelection selection) { setValue(text_, selection, composing_); }

void TextEditingModel::setComposing(TextRange composing) { setValue(text_, selection_, composing); }

void TextEditingModel::clear() { setValue({}, TextSelection::collapsed(0)); }

int TextEditingModel::clampedOffset(int offset) const {
    const int size = static_cast<int>(text_.size());
    // With "a" and one emoji the size is 3: offset 9 becomes 3, and offset 2, inside the pair,
    // becomes 1.
    offset = std::clamp(offset, 0, size);
    // An offset between the halves of a pair moves before the pair.
    if (offset > 0 && offset < size && text_.at(offset - 1).isHighSurrogate() && text_.at(offset).isLowSurrogate()) {
        --offset;
    }
    return offset;
}

TextSelection TextEditingModel::clamped(TextSelection selection) const {
    // One negative end is enough to drop the whole selection to -1/-1 with default affinity.
    if (selection.base < 0 || selection.extent < 0) return {};
    selection.base = clampedOffset(selection.base);
    selection.extent = clampedOffset(selection.extent);
    return selection;
}

TextRange TextEditingModel::clamped(TextRange range) const {
    // A reversed range counts as no composing text; its ends are not swapped.
    if (range.start < 0 || range.end < range.start) return {};
    return {clampedOffset(range.start), clampedOffset(range.end)};
}

}  // namespace orvane::app::ui
