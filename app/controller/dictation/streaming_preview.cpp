// The live transcript in the in-app input.
#include "app/controller/dictation/streaming_preview.h"

namespace orvane::app::controller {

// Keeps the input's original text and target selection as a fixed base, and builds every shown
// transcript from that base, never from the previous preview. The first transcript starts a
// preview if none is active; finishing ends it, with or without restoring the base. The preview
// data lives in the shared dictation state.
void StreamingPreview::begin() {
    VoiceTypingHomeState& s = context_.state;
    const std::optional<TextSelection>& target = s.dictation.recordingTargetSelection();
    s.dictation.previewBegins(s.inputController.text().toStdString(),
                              target ? *target : target_.normalizedTargetSelection(s.inputController.selection()));
}

void StreamingPreview::replace(const std::string& transcript) {
    VoiceTypingHomeState& s = context_.state;
    if (!s.dictation.streamingPreviewActive()) begin();
    const StreamingPreviewText& preview = *s.dictation.streamingPreview();
    const QString base = QString::fromStdString(preview.baseText);
    const TextSelection range = TargetInput::normalizedSelectionForText(preview.selection, base);
    s.dictation.previewShows(range, transcript);
    const QString shown = render(transcript, preview.deletedOffsets);
    // Positions are QString units: base "ab cd" with 3 to 5 selected and transcript "xyz" gives
    // "ab xyz", caret at 6.
    s.inputController.setValue(base.left(range.start()) + shown + base.mid(range.end()),
                               TextSelection::collapsed(range.start() + int(shown.size())));
}

void StreamingPreview::finish(PreviewEnd end) {
    VoiceTypingHomeState& s = context_.state;
    if (!s.dictation.streamingPreviewActive()) return;
    if (end == PreviewEnd::restoreBaseText) {
        const StreamingPreviewText& preview = *s.dictation.streamingPreview();
        const QString base = QString::fromStdString(preview.baseText);
        s.inputController.setValue(base, TargetInput::normalizedSelectionForText(preview.selection, base));
    }
    // Comes last because the restore above still reads the preview's base text and selection.
    s.dictation.previewEnds();
}

QString StreamingPreview::render(const std::string& transcript, const std::set<int>& deletedOffsets) {
    const QString text = QString::fromStdString(transcript);
    if (deletedOffsets.empty()) return text;
    QString kept;
    int codePoint = 0;
    for (qsizetype i = 0; i < text.size(); ++codePoint) {
        // Deleted offsets count code points, but QString holds UTF-16 units, so a surrogate pair
        // advances two units and one offset: "a😀b" without offset 1 gives "ab".
        const qsizetype width = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        if (!deletedOffsets.contains(codePoint)) kept += text.mid(i, width);
        i += width;
    }
    return kept;
}

}  // namespace orvane::app::controller
