// Keys, pads, compositions and text edits of the in-app keyboard.
#include "app/controller/keyboard/in_app_keyboard.h"

#include "app/controller/dictation/streaming_preview.h"
#include "base/qt/detach.h"
#include "base/unicode_text.h"

#include <algorithm>
#include <cmath>

namespace orvane::app::controller {
namespace {

using ui::KeyboardLanguage;
using ui::KeyboardPage;
using ui::MobilePadMode;

// The voice pad returns to the full letter pad.
MobilePadMode asTypingPad(MobilePadMode mode) { return mode == MobilePadMode::voice ? MobilePadMode::full : mode; }
// Auxiliary pads are detours: setMobilePadMode does not record them as the typing pad, so
// returnFromAuxiliaryKeyboard can lead back to the pad used before.
bool isAuxiliaryPad(MobilePadMode mode) { return mode == MobilePadMode::number || mode == MobilePadMode::symbol; }
bool isLetterPad(MobilePadMode mode) {
    return mode == MobilePadMode::full || mode == MobilePadMode::nineGrid || mode == MobilePadMode::wubi;
}

// Lets setMobilePadMode tell a real repeat from a pad whose page has moved on. The phrases page
// sits on the full pad, so choosing the full pad there does not fit and brings back the letters.
bool pageFitsPad(KeyboardPage page, MobilePadMode mode) {
    switch (mode) {
        case MobilePadMode::voice: return true;
        case MobilePadMode::number: return page == KeyboardPage::numbers;
        case MobilePadMode::symbol: return page == KeyboardPage::symbols;
        default: return page == KeyboardPage::letters;
    }
}

// The voice pad has no page of its own and keeps the current one.
KeyboardPage pageOfPad(MobilePadMode mode, KeyboardPage current) {
    if (mode == MobilePadMode::voice) return current;
    if (mode == MobilePadMode::number) return KeyboardPage::numbers;
    if (mode == MobilePadMode::symbol) return KeyboardPage::symbols;
    return KeyboardPage::letters;
}

// Not the inverse of pageOfPad: letters and phrases both give the full pad, whichever letter pad
// was in use. That pad has to be remembered separately in typingPadMode.
MobilePadMode padOfPage(KeyboardPage page) {
    if (page == KeyboardPage::numbers) return MobilePadMode::number;
    if (page == KeyboardPage::symbols) return MobilePadMode::symbol;
    return MobilePadMode::full;
}

// Only 2 to 9 carry letters on a phone keypad. The size test comes first because key[0] needs a
// character to read.
bool isNineKeyDigit(const QString& key) { return key.size() == 1 && key[0] >= u'2' && key[0] <= u'9'; }

std::string withoutLastUnit(const std::string& text) {
    QString chopped = QString::fromStdString(text);
    // A pair is removed whole: half of one has no UTF-8 form.
    const int width = chopped.size() >= 2 && chopped.back().isLowSurrogate() && chopped[chopped.size() - 2].isHighSurrogate() ? 2 : 1;
    chopped.chop(width);
    return chopped.toStdString();
}

bool holds(const std::vector<std::string>& texts, const std::string& text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// A reading such as "ni'hao" becomes "nihao".
std::string withoutSeparators(std::string reading) {
    std::erase(reading, '\'');
    return reading;
}

}  // namespace

// The wubi pad counts whatever the language is, since its codes share pinyinBuffer.
bool InAppKeyboard::hasPendingChineseComposing() const {
    const VoiceTypingHomeState& s = context_.state;
    return !s.pinyinBuffer.empty() &&
           (s.keyboardLanguage == KeyboardLanguage::chinese || s.padMode == MobilePadMode::wubi);
}

// ---- Committing ----

bool InAppKeyboard::commitPendingPinyin() {
    const VoiceTypingHomeState& s = context_.state;
    if (s.pinyinBuffer.empty()) return false;
    const bool wubi = s.padMode == MobilePadMode::wubi;
    // In English a pinyin buffer is left alone, except on the wubi pad.
    if (s.keyboardLanguage == KeyboardLanguage::english && !wubi) return false;
    const std::vector<std::string> candidates = candidates_.activePinyinCandidates();
    // Wubi codes and nine-key digits are not text a user would want inserted, so without a
    // candidate the buffer stays. Full pinyin may go on and be committed as its plain letters.
    if (candidates.empty() && (wubi || candidates_.nineKeyMode())) return false;
    commitPinyinCandidate(candidates.empty() ? std::nullopt : std::optional<std::string>(candidates.front()));
    return true;
}

bool InAppKeyboard::commitPendingEnglish() {
    const VoiceTypingHomeState& s = context_.state;
    if (s.keyboardLanguage != KeyboardLanguage::english || s.englishBuffer.empty()) return false;
    commitEnglishCandidate(s.englishBuffer);
    return true;
}

// The first commit that succeeds ends the expression, so one call commits at most one of the two
// buffers.
bool InAppKeyboard::commitPendingKeyboardText() { return commitPendingPinyin() || commitPendingEnglish(); }

// False only when a Chinese code is waiting and cannot be committed. Callers then give up their
// pad, page or language change, so that the code is not stranded on a pad that cannot finish it.
bool InAppKeyboard::commitPendingKeyboardTextOrKeepComposing() {
    return commitPendingKeyboardText() || !hasPendingChineseComposing();
}

void InAppKeyboard::commitPinyinCandidate(std::optional<std::string> candidate) {
    const VoiceTypingHomeState& s = context_.state;
    if (!s.pinyinBuffer.empty()) {
        const std::string t9Reading = candidates_.nineKeyMode() ? candidates_.activeT9PinyinInput() : std::string();
        // The chosen candidate comes first, then the nine-key reading, then the raw buffer. The
        // result is a copy, so it survives the clearing of the buffer below.
        const std::string text = candidate.value_or(t9Reading.empty() ? s.pinyinBuffer : t9Reading);
        commitKeyboardTextReplacingComposition(text);
        std::vector<std::string> predictions = candidates_.predictionsFor(text);
        context_.update([&](VoiceTypingHomeState& state) {
            state.pinyinBuffer.clear();
            state.selectedT9Pinyin.clear();
            state.predictionCandidates = std::move(predictions);
        });
        return;
    }
    // A prediction offered after the last commit.
    const std::string text(base::trimWhitespace(candidate.value_or(std::string())));
    // A tap can arrive after the predictions have changed; a text no longer on offer is ignored.
    if (text.empty() || !holds(s.predictionCandidates, text)) return;
    insertKeyboardText(text);
    std::vector<std::string> predictions = candidates_.predictionsFor(text);
    context_.update([&](VoiceTypingHomeState& state) { state.predictionCandidates = std::move(predictions); });
}

void InAppKeyboard::commitEnglishCandidate(const std::string& word, const std::string& trailingText) {
    if (context_.state.englishBuffer.empty()) return;
    // `word` may refer to englishBuffer itself, as it does from commitPendingEnglish, so the text
    // has to be committed before the buffer is cleared.
    commitKeyboardTextReplacingComposition(word + trailingText);
    context_.update([](VoiceTypingHomeState& s) { s.englishBuffer.clear(); });
}

// The text enters the history once on either path: insertKeyboardText records it itself, while a
// replaced composition is recorded here.
void InAppKeyboard::commitKeyboardTextReplacingComposition(const std::string& text) {
    if (replaceBuiltInDesktopComposingText(text))
        base::detach(history_.recordKeyboardInput(text));
    else
        insertKeyboardText(text);
}

void InAppKeyboard::insertKeyboardText(const std::string& text) {
    // The built-in desktop keyboard edits the input without asking for focus, the same distinction
    // focusInputUnlessBuiltIn makes.
    target_.insertIntoTargetInput(text, usesBuiltInDesktopKeyboard() ? TakeFocus::no : TakeFocus::yes);
    base::detach(history_.recordKeyboardInput(text));
}

void InAppKeyboard::focusInputUnlessBuiltIn() {
    if (!usesBuiltInDesktopKeyboard()) context_.state.inputFocusNode.requestFocus();
}

void InAppKeyboard::clearPredictionsIfAny() {
    // The test spares a state update on key presses that have no predictions to clear.
    if (!context_.state.predictionCandidates.empty())
        context_.update([](VoiceTypingHomeState& s) { s.predictionCandidates.clear(); });
}

// ---- Keys ----

void InAppKeyboard::handleLetterKey(const QString& key) {
    const VoiceTypingHomeState& s = context_.state;
    const bool nineKey = candidates_.nineKeyMode();
    // Counted in UTF-16 units, separators included: on the nine-key pad each apostrophe uses up
    // one place of kMostCodeLength.
    const int codeLength = int(QString::fromStdString(s.pinyinBuffer).size());
    if (nineKey && isNineKeyDigit(key)) {
        // At the limit the key is dropped and the code stays as it is. The same limit holds for
        // wubi, but not for English or full pinyin.
        if (codeLength >= kMostCodeLength) return;
        const std::string buffer = s.pinyinBuffer + key.toStdString();
        syncBuiltInDesktopComposingText(buffer);
        context_.update([&](VoiceTypingHomeState& state) {
            state.pinyinBuffer = buffer;
            state.predictionCandidates.clear();
            // A reading was picked for the earlier digits and no longer covers the longer code.
            state.selectedT9Pinyin.clear();
        });
        return;
    }
    // Tested before the language, so that on this pad letters always extend the code and never the
    // English buffer.
    if (!nineKey && s.padMode == MobilePadMode::wubi) {
        if (codeLength >= kMostCodeLength) return;
        const std::string buffer = s.pinyinBuffer + key.toLower().toStdString();
        syncBuiltInDesktopComposingText(buffer);
        context_.update([&](VoiceTypingHomeState& state) {
            state.pinyinBuffer = buffer;
            state.predictionCandidates.clear();
        });
        return;
    }
    if (!nineKey && s.keyboardLanguage == KeyboardLanguage::english) {
        // Shift is not released after a letter: it works as a lock until it is toggled or a pad or
        // language change turns it off.
        const std::string buffer = s.englishBuffer + (s.shiftEnabled ? key.toUpper() : key.toLower()).toStdString();
        syncBuiltInDesktopComposingText(buffer);
        context_.update([&](VoiceTypingHomeState& state) {
            state.englishBuffer = buffer;
            state.predictionCandidates.clear();
        });
        return;
    }
    // Full pinyin, and any other key on the nine-key pad.
    const std::string buffer = s.pinyinBuffer + key.toLower().toStdString();
    syncBuiltInDesktopComposingText(buffer);
    context_.update([&](VoiceTypingHomeState& state) {
        state.pinyinBuffer = buffer;
        state.predictionCandidates.clear();
    });
}

void InAppKeyboard::handleKeyboardSpace() {
    const VoiceTypingHomeState& s = context_.state;
    if (s.keyboardLanguage == KeyboardLanguage::english && !s.englishBuffer.empty()) {
        // The letters as typed, not a completion.
        commitEnglishCandidate(s.englishBuffer, " ");
        return;
    }
    // A space that commits a candidate is used up by it. It is also swallowed while a code without
    // candidates waits, since it would otherwise land in the text ahead of that code.
    if (commitPendingPinyin() || hasPendingChineseComposing()) return;
    insertKeyboardText(" ");
    clearPredictionsIfAny();
}

void InAppKeyboard::handleKeyboardEnter() {
    // Enter with a composition pending only commits it; English letters go in as typed and no line
    // break follows.
    if (commitPendingKeyboardText() || hasPendingChineseComposing()) return;
    insertKeyboardText("\n");
    clearPredictionsIfAny();
}

void InAppKeyboard::handleKeyboardToken(const QString& text) {
    // Unlike space and enter, a token is still inserted after a commit: a comma typed after "ni"
    // gives the first candidate and then the comma. Only a code that cannot be committed holds the
    // token back.
    if (!commitPendingKeyboardText() && hasPendingChineseComposing()) return;
    insertKeyboardText(text.toStdString());
    clearPredictionsIfAny();
}

void InAppKeyboard::handleKeyboardBackspace() {
    const VoiceTypingHomeState& s = context_.state;
    if (s.keyboardLanguage == KeyboardLanguage::english && !s.englishBuffer.empty()) {
        // While letters are being composed, backspace shortens the composition and leaves the
        // committed text alone.
        const std::string buffer = withoutLastUnit(s.englishBuffer);
        syncBuiltInDesktopComposingText(buffer);
        context_.update([&](VoiceTypingHomeState& state) { state.englishBuffer = buffer; });
        return;
    }
    if (s.keyboardLanguage == KeyboardLanguage::chinese && !s.pinyinBuffer.empty()) {
        const std::string buffer = withoutLastUnit(s.pinyinBuffer);
        syncBuiltInDesktopComposingText(buffer);
        context_.update([&](VoiceTypingHomeState& state) {
            state.pinyinBuffer = buffer;
            // The picked reading belonged to the longer code.
            state.selectedT9Pinyin.clear();
        });
        return;
    }
    clearPredictionsIfAny();
    deleteLastInputCharacter();
}

void InAppKeyboard::insertT9Separator() {
    const std::string& buffer = context_.state.pinyinBuffer;
    // A separator needs digits before it and is not doubled: "64" becomes "64'", and a second
    // press changes nothing.
    if (!candidates_.nineKeyMode() || buffer.empty() || buffer.back() == '\'') return;
    context_.update([](VoiceTypingHomeState& s) {
        s.pinyinBuffer += '\'';
        s.selectedT9Pinyin.clear();
    });
}

void InAppKeyboard::selectT9PinyinInput(const QString& reading) {
    if (!candidates_.nineKeyMode() || context_.state.pinyinBuffer.empty()) return;
    const std::string chosen = reading.toStdString();
    // Only a reading offered for the current digits is accepted. The digits stay in the buffer;
    // the choice just steers what they are read as.
    if (!holds(candidates_.activeT9PinyinInputs(), chosen)) return;
    context_.update([&](VoiceTypingHomeState& s) { s.selectedT9Pinyin = chosen; });
}

void InAppKeyboard::toggleShift() {
    context_.update([](VoiceTypingHomeState& s) { s.shiftEnabled = !s.shiftEnabled; });
}

void InAppKeyboard::clearKeyboardComposingOrInput() {
    const VoiceTypingHomeState& s = context_.state;
    if (!s.pinyinBuffer.empty() || !s.englishBuffer.empty()) {
        // Syncing an empty text takes the marked letters out of the input. Committed text goes
        // only on a further call, when both buffers are empty.
        syncBuiltInDesktopComposingText({});
        context_.update([](VoiceTypingHomeState& state) {
            state.pinyinBuffer.clear();
            state.englishBuffer.clear();
            state.predictionCandidates.clear();
            state.selectedT9Pinyin.clear();
        });
        return;
    }
    context_.state.inputController.clear();
    focusInputUnlessBuiltIn();
    // The input is changed directly and not through context_.update, so the change has to be
    // marked by hand.
    context_.markDirty();
}

void InAppKeyboard::closeKeyboardPanel() {
    context_.state.inputFocusNode.unfocus();
    target_.clearTargetInputFocusMemory();
    // The result is ignored: a code that cannot be committed does not keep the panel open.
    commitPendingKeyboardText();
    assembly_.selectTab(ui::AppTab::home);
}

// ---- Pads, pages, language and height ----

void InAppKeyboard::setMobilePadMode(MobilePadMode mode) {
    const VoiceTypingHomeState& s = context_.state;
    if (mode == s.padMode && pageFitsPad(s.keyboardPage, mode)) return;
    if (!commitPendingKeyboardTextOrKeepComposing()) return;
    // Copied, because `s` refers to the live state and padMode is overwritten inside the update.
    const MobilePadMode previous = s.padMode;
    context_.update([&](VoiceTypingHomeState& state) {
        state.padMode = mode;
        // From nineGrid to number, nineGrid is remembered. From number to symbol, or back to a
        // letter pad, neither branch runs and the memory stays. From full to wubi, wubi is
        // remembered.
        if (isAuxiliaryPad(mode) && mode != previous)
            state.typingPadMode = asTypingPad(previous);
        else if (!isAuxiliaryPad(mode) && !isAuxiliaryPad(previous))
            state.typingPadMode = asTypingPad(mode);
        state.selectedT9Pinyin.clear();
        state.keyboardPage = pageOfPad(mode, state.keyboardPage);
        // Choosing a letter pad means Chinese input, even if English was active before.
        if (isLetterPad(mode)) {
            state.keyboardLanguage = KeyboardLanguage::chinese;
            state.shiftEnabled = false;
        }
    });
}

void InAppKeyboard::setKeyboardPage(KeyboardPage page) {
    // Only leaving for another page needs the composition settled; going to the letters keeps it.
    if (page != KeyboardPage::letters && !commitPendingKeyboardTextOrKeepComposing()) return;
    const VoiceTypingHomeState& s = context_.state;
    // Worked out before the update changes the page. Leaving the letters on nineGrid stores
    // nineGrid, and moving on from numbers to symbols keeps it, although padMode is then number.
    const MobilePadMode remembered = s.keyboardPage == KeyboardPage::letters ? asTypingPad(s.padMode) : s.typingPadMode;
    context_.update([&](VoiceTypingHomeState& state) {
        state.typingPadMode = remembered;
        state.keyboardPage = page;
        state.selectedT9Pinyin.clear();
        state.predictionCandidates.clear();
        state.padMode = padOfPage(page);
    });
    // Detached, so the page opens without waiting for the account.
    if (page == KeyboardPage::phrases) base::detach(context_.operations.syncCustomPhrasesWithAccount());
}

void InAppKeyboard::returnFromAuxiliaryKeyboard() {
    commitPendingKeyboardText();
    const MobilePadMode target = asTypingPad(context_.state.typingPadMode);
    context_.update([&](VoiceTypingHomeState& state) {
        state.padMode = target;
        state.selectedT9Pinyin.clear();
        state.predictionCandidates.clear();
        state.keyboardPage = pageOfPad(target, KeyboardPage::letters);  // the typing pad is never voice
        // The full pad serves both languages and keeps the one in use, so a visit to the numbers
        // does not end English typing. The other two pads are for Chinese only.
        if (target == MobilePadMode::nineGrid || target == MobilePadMode::wubi)
            state.keyboardLanguage = KeyboardLanguage::chinese;
        state.shiftEnabled = false;
    });
}

void InAppKeyboard::setKeyboardLanguage(KeyboardLanguage language) {
    const VoiceTypingHomeState& s = context_.state;
    if (language == s.keyboardLanguage) return;
    const bool toEnglish = language == KeyboardLanguage::english;
    if (s.padMode == MobilePadMode::nineGrid && toEnglish) {
        // The digits become the letters of their reading; nothing is committed.
        const std::string letters = withoutSeparators(candidates_.activeT9PinyinInput());
        context_.update([&](VoiceTypingHomeState& state) {
            // Remembering nineGrid here is what lets a later switch back to Chinese return to the
            // nine-key pad.
            state.typingPadMode = MobilePadMode::nineGrid;
            state.padMode = MobilePadMode::full;
            state.keyboardPage = KeyboardPage::letters;
            state.keyboardLanguage = KeyboardLanguage::english;
            state.pinyinBuffer.clear();
            state.predictionCandidates.clear();
            state.englishBuffer = letters;
            state.selectedT9Pinyin.clear();
            state.shiftEnabled = false;
        });
        return;
    }
    // Must come before the language changes: both commit functions check the current language and
    // would refuse a buffer of the other one.
    if (!commitPendingKeyboardTextOrKeepComposing()) return;
    // Wubi has no English form, so the switch moves to the full pad and remembers that pad too.
    const bool wubiToEnglish = s.padMode == MobilePadMode::wubi && toEnglish;
    // True only if the nine-key pad was the last typing pad. Like the flag above it is taken
    // before the update, which overwrites the fields it reads.
    const bool backToNineKey = s.padMode == MobilePadMode::full && s.keyboardLanguage == KeyboardLanguage::english &&
                               s.typingPadMode == MobilePadMode::nineGrid && !toEnglish;
    context_.update([&](VoiceTypingHomeState& state) {
        if (wubiToEnglish) {
            state.typingPadMode = MobilePadMode::full;
            state.padMode = MobilePadMode::full;
            state.keyboardPage = KeyboardPage::letters;
            state.predictionCandidates.clear();
        } else if (backToNineKey) {
            state.padMode = MobilePadMode::nineGrid;
            state.keyboardPage = KeyboardPage::letters;
        } else {
            state.predictionCandidates.clear();
        }
        state.keyboardLanguage = language;
        state.selectedT9Pinyin.clear();
        state.shiftEnabled = false;
    });
}

void InAppKeyboard::setKeyboardHeight(double height) {
    // std::round takes halves away from zero.
    const double stored = std::round(std::clamp(height, kLowestHeight, kHighestHeight));
    // Compared after clamping and rounding, so a drag of 0.3 from a stored whole height, or one
    // beyond a limit already reached, causes no update.
    if (stored == context_.state.keyboardHeight) return;
    context_.update([stored](VoiceTypingHomeState& s) { s.keyboardHeight = stored; });
}

// ---- Edits of the input's text ----

void InAppKeyboard::clearVoiceInputText() {
    VoiceTypingHomeState& s = context_.state;
    // While a dictation records or is being processed, the input's text is left to it.
    if (s.dictation.recording() || s.dictation.processing()) return;
    s.inputController.clear();
    focusInputUnlessBuiltIn();
    context_.markDirty();
}

void InAppKeyboard::deleteVoiceInputCharacter() {
    const VoiceTypingHomeState& s = context_.state;
    if (s.dictation.recording() || s.dictation.processing()) return;
    deleteLastInputCharacter();
}

void InAppKeyboard::deleteLastInputCharacter() {
    VoiceTypingHomeState& s = context_.state;
    const QString text = s.inputController.text();
    if (text.isEmpty()) return;
    const int length = int(text.size());
    const TextSelection selection = s.inputController.selection();
    // A negative offset means no caret and counts as the end. With five units of text, -1 and 9
    // both give 5, and 2 stays 2.
    const auto clamped = [length](int offset) { return offset < 0 ? length : std::clamp(offset, 0, length); };
    // A selection can be dragged backwards, with its extent before its base, so both ends are
    // ordered here.
    const int lo = std::min(clamped(selection.base), clamped(selection.extent));
    const int hi = std::max(clamped(selection.base), clamped(selection.extent));
    std::optional<int> previewIndex;
    int from = lo;
    if (lo == hi) {
        // Has to be found before the text changes, since the lookup compares the text with the
        // rendered preview. A real selection skips it and is removed as a whole.
        previewIndex = streamingPreviewSourceOffsetBeforeCursor(text, lo);
        if (lo < 1) {
            focusInputUnlessBuiltIn();
            context_.markDirty();
            return;
        }
        from = previousRuneBoundary(text, lo);
    }
    // With "abc" and the caret at 2, `from` is 1: the text becomes "ac" and the caret stands at 1.
    s.inputController.setValue(text.left(from) + text.mid(hi), TextSelection::collapsed(from));
    // The index counts transcript characters, those deleted earlier included, just as
    // deletedOffsets does.
    if (previewIndex) s.dictation.previewCharacterDeleted(*previewIndex);
    focusInputUnlessBuiltIn();
    context_.markDirty();
}

// Steps over a surrogate pair as one: in "a" followed by an emoji, offset 3 leads to 1, not 2. A
// positive offset needs a non-empty text, which the caller has checked.
int InAppKeyboard::previousRuneBoundary(const QString& text, int offset) {
    if (offset <= 0) return 0;
    const int end = std::min(offset, int(text.size()));
    const bool pairBefore = end >= 2 && text[end - 1].isLowSurrogate() && text[end - 2].isHighSurrogate();
    return end - (pairBefore ? 2 : 1);
}

// Finds which character of the preview transcript stands right before the caret. It rebuilds what
// the input should show, the base text with its selection replaced by the rendered preview, and
// then walks the transcript up to the caret.
std::optional<int> InAppKeyboard::streamingPreviewSourceOffsetBeforeCursor(const QString& text, int caret) const {
    const std::optional<StreamingPreviewText>& preview = context_.state.dictation.streamingPreview();
    if (!preview || preview->text.empty()) return std::nullopt;
    const QString base = QString::fromStdString(preview->baseText);
    const TextSelection range = TargetInput::normalizedSelectionForText(preview->selection, base);
    const int start = range.start();
    const QString shown = StreamingPreview::render(preview->text, preview->deletedOffsets);
    // At `start` the character before the caret still belongs to the base text; past the end of
    // the preview it belongs to the text behind it.
    if (caret <= start || caret > start + int(shown.size())) return std::nullopt;
    // Once the input differs from the rebuilt text, offsets no longer line up and the deletion is
    // treated as a plain one.
    if (text != base.left(start) + shown + base.mid(range.end())) return std::nullopt;
    const QString transcript = QString::fromStdString(preview->text);
    int reached = 0;
    int index = 0;
    // `index` counts whole characters while `i` and `reached` count UTF-16 units. Transcript
    // "abcd" with offset 1 deleted shows "acd"; with the caret two units in, "a" brings `reached`
    // to 1, "b" is skipped and "c" brings it to 2, so the answer is 2.
    for (qsizetype i = 0; i < transcript.size(); ++index) {
        const int width = transcript[i].isHighSurrogate() && i + 1 < transcript.size() ? 2 : 1;
        i += width;
        if (preview->deletedOffsets.contains(index)) continue;
        reached += width;
        if (reached >= caret - start) return index;
    }
    return std::nullopt;
}

// ---- Marked text of the built-in desktop keyboard ----

std::optional<ui::TextRange> InAppKeyboard::builtInDesktopComposingRange() const {
    if (!usesBuiltInDesktopKeyboard()) return std::nullopt;
    const ui::TextEditingModel& input = context_.state.inputController;
    const ui::TextRange range = input.composing();
    // A range that is unset, empty or ends past the text counts as none, so callers may cut the
    // text by it without further tests.
    if (range.start < 0 || range.end < 0 || range.start == range.end || range.end > int(input.text().size()))
        return std::nullopt;
    return range;
}

// Ends the composition in place. In "abnic" with 2 to 4 marked, "你" gives "ab你c" and the caret at
// 3. Without a marked range the text is untouched, and false sends the caller to the ordinary
// insert.
bool InAppKeyboard::replaceBuiltInDesktopComposingText(const std::string& text) {
    const std::optional<ui::TextRange> range = builtInDesktopComposingRange();
    if (!range) return false;
    ui::TextEditingModel& input = context_.state.inputController;
    const int start = std::min(range->start, range->end);
    const int end = std::max(range->start, range->end);
    const QString inserted = QString::fromStdString(text);
    input.setValue(input.text().left(start) + inserted + input.text().mid(end),
                   TextSelection::collapsed(start + int(inserted.size())));
    return true;
}

void InAppKeyboard::syncBuiltInDesktopComposingText(const std::string& text) {
    // Other keyboards keep the composition in the state's buffers alone and leave the input as it
    // is until the commit.
    if (!usesBuiltInDesktopKeyboard()) return;
    ui::TextEditingModel& input = context_.state.inputController;
    const QString old = input.text();
    int start = 0;
    int end = 0;
    if (const std::optional<ui::TextRange> range = builtInDesktopComposingRange()) {
        start = std::min(range->start, range->end);
        end = std::max(range->start, range->end);
    } else {
        // The first letter of a composition replaces the selection or goes in at the caret; later
        // ones replace the range marked before.
        const TextSelection selection = TargetInput::normalizedSelectionForText(input.selection(), old);
        start = selection.start();
        end = selection.end();
    }
    const QString inserted = QString::fromStdString(text);
    const int after = start + int(inserted.size());
    // The new letters are marked so that the next call finds them. With "ab" and the caret at 2,
    // "n" gives "abn" marked 2 to 3, then "ni" gives "abni" marked 2 to 4. An empty text leaves
    // nothing to mark and passes the default range.
    input.setValue(old.left(start) + inserted + old.mid(end), TextSelection::collapsed(after),
                   inserted.isEmpty() ? ui::TextRange{} : ui::TextRange{start, after});
}

}  // namespace orvane::app::controller
