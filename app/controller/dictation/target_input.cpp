// Target memory of the in-app input, the fresh voice session and the prompt line.
#include "app/controller/dictation/target_input.h"

#include <algorithm>

namespace orvane::app::controller {

// Follows the in-app input's text, selection and focus, so that a dictation knows where its words
// belong even after focus has moved away. Signals feed the remembered selection while the input
// has focus; a recording start then turns the live or remembered selection into its target.
// Selections are fitted to the current text before they are stored or used as that target, because
// the text may have changed since.
void TargetInput::startListening() {
    // Replacing the receiver destroys the earlier one and with it its connections, so a second
    // call doesn't make the handlers run twice.
    listening_ = std::make_unique<QObject>();
    VoiceTypingHomeState& s = context_.state;
    QObject::connect(&s.inputController, &ui::TextEditingModel::textChanged, listening_.get(),
                     [this] { handleTargetInputControllerChanged(); });
    QObject::connect(&s.inputController, &ui::TextEditingModel::selectionChanged, listening_.get(),
                     [this] { handleTargetInputControllerChanged(); });
    QObject::connect(&s.inputFocusNode, &ui::FocusHandle::focusChanged, listening_.get(),
                     [this] { handleTargetInputFocusChanged(); });
}

// The view state reads the input's text (whether it holds any while idle).
void TargetInput::handleTargetInputControllerChanged() {
    // Changes made while the input lacks focus leave the remembered selection alone.
    if (context_.state.inputFocusNode.hasFocus()) rememberTargetInputSelection();
    context_.markDirty();
}

void TargetInput::handleTargetInputFocusChanged() {
    // Losing focus keeps the memory, which is what a later recording start falls back on.
    if (!context_.state.inputFocusNode.hasFocus()) return;
    if (context_.state.dictation.externalTargetMode())
        context_.update([](VoiceTypingHomeState& s) { s.dictation.aimAtInAppInput(); });
    rememberTargetInputSelection();
}

TextSelection TargetInput::normalizedTargetSelection(std::optional<TextSelection> selection) const {
    return normalizedSelectionForText(selection, context_.state.inputController.text());
}

TextSelection TargetInput::normalizedSelectionForText(std::optional<TextSelection> selection, const QString& text) {
    const int length = static_cast<int>(text.size());
    // A missing or negative selection means the end of the text. Otherwise both ends are clamped
    // separately, which keeps a backward selection's direction: in 5 units, 9 to 3 becomes 5 to 3.
    if (!selection || selection->base < 0 || selection->extent < 0) return TextSelection::collapsed(length);
    TextSelection normalized = *selection;
    normalized.base = std::clamp(selection->base, 0, length);
    normalized.extent = std::clamp(selection->extent, 0, length);
    return normalized;
}

void TargetInput::rememberTargetInputSelection() {
    VoiceTypingHomeState& s = context_.state;
    s.hasRememberedTargetSelection = true;
    s.rememberedTargetSelection = normalizedTargetSelection(s.inputController.selection());
}

void TargetInput::clearTargetInputFocusMemory() {
    context_.state.hasRememberedTargetSelection = false;
    context_.state.rememberedTargetSelection.reset();
}

void TargetInput::rememberRecordingInputTarget() {
    VoiceTypingHomeState& s = context_.state;
    // The live selection wins over the remembered one; with neither, the recording has no in-app
    // target.
    const bool focused = s.inputFocusNode.hasFocus();
    if (focused) rememberTargetInputSelection();
    if (focused)
        s.dictation.targetInAppSelection(normalizedTargetSelection(s.inputController.selection()));
    else if (s.hasRememberedTargetSelection)
        s.dictation.targetInAppSelection(normalizedTargetSelection(s.rememberedTargetSelection));
    else
        s.dictation.forgetRecordingTarget();
}

void TargetInput::startFreshVoiceInputSession() {
    VoiceTypingHomeState& s = context_.state;
    s.inputController.clear();
    s.rawTextController.clear();
    s.outputTextController.clear();
    // Follows the clearing of the input, whose change signals can store a selection again while it
    // has focus.
    clearTargetInputFocusMemory();
    s.dictation.forgetRecordingTarget();
    context_.update([](VoiceTypingHomeState& state) {
        state.voiceResultText.clear();
        state.voicePrompt.clear();
        state.lastRecordedVoiceInputText.clear();
        state.voicePromptIsError = false;
    });
}

void TargetInput::insertIntoTargetInput(const std::string& text, TakeFocus focus,
                                        std::optional<TextSelection> selection) {
    ui::TextEditingModel& input = context_.state.inputController;
    const QString old = input.text();
    const TextSelection range = selection.value_or(input.selection());
    const auto clampedEnd = [length = int(old.size())](int offset) {
        return offset < 0 ? length : std::min(offset, length);
    };
    // Orders the ends so a backward selection works too: "hello" with 4 to 1 selected and "X"
    // inserted gives "hXo", caret at 2. With both ends negative, the text is appended.
    const int start = std::min(clampedEnd(range.base), clampedEnd(range.extent));
    const int end = std::max(clampedEnd(range.base), clampedEnd(range.extent));
    const QString inserted = QString::fromStdString(text);
    const QString updated = old.left(start) + inserted + old.mid(end);
    input.setValue(updated, TextSelection::collapsed(start + int(inserted.size())));
    if (focus == TakeFocus::yes) context_.state.inputFocusNode.requestFocus();
    context_.markDirty();
}

void TargetInput::requestTargetInputFocus() {
    context_.views.afterNextFrame([this, watch = context_.watch()] {
        // The controller may be gone by the time the frame has passed, so the watch is tested
        // before its state is used.
        if (watch) context_.state.inputFocusNode.requestFocus();
    });
}

void TargetInput::setVoicePrompt(std::string text, PromptKind kind) {
    // Text and error mark change in one update, so views don't see a new prompt with the old mark.
    context_.update([&](VoiceTypingHomeState& s) {
        s.voicePrompt = std::move(text);
        s.voicePromptIsError = kind == PromptKind::error;
    });
}

}  // namespace orvane::app::controller
