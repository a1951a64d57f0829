// Key events: which the controller asks for, the dispatch, and the key
// handler that turns one key-down into exactly one action or passes it on.
#include <string>

#include "base/unicode_text.h"
#include "macos/DizadUzazar/app/input_method_context.h"
#include "macos/DizadUzazar/controller/command_modifiers.h"
#include "macos/DizadUzazar/controller/vernio_input_controller.h"
#include "platform/input_method_kit/utf16_text.h"

namespace orvane::ime {
namespace {

using events::Modifier;
using events::ModifierFlags;
using imk::KeyHandling;

namespace keycode {
// These codes name physical keys, not the characters they type. The character arrives separately
// as the event's text, and some branches below look at both.
constexpr std::uint16_t rightBracket = 30;
constexpr std::uint16_t leftBracket = 33;
constexpr std::uint16_t returnKey = 36;
constexpr std::uint16_t period = 47;
constexpr std::uint16_t space = 49;
constexpr std::uint16_t deleteKey = 51;
constexpr std::uint16_t escape = 53;
constexpr std::uint16_t keypadEnter = 76;
constexpr std::uint16_t left = 123;
constexpr std::uint16_t right = 124;
constexpr std::uint16_t down = 125;
constexpr std::uint16_t up = 126;
}  // namespace keycode

// Key-up is not requested. A flagsChanged event goes to handleModifierChange and a key-down to
// handleInput.
constexpr imk::EventMask kRecognizedEvents = imk::maskOf(imk::EventType::keyDown) | imk::maskOf(imk::EventType::flagsChanged);
// Up and Down move by this many candidates, and candidateSelectionIndex also uses it as the page
// size. It matches the digits 1 to 9, so changing it alone would leave some candidates without a
// digit.
constexpr int kCandidatesPerRow = 9;

KeyHandling answer(bool consumed) { return consumed ? KeyHandling::consumed : KeyHandling::passedOn; }

bool isReturn(std::uint16_t keyCode) { return keyCode == keycode::returnKey || keyCode == keycode::keypadEnter; }

// Of Shift, Control, Option and Command exactly Shift and Option; Caps Lock does not matter.
bool isOptionShiftOnly(ModifierFlags flags) {
    const ModifierFlags held = flags & (Modifier::shift | Modifier::control | ModifierFlags(Modifier::option) |
                                        ModifierFlags(Modifier::command));
    return held == (Modifier::shift | Modifier::option);
}

bool isAsciiLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

// Empty text must give false: a key without characters would otherwise enter the letter branch of
// decideKey and be consumed while adding nothing.
bool isAllAsciiLetters(std::u16string_view text) {
    if (text.empty()) return false;
    for (const char16_t c : text) {
        if (!isAsciiLetter(c)) return false;
    }
    return true;
}

// Key events carry one scalar per character; a surrogate pair is one.
bool isOneCharacter(std::u16string_view text) {
    // A lone surrogate is refused, and two units count as one character only when a high surrogate
    // is followed by a low one.
    if (text.size() == 1) return !(text[0] >= 0xD800 && text[0] <= 0xDFFF);
    return text.size() == 2 && text[0] >= 0xD800 && text[0] <= 0xDBFF && text[1] >= 0xDC00 && text[1] <= 0xDFFF;
}

std::uint32_t firstScalar(std::u16string_view text) {
    if (text.empty()) return 0;
    if (text.size() >= 2 && isOneCharacter(text.substr(0, 2))) {
        // For the units D83D DE00 this is 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        return 0x10000 + ((static_cast<std::uint32_t>(text[0]) - 0xD800) << 10) + (text[1] - 0xDC00);
    }
    return text[0];
}

// The prime U+2032 counts as a separator too, but the buffer receives an ASCII apostrophe for
// either, which keeps it ASCII.
bool isSeparator(std::u16string_view text) { return text == u"'" || text == u"\u2032"; }

// The input must already be ASCII, because the cast to char would cut off anything wider.
// decideKey passes only letters or a semicolon, and the semicolon comes through unchanged.
// deleteBackward relies on this when it removes one byte per key.
std::string asciiLowercase(std::u16string_view letters) {
    std::string lower;
    for (const char16_t c : letters) lower += static_cast<char>(c >= u'A' && c <= u'Z' ? c - u'A' + u'a' : c);
    return lower;
}

std::optional<int> arrowDelta(std::uint16_t keyCode) {
    switch (keyCode) {
        case keycode::left: return -1;
        case keycode::right: return 1;
        case keycode::down: return kCandidatesPerRow;
        case keycode::up: return -kCandidatesPerRow;
        default: return std::nullopt;
    }
}

// Plus pages forward like the equals sign, so holding Shift makes no difference on layouts where
// both share a key.
std::optional<int> pageDelta(std::u16string_view text) {
    if (text == u"-") return -1;
    if (text == u"=" || text == u"+") return 1;
    return std::nullopt;
}

}  // namespace

imk::EventMask VernioInputController::recognizedEvents(const imk::Sender& /*sender*/) {
    context_.diagnostics().record([] { return "recognized-events mask=" + std::to_string(kRecognizedEvents); });
    return kRecognizedEvents;
}

imk::KeyHandling VernioInputController::handleEvent(const imk::KeyEvent& event, const imk::Sender& sender) {
    if (!acceptsInput_) return KeyHandling::passedOn;
    // A password's key codes stay out of the trace.
    if (!context_.systemInput().isSecureEventInputEnabled()) {
        context_.diagnostics().record([&] {
            return "handle-event type=" + std::to_string(static_cast<int>(event.type)) +
                   " key=" + std::to_string(event.keyCode) + " sender=" + diagnosticFlag(sender.isPresent());
        });
    }
    switch (event.type) {
        case imk::EventType::flagsChanged:
            // Any modifier change breaks the smart-period sequence, so pressing Shift between the
            // automatic period and Backspace makes the controller forget that period.
            numericPeriod_.reset();
            deletedNumericPeriod_.reset();
            return handleModifierChange(event, sender);
        case imk::EventType::keyDown:
            return handleInput(event.characters, event.keyCode, event.modifierFlags, sender);
    }
    return KeyHandling::passedOn;
}

imk::KeyHandling VernioInputController::handleInput(std::u16string_view text, std::uint16_t keyCode,
                                                    events::ModifierFlags modifiers, const imk::Sender& sender) {
    const TextClient client = sender.isPresent() ? textClient(sender) : nullptr;
    if (!acceptsInput_ || client == nullptr) {
        context_.diagnostics().record([] { return std::string("input-text rejected reason=missing-sender"); });
        return KeyHandling::passedOn;
    }
    if (context_.systemInput().isSecureEventInputEnabled()) {
        // A password field: the composition goes, the client's marked text stays.
        resetSmartEditing();
        buffer_.clear();
        selectedBlocks_.clear();
        // This raises the input revision and cancels the worker, so a decode still under way for
        // the dropped keys is stale and cannot open the panel again.
        invalidateDecode();
        candidatePanel_.hide();
        return KeyHandling::passedOn;
    }
    // The order matters: decideKey and handleSmartPeriod lock activeTextClient_, which
    // prepareForKey has just pointed at the client of this key.
    prepareForKey(text, keyCode, modifiers, sender, client);
    return decideKey(text, keyCode, modifiers, sender, client);
}

void VernioInputController::prepareForKey(std::u16string_view text, std::uint16_t keyCode,
                                          events::ModifierFlags modifiers, const imk::Sender& sender,
                                          const TextClient& client) {
    // Compared before the assignment below, which would make the two equal. Smart-editing state
    // describes the text of one client and must not carry over to another.
    if (!imk::sameClient(activeTextClient_, client)) {
        resetSmartEditing();
        activeClientBundleIdentifier_ = clientBundleIdentifier(sender);
    }
    // Only a weak reference is kept, so later users must lock it and cope with a client that has
    // gone.
    activeTextClient_ = client;
    claimInputSession();
    hideIndicatorIfOwner();
    // Recorded before the key acts, so the composition fields show the state the key found, not
    // the one it leaves.
    if (keyCode == keycode::period || keyCode == keycode::deleteKey || isReturn(keyCode)) {
        context_.smartEditingProbe().record("key", client.get(), [&] {
            return SmartEditingProbe::Fields{
                {"keyCode", keyCode},
                {"modifiers", static_cast<std::int64_t>(modifiers.raw())},
                {"english", isEnglishMode_ ? 1 : 0},
                {"chinesePunctuation", inputPreferences_.chinesePunctuation ? 1 : 0},
                {"compositionUnits", static_cast<std::int64_t>(base::countUtf16Units(buffer_))},
                {"hasSelectedBlocks", selectedBlocks_.empty() ? 0 : 1},
            };
        });
    }
    // This runs while pendingNumberedReturn_ is still set. The reset after it keeps a pending
    // return from outliving the next key.
    finishNumberedReturn();
    pendingNumberedReturn_.reset();
    ++editingRevision_;
    // The trace holds the key code and the scalar typed. handleInput returns earlier under secure
    // event input, and this call has to stay behind that check.
    context_.diagnostics().record([&] {
        return "input-text key=" + std::to_string(keyCode) + " flags=" + std::to_string(modifiers.raw()) +
               " units=" + std::to_string(text.size()) + " scalar=" + std::to_string(firstScalar(text)) +
               " buffer=" + std::to_string(base::countUtf16Units(buffer_)) + " client=true main=" +
               diagnosticFlag(isMainThread());
    });
    syncInputSchemeIfIdle();
    ensureShiftPolling();
    if (modifiers.contains(Modifier::shift)) {
        // A Shift press during which a key was typed never toggles the language.
        hardwareShiftWasPressed_ = true;
        consumedShiftPress_ = true;
    }
}

imk::KeyHandling VernioInputController::decideKey(std::u16string_view text, std::uint16_t keyCode,
                                                  events::ModifierFlags modifiers, const imk::Sender& sender,
                                                  const TextClient& client) {
    // The smart-period state lives for this one key.
    std::optional<EditingContext> savedNumericPeriod = std::exchange(numericPeriod_, std::nullopt);
    // Both members are now empty, and only the Backspace and period paths fill them again, so any
    // other key ends the sequence. Typed after a 3, a period stores numericPeriod_, Backspace
    // turns it into deletedNumericPeriod_, and the next period finds that and gives the Chinese
    // mark.
    std::optional<EditingContext> savedDeletedPeriod = std::exchange(deletedNumericPeriod_, std::nullopt);
    const InputBehaviorPreferences& options = inputPreferences_;

    // Matched by key code because Option and Shift change the character. It stands before the
    // modifier and English-mode branches, so the shortcut works in either language and leaves a
    // composition alone.
    if (keyCode == keycode::period && isOptionShiftOnly(modifiers)) {
        toggleChinesePunctuation();
        return KeyHandling::consumed;
    }
    if (hasCommandModifier(modifiers)) {
        if (isReturn(keyCode) && !hasComposition() && !modifiers.contains(Modifier::capsLock) && !isEnglishMode_) {
            observeNumberedReturn();
        }
        return KeyHandling::passedOn;  // the composition stays marked
    }
    // The typed keys go in first and the client then inserts the capital itself: ni followed by
    // Shift-H gives niH. With shiftTogglesLanguage off, the capital falls through to the letter
    // branch and joins the buffer in lower case.
    if (modifiers.contains(Modifier::shift) && options.shiftTogglesLanguage && isOneCharacter(text) &&
        isAsciiLetter(text[0])) {
        // Chosen blocks without keys are composition too: left marked, the
        // capital letter would replace them in the client.
        if (hasComposition()) (void)commit(buffer_, client);
        return KeyHandling::passedOn;
    }
    if (modifiers.contains(Modifier::capsLock) || isEnglishMode_) {
        // commit puts the chosen blocks in front of the raw keys, so a block 你 with hao still in
        // the buffer becomes 你hao before the client handles the key.
        if (hasComposition()) (void)commit(buffer_, client);
        return KeyHandling::passedOn;
    }
    // The semicolon is an input key only in the microsoft scheme; in others it goes on to the
    // punctuation step. A commit still waiting for a decode belonged to the shorter buffer, so it
    // is dropped.
    if (isAllAsciiLetters(text) || (text == u";" && inputScheme_ == PinyinInputScheme::microsoft)) {
        pendingCommitBuffer_.reset();
        pendingSelectionIndex_.reset();
        // Tested before the buffer grows. Once a new composition starts, Backspace can no longer
        // withdraw the choice learned before it.
        if (!hasComposition()) lastLearning_.reset();
        buffer_ += asciiLowercase(text);
        updateComposition(client);
        return KeyHandling::consumed;
    }
    if (keyCode == keycode::deleteKey) {
        if (!hasComposition() && options.chinesePunctuation && savedNumericPeriod) {
            const TextClient active = activeTextClient_.lock();
            // The key has not reached the client yet, so the period must still stand after the
            // saved text. handleSmartPeriod later compares with an empty string, when the period
            // should be gone.
            if (active != nullptr && context_.editingContextReader().matches(*savedNumericPeriod, active, u".")) {
                deletedNumericPeriod_ = std::move(savedNumericPeriod);
            }
        }
        // With nothing composed deleteBackward returns false, so the client gets the key and
        // deletes its own text.
        return answer(deleteBackward(client));
    }
    if (isReturn(keyCode) && !buffer_.empty()) {
        // Without a current decode result, commitFirstCandidate only notes the request and still
        // consumes Return; the text follows when the result arrives.
        return answer(options.enterCommitsRawPinyin ? commit(buffer_, client) : commitFirstCandidate(client));
    }
    // Reached with an empty buffer, for example after Backspace removed every key behind a chosen
    // block. The blocks are then committed alone.
    if (isReturn(keyCode) && !selectedBlocks_.empty()) return answer(commitFirstCandidate(client));
    if (isReturn(keyCode)) {
        observeNumberedReturn();
        return KeyHandling::passedOn;
    }
    // With no keys and no blocks this returns false, and the client inserts an ordinary space.
    if (keyCode == keycode::space) return answer(commitFirstCandidate(client));
    if (keyCode == keycode::escape && hasComposition()) {
        clearComposition(client);
        return KeyHandling::consumed;
    }
    return decidePanelOrPunctuationKey(text, keyCode, sender, client, std::move(savedDeletedPeriod));
}

imk::KeyHandling VernioInputController::decidePanelOrPunctuationKey(std::u16string_view text, std::uint16_t keyCode,
                                                                    const imk::Sender& sender, const TextClient& client,
                                                                    std::optional<EditingContext> savedDeletedPeriod) {
    const InputBehaviorPreferences& options = inputPreferences_;
    // Only unconverted keys count here. With nothing but chosen blocks left, arrows, digits and
    // brackets skip the panel branches.
    const bool composing = !buffer_.empty();
    // Paging and selection keys are swallowed while composing, whatever the panel answers.
    if (composing) {
        if (const std::optional<int> delta = arrowDelta(keyCode)) {
            candidatePanel_.moveSelection(*delta);
            return KeyHandling::consumed;
        }
        if (const std::optional<int> delta = pageDelta(text)) {
            candidatePanel_.movePage(*delta);
            context_.diagnostics().record([&] {
                return "candidate-page index=" + std::to_string(candidatePanel_.pageIndex()) +
                       " count=" + std::to_string(candidatePanel_.state().pageCount());
            });
            return KeyHandling::consumed;
        }
        if (options.bracketControlsCandidates && (keyCode == keycode::leftBracket || text == u"[")) {
            candidatePanel_.setExpanded(Expansion::collapsed);
            return KeyHandling::consumed;
        }
        if (options.bracketControlsCandidates && (keyCode == keycode::rightBracket || text == u"]")) {
            candidatePanel_.setExpanded(Expansion::expanded);
            return KeyHandling::consumed;
        }
        if (options.numberSelectsCandidates) {
            // A digit beyond the last candidate makes commitCandidate return false, yet it is
            // swallowed and the composition stays as it was.
            if (const std::optional<int> index = candidateSelectionIndex(text)) {
                (void)commitCandidate(*index, client);
                return KeyHandling::consumed;
            }
        }
    }
    if (!isOneCharacter(text)) return KeyHandling::passedOn;
    if (isSeparator(text) && composing) {
        // A syllable separator, never doubled.
        pendingCommitBuffer_.reset();
        // A second apostrophe after xi' is consumed and leaves the buffer and its decode
        // untouched.
        if (!buffer_.ends_with('\'')) {
            buffer_ += '\'';
            updateComposition(client);
        }
        return KeyHandling::consumed;
    }
    const std::optional<std::string> mark = chinesePunctuation(text);
    if (!mark) {
        // The remaining text must be in the client before this key arrives there, or the key would
        // act ahead of it.
        if (hasComposition()) (void)commitBeforePassingKeyOn(client);
        return KeyHandling::passedOn;
    }
    if (text == u"." && !hasComposition()) return handleSmartPeriod(*mark, sender, client, std::move(savedDeletedPeriod));
    return commitPunctuation(*mark, client);
}

std::optional<int> VernioInputController::candidateSelectionIndex(std::u16string_view text) const {
    if (text.size() != 1 || text[0] < u'1' || text[0] > u'9') return std::nullopt;
    const int n = text[0] - u'0';
    // Counted on the current page of a shown result, else from the first
    // candidate of the result still to come.
    if (snapshotRaw_ == buffer_) return kCandidatesPerRow * candidatePanel_.pageIndex() + n - 1;
    return n - 1;
}

imk::KeyHandling VernioInputController::handleSmartPeriod(const std::string& mark, const imk::Sender& sender,
                                                          const TextClient& client,
                                                          std::optional<EditingContext> savedDeletedPeriod) {
    const TextClient active = activeTextClient_.lock();
    if (active == nullptr) return commitPunctuation(mark, client);
    const std::optional<EditingContext> context = context_.editingContextReader().editingContext(active, 1, 0);
    if (!context) return commitPunctuation(mark, client);
    const EditingContextReader& reader = context_.editingContextReader();
    // This has to precede the digit test: after the deletion the digit stands before the caret
    // again, and that test would insert another plain period.
    if (savedDeletedPeriod && reader.matches(*savedDeletedPeriod, active, u"")) {
        // The user deleted the automatic period: this time the Chinese one.
        context_.diagnostics().record(
            [&] { return "smart-period action=chinese-retry app=" + clientBundleIdentifier(sender); });
        context_.smartEditingProbe().record("period-retry-chinese", client.get());
        return commitPunctuation(mark, client);
    }
    const std::u16string& before = context->before;
    // The empty check guards back(), which is undefined on an empty string. Only ASCII digits
    // count, so a full-width digit gets the Chinese mark.
    if (before.empty() || before.back() < u'0' || before.back() > u'9') return commitPunctuation(mark, client);
    const bool committed = commit(".", client);
    // The context was read before the commit and so lacks the period, as the Backspace comparison
    // expects. Inserting text may call back into the controller, hence the renewed check of its
    // state and client.
    if (committed && acceptsInput_ && imk::sameClient(activeTextClient_, active)) numericPeriod_ = context;
    context_.diagnostics().record(
        [&] { return "smart-period action=numeric app=" + clientBundleIdentifier(sender); });
    context_.smartEditingProbe().record("period-numeric", client.get());
    return answer(committed);
}

imk::KeyHandling VernioInputController::commitPunctuation(const std::string& mark, const TextClient& client) {
    // This commit empties the buffer and the blocks, so the next one inserts the mark alone. With
    // blocks but no keys it is skipped, and the second commit joins them itself: 你 and 。 go in as
    // 你。
    if (!buffer_.empty()) (void)commit(currentCompleteText(), client);
    return answer(commit(mark, client));
}

}  // namespace orvane::ime
