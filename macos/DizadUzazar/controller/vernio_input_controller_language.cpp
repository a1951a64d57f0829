// Chinese and English: the lone Shift tap seen by the flags-changed events and
// by a 20 ms poll of the hardware state (sharing one pair of flags, so a tap
// toggles once), the switch itself, and the Chinese punctuation.
#include <array>
#include <string>
#include <utility>

#include "base/unicode_text.h"
#include "macos/DizadUzazar/app/input_method_context.h"
#include "macos/DizadUzazar/controller/command_modifiers.h"
#include "macos/DizadUzazar/controller/vernio_input_controller.h"

namespace orvane::ime {
namespace {

using events::Modifier;
using events::ModifierFlags;

// Turns a Shift press and release with nothing in between into a switch of input language, and
// maps typed punctuation to Chinese marks. handleModifierChange and pollHardwareShift follow the
// same press through hardwareShiftWasPressed_ and consumedShiftPress_; whichever sees the release
// first clears the former, so the other finds no press left to finish. Both end in
// toggleInputLanguage, which settles the composition before it flips isEnglishMode_. That mode,
// together with the stored preference, decides whether chinesePunctuation replaces a character.
constexpr std::uint16_t kLeftShiftKey = 56;
constexpr std::uint16_t kRightShiftKey = 60;
// A tap shorter than this can fall between two samples; then only the flags-changed event reports
// it.
constexpr base::Microseconds kShiftPollInterval = std::chrono::milliseconds(20);

// Both views point at string literals, so an entry owns nothing and the table can be constexpr.
struct PunctuationMark {
    std::u16string_view typed;
    std::string_view mark;
};

// The marks that do not alternate; the quotes do.
constexpr std::array<PunctuationMark, 13> kChineseMarks = {{
    {u",", "，"}, {u".", "。"}, {u"?", "？"}, {u"!", "！"}, {u":", "："}, {u";", "；"}, {u"\\", "、"},
    {u"(", "（"}, {u")", "）"}, {u"[", "【"}, {u"]", "】"}, {u"<", "《"}, {u">", "》"},
}};

}  // namespace

imk::KeyHandling VernioInputController::handleModifierChange(const imk::KeyEvent& event, const imk::Sender& sender) {
    ActiveControllerSlot& active = context_.activeController();
    // Claims only when no controller is active and this one owns no session; if no client is found
    // nothing is claimed, and the check below passes the event on.
    if (active.get() == nullptr && !hasOwnedInputSession_) {
        // A session that began with a Shift press: take its client now.
        TextClient client;
        if (sender.isPresent()) {
            client = sender.textInputClient();
        } else {
            client = activeOrSessionClient();
        }
        if (client != nullptr) {
            activeTextClient_ = client;
            activeClientBundleIdentifier_ = clientBundleIdentifier(imk::Sender::client(client));
            claimInputSession();
        }
    }
    if (!active.holds(*this)) return imk::KeyHandling::passedOn;
    syncInputSchemeIfIdle();

    const ModifierFlags flags = event.modifierFlags;
    const bool shiftKey = event.keyCode == kLeftShiftKey || event.keyCode == kRightShiftKey;
    const ModifierFlags previous = lastModifiers_;
    // Stored before the early returns below, so that the next event is compared with this one even
    // when this one is passed on.
    lastModifiers_ = flags.limitedToKnown();
    // Shift down, Command down, Command up, Shift up must not toggle: the mark stays set after the
    // command key is released.
    if (hasCommandModifier(flags) && hardwareShiftWasPressed_) consumedShiftPress_ = true;
    // Comparing flags also catches a Shift change reported under another key code; the trace calls
    // that case inferred.
    const bool shiftChanged = flags.contains(Modifier::shift) != previous.contains(Modifier::shift);
    if (!shiftChanged && !shiftKey) return imk::KeyHandling::passedOn;

    // This is the state of Shift as a whole, not of one key. With both Shift keys down, releasing
    // one still reads as pressed, and only the second release can toggle.
    const bool pressed = flags.contains(Modifier::shift);
    context_.diagnostics().record([&] {
        return "shift-changed key=" + std::to_string(event.keyCode) +
               " inferred=" + diagnosticFlag(shiftChanged && !shiftKey) + " pressed=" + diagnosticFlag(pressed) +
               " buffer=" + std::to_string(base::countUtf16Units(buffer_)) +
               " english=" + diagnosticFlag(isEnglishMode_);
    });
    if (pressed) {
        if (hasCommandModifier(flags) || !inputPreferences_.shiftTogglesLanguage) return imk::KeyHandling::passedOn;
        // If the poll saw this press first, the flag is already set and a mark it made in
        // consumedShiftPress_ is kept.
        if (!hardwareShiftWasPressed_) consumedShiftPress_ = false;  // a new press starts free
        hardwareShiftWasPressed_ = true;
        return imk::KeyHandling::consumed;
    }
    // No press is open: the poll already finished it, or it was never taken as a tap.
    if (!hardwareShiftWasPressed_) return imk::KeyHandling::passedOn;
    hardwareShiftWasPressed_ = false;
    // The preference is asked again at the release, since it may have been turned off while Shift
    // was down.
    const bool used = consumedShiftPress_ || !inputPreferences_.shiftTogglesLanguage;
    consumedShiftPress_ = false;
    if (!used && !hasCommandModifier(flags)) toggleInputLanguage(sender);
    return imk::KeyHandling::consumed;
}

void VernioInputController::ensureShiftPolling() {
    // Can be called repeatedly: a running timer is left alone, and its shared flags are not reset
    // in the middle of a press.
    if (!acceptsInput_ || !context_.activeController().holds(*this) || shiftPollingTimer_.isActive()) return;
    // A Shift already held when the poll starts is no new press.
    hardwareShiftWasPressed_ = context_.systemInput().hardwareModifiers().contains(Modifier::shift);
    // The callback holds a plain this, so the lifetime watch is tested before any member is
    // touched.
    shiftPollingTimer_ = context_.scheduler().scheduleRepeating(kShiftPollInterval, [this, alive = lifetime_.watch()] {
        if (alive) pollHardwareShift();
    });
}

void VernioInputController::pollHardwareShift() {
    const std::optional<std::string> frontmost = context_.workspace().frontmostApplicationBundleIdentifier();
    if (!acceptsInput_ || !context_.activeController().holds(*this) || !frontmost ||
        *frontmost != activeClientBundleIdentifier_) {
        // The next key this controller handles starts it again.
        stopShiftPolling();
        hideIndicatorIfOwner();
        return;
    }
    const ModifierFlags flags = context_.systemInput().hardwareModifiers();
    // Old and new state give four cases: up to up does nothing, down to up is a release, down to
    // down a held key, up to down a new press.
    const bool was = std::exchange(hardwareShiftWasPressed_, flags.contains(Modifier::shift));
    if (!flags.contains(Modifier::shift)) {
        if (!was) return;
        if (!consumedShiftPress_ && inputPreferences_.shiftTogglesLanguage) {
            if (hasCommandModifier(flags)) return;
            const TextClient client = activeOrSessionClient();
            toggleInputLanguage(client != nullptr ? imk::Sender::client(client) : imk::Sender::none());
            return;
        }
        // The used-up press is over; clearing the mark lets the next one count as a tap.
        consumedShiftPress_ = false;
        return;
    }
    if (was) {
        // The press continues: a command key or a click uses it up.
        if (hasCommandModifier(flags) || context_.systemInput().pressedMouseButtons() != 0) consumedShiftPress_ = true;
        return;
    }
    context_.diagnostics().record(
        [&] { return "shift-polled pressed=true buffer=" + std::to_string(base::countUtf16Units(buffer_)); });
    // A Shift pressed while a command key is already down starts as used, so its release does not
    // toggle.
    consumedShiftPress_ = hasCommandModifier(flags);
}

// Samples the key once more, so the shared flag holds its present state and not that of the last
// poll.
void VernioInputController::stopShiftPolling() {
    shiftPollingTimer_.cancel();
    hardwareShiftWasPressed_ = context_.systemInput().hardwareModifiers().contains(Modifier::shift);
}

void VernioInputController::toggleInputLanguage(const imk::Sender& sender) {
    // Asked again after each call that reaches the client, because such a call may end the
    // session.
    const auto isActive = [this] { return acceptsInput_ && context_.activeController().holds(*this); };
    if (!isActive()) return;
    if (hasComposition()) {
        if (sender.isPresent()) {
            // The keys go in as typed, after the chosen blocks; not a candidate.
            (void)commit(buffer_, sender.textInputClient());
        } else {
            buffer_.clear();
            pendingCommitBuffer_.reset();
            candidatePanel_.hide();
        }
    }
    if (!isActive()) return;
    // Flipped only after the composition is settled, so its keys are handled under the mode they
    // were typed in.
    isEnglishMode_ = !isEnglishMode_;
    TextClient client;
    if (sender.isPresent()) {
        client = sender.textInputClient();  // none for an object of another kind
    } else {
        client = activeOrSessionClient();
    }
    if (client != nullptr) {
        // The badge stands at the caret; asking the client for it may end the session.
        const ScreenRect caret = context_.compositionAnchor().anchorRect(*client, anchorRequest());
        // The mode stays switched here; only the badge and the trace line are left out.
        if (!isActive()) return;
        context_.languageIndicator().show(
            isEnglishMode_ ? InputLanguageIndicator::Mode::english : InputLanguageIndicator::Mode::chinese, caret, id_);
    }
    context_.diagnostics().record(
        [&] { return std::string("input-language changed english=") + diagnosticFlag(isEnglishMode_); });
}

void VernioInputController::toggleChinesePunctuation() {
    context_.settings().saveChinesePunctuation(!inputPreferences_.chinesePunctuation);
    // Read back: the stored value counts, and the host's changes come along.
    inputPreferences_ = context_.settings().preferences();
    // After a switch the next quote of either kind opens, whatever was typed before.
    nextDoubleQuoteOpens_ = true;
    nextSingleQuoteOpens_ = true;
    context_.diagnostics().record([&] {
        return std::string("chinese-punctuation changed enabled=") + diagnosticFlag(inputPreferences_.chinesePunctuation);
    });
}

// Returns none when the character has no Chinese mark or marks are off, leaving it to the caller.
std::optional<std::string> VernioInputController::chinesePunctuation(std::u16string_view character) {
    if (!inputPreferences_.chinesePunctuation || isEnglishMode_) return std::nullopt;
    for (const PunctuationMark& entry : kChineseMarks) {
        if (entry.typed == character) return std::string(entry.mark);
    }
    // exchange yields the old value while storing its opposite: from true, the first quote gives “
    // and leaves false, the second gives ” and restores true.
    if (character == u"\"") return std::exchange(nextDoubleQuoteOpens_, !nextDoubleQuoteOpens_) ? "“" : "”";
    if (character == u"'") return std::exchange(nextSingleQuoteOpens_, !nextSingleQuoteOpens_) ? "‘" : "’";
    return std::nullopt;
}

// Uses the controller's own client rather than the menu's sender; without one, toggleInputLanguage
// drops the composition instead of committing it.
void VernioInputController::toggleInputLanguageFromMenu(const imk::Sender& /*sender*/) {
    const TextClient client = this->client();
    toggleInputLanguage(client != nullptr ? imk::Sender::client(client) : imk::Sender::none());
}

void VernioInputController::toggleChinesePunctuationFromMenu(const imk::Sender& /*sender*/) { toggleChinesePunctuation(); }

}  // namespace orvane::ime
