// Capturing, editing and deleting the user's voice shortcuts through the
// host's capture, with the previews the host sends meanwhile.
//
// A capture runs from captureShortcut() until the host answers its capture
// call (committed, cancelled or refused). Confirm takes the candidate before
// it asks the host to commit, so the capture's own answer, which can arrive
// right after the commit, changes nothing it saves.
#pragma once

#include "app/controller/controller_context.h"
#include "app/controller/setup/setup_guide.h"
#include "platform/channels/macos_shortcuts_channel.h"

#include <QCoro/QCoroTask>

#include <optional>
#include <string>

namespace orvane::app::controller {

// Thread use: the main thread.
class VoiceShortcutCapture {
public:
    // The capture key of a shortcut that is not stored yet.
    static constexpr std::string_view kNewShortcutKey = "__new_macos_shortcut__";

    VoiceShortcutCapture(ControllerContext& context, SetupGuide& setup) : context_(context), setup_(setup) {}

    QCoro::Task<> addShortcut() { return captureShortcut(std::nullopt); }
    QCoro::Task<> editShortcut(std::string id) { return captureShortcut(std::move(id)); }
    QCoro::Task<> captureShortcut(std::optional<std::string> editingId);
    QCoro::Task<> confirmCapture();
    QCoro::Task<> cancelCapture();
    QCoro::Task<> deleteShortcut(std::string id);

    // "shortcutCaptureChanged": the host's label, and the combination as the
    // candidate unless another stored shortcut has it. Throws
    // MacosVoiceShortcutConfig::FormatError, changing nothing, for a map that
    // holds no valid shortcut.
    void previewCapture(const channels::Value& arguments);

    // The first stored shortcut with `id`.
    std::optional<MacosVoiceShortcutConfig> configForId(const std::string& id) const;

private:
    // The id a captured combination takes: the edited shortcut's, or a new one.
    std::string candidateIdFor(const std::string& captureKey) const;
    // Another stored shortcut (any, for a new one) is the same combination.
    bool isDuplicate(const MacosVoiceShortcutConfig& candidate, const std::string& captureKey) const;
    void acceptCaptureAnswer(const channels::Decoded<channels::macos_shortcuts::CaptureAnswer>& answer,
                             const std::string& captureKey);
    void refuseCaptureAnswer(const channels::macos_shortcuts::CaptureAnswer& answer);
    void failCapture(const std::string& error);
    void clearCapture();

    ControllerContext& context_;
    SetupGuide& setup_;
};

}  // namespace orvane::app::controller
