// The in-app input as a dictation target: which selection a dictation goes
// to, the listeners that remember it, a fresh voice session, the voice
// prompt line and asking for the input's focus.
#pragma once

#include "app/controller/controller_context.h"

#include <QObject>
#include <QString>

#include <memory>
#include <optional>
#include <string>

namespace orvane::app::controller {

enum class PromptKind { plain, error };
enum class TakeFocus { no, yes };

// Thread use: the main thread.
class TargetInput {
public:
    explicit TargetInput(ControllerContext& context) : context_(context) {}

    // The listeners on the input's text, selection and focus; stopping drops them.
    void startListening();
    void stopListening() { listening_.reset(); }

    // Collapsed at the end of the text when missing or negative; otherwise
    // both ends clamped into the current text of the input.
    TextSelection normalizedTargetSelection(std::optional<TextSelection> selection) const;
    static TextSelection normalizedSelectionForText(std::optional<TextSelection> selection, const QString& text);
    void rememberTargetInputSelection();
    void clearTargetInputFocusMemory();
    // Whether the coming dictation goes into the in-app input, and where.
    void rememberRecordingInputTarget();
    // An empty input and voice state for a new tool or role session.
    void startFreshVoiceInputSession();

    // Replaces the range (the given selection, else the input's own; a
    // negative end counts as the end of the text) with the text, the caret
    // right after it.
    void insertIntoTargetInput(const std::string& text, TakeFocus focus = TakeFocus::yes,
                               std::optional<TextSelection> selection = std::nullopt);

    // After the next frame, while mounted, the input takes the focus.
    void requestTargetInputFocus();
    void setVoicePrompt(std::string text, PromptKind kind = PromptKind::plain);

private:
    void handleTargetInputControllerChanged();
    void handleTargetInputFocusChanged();

    ControllerContext& context_;
    std::unique_ptr<QObject> listening_;  // the connections' context
};

}  // namespace orvane::app::controller
