// The live transcript in the in-app input.
#include "app/controller/streaming_preview.h"

namespace orvane::app::controller {

// Writes a changing transcript into the in-app input in place of the selected text. begin() saves
// the field's text and selection, each replace() rebuilds the whole field from that saved base,
// and finish() ends the preview, either putting the base text back or leaving what is shown. All
// of it lives in the shared home state, so the saved base has to stay unchanged from begin() to
// finish().
void StreamingPreview::begin() {
    VoiceTypingHomeState& s = context_.state;
    s.streamingPreviewBaseText = s.inputController.text().toStdString();
    // A selection captured for the recording wins over the one the field has now.
    s.streamingPreviewSelection = s.recordingTargetSelection
                                      ? *s.recordingTargetSelection
                                      : target_.normalizedTargetSelection(s.inputController.selection());
    s.streamingPreviewText.clear();
    s.streamingPreviewDeletedOffsets.clear();
    s.streamingPreviewActive = true;
}

void StreamingPreview::replace(const std::string& transcript) {
    VoiceTypingHomeState& s = context_.state;
    if (!s.streamingPreviewActive) begin();
    const QString base = QString::fromStdString(s.streamingPreviewBaseText);
    // The range is fitted to the saved base, not to the field's present text, which already holds
    // the previous transcript. With base "ab cd", range 3 to 5 and transcript "xyz", the field
    // becomes "ab xyz" with the caret at 6.
    const TextSelection range = TargetInput::normalizedSelectionForText(s.streamingPreviewSelection, base);
    s.streamingPreviewSelection = range;
    s.streamingPreviewText = transcript;
    const QString shown = render(transcript, s.streamingPreviewDeletedOffsets);
    s.inputController.setValue(base.left(range.start()) + shown + base.mid(range.end()),
                               TextSelection::collapsed(range.start() + int(shown.size())));
}

void StreamingPreview::finish(PreviewEnd end) {
    VoiceTypingHomeState& s = context_.state;
    if (!s.streamingPreviewActive) return;
    if (end == PreviewEnd::restoreBaseText) {
        const QString base = QString::fromStdString(s.streamingPreviewBaseText);
        s.inputController.setValue(base, TargetInput::normalizedSelectionForText(s.streamingPreviewSelection, base));
    }
    s.streamingPreviewActive = false;
    s.streamingPreviewBaseText.clear();
    s.streamingPreviewText.clear();
    s.streamingPreviewSelection.reset();
    s.streamingPreviewDeletedOffsets.clear();
}

QString StreamingPreview::render(const std::string& transcript, const std::set<int>& deletedOffsets) {
    const QString text = QString::fromStdString(transcript);
    if (deletedOffsets.empty()) return text;
    QString kept;
    int codePoint = 0;
    // Deleted offsets count code points, while QString indexes UTF-16 units, so a surrogate pair
    // moves i by two but codePoint by one. For "a", an emoji and "b" with offset 1 deleted, the
    // result is "ab".
    for (qsizetype i = 0; i < text.size(); ++codePoint) {
        const qsizetype width = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        if (!deletedOffsets.contains(codePoint)) kept += text.mid(i, width);
        i += width;
    }
    return kept;
}

}  // namespace orvane::app::controller
