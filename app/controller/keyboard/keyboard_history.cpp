// The chained keyboard-history writes.
#include "app/controller/keyboard/keyboard_history.h"

#include "app/controller/controller_log.h"
#include "app/controller/history/history_writes.h"
#include "base/unicode_text.h"

#include <exception>

namespace orvane::app::controller {
namespace {

// Records text typed on the in-app keyboard, joining input that follows closely into one history
// record. recordKeyboardInput queues a write on the state's chain, and runWrite carries it out and
// logs a failure. The write loads the stored list, merges the text through withKeyboardText, saves
// the result and then publishes it to the state. Writes belong on the chain because each replaces
// the whole list, so two overlapping ones could lose text.
QCoro::Task<> noKeyboardWrite() { co_return; }

constexpr std::int64_t kExtendWithinSeconds = 30;

bool mayExtend(const std::vector<DictationHistory>& stored, base::Instant now) {
    // Only the newest record can grow; a record from another provider in front of it ends the run.
    if (stored.empty() || stored.front().provider != kKeyboardHistoryProvider) return false;
    // Microseconds become whole seconds, rounded down: 29.9 s gives 29 and extends, 30.0 s does
    // not.
    const std::int64_t wholeSeconds = (now - stored.front().createdAt).count() / 1'000'000;
    return wholeSeconds < kExtendWithinSeconds;
}

}  // namespace

std::vector<DictationHistory> KeyboardHistory::withKeyboardText(std::vector<DictationHistory> stored,
                                                                base::Instant now, ui::KeyboardLanguage language,
                                                                const std::string& text) {
    const bool extend = mayExtend(stored, now);
    // Blank text never starts a record but is kept when extending, so a space typed between two
    // words survives.
    if (!extend && base::trimWhitespace(text).empty()) return stored;
    DictationHistory record;
    if (extend) {
        const DictationHistory& newest = stored.front();
        const std::string& before = base::trimWhitespace(newest.outputText).empty() ? newest.rawText : newest.outputText;
        record.id = newest.id;
        record.mode = newest.mode;
        record.profileName = newest.profileName;
        record.provider = newest.provider;
        record.language = newest.language;
        record.rawText = before + text;
        // Must follow the copies above, since `newest` refers to this element.
        stored.erase(stored.begin());
    } else {
        record.id = std::to_string(now.microsecondsSinceEpoch());
        record.mode = WorkMode::dictate;
        record.profileName = std::string(kKeyboardHistoryProfileName);
        record.provider = std::string(kKeyboardHistoryProvider);
        record.language = language == ui::KeyboardLanguage::chinese ? "zh" : "en";
        record.rawText = text;
    }
    // Extending also moves the time, so the window slides: input at 0, 20 and 45 s stays in one
    // record, as the last gap is 25 s.
    record.createdAt = now;
    record.outputText = record.rawText;
    record.sourceTextChars = 0;
    stored.insert(stored.begin(), std::move(record));
    // The newest record is in front, so the cut drops the oldest.
    if (stored.size() > kHistoryLimit) stored.resize(kHistoryLimit);
    return stored;
}

// Not a coroutine itself, as HistoryWrites::recordCompletedVoiceInputField.
QCoro::Task<> KeyboardHistory::recordKeyboardInput(std::string text) {
    if (text.empty()) return noKeyboardWrite();
    return context_.state.keyboardHistoryWriteChain.enqueue(
        [write = Write{this, context_.store, context_.clock(), context_.state.keyboardLanguage, context_.watch(),
                       std::move(text)}]() mutable { return runWrite(std::move(write)); });
}

// Takes the write by value, so it lives in this coroutine's frame while appendKeyboardHistory uses
// it by reference across its waits.
QCoro::Task<> KeyboardHistory::runWrite(Write write) {
    try {
        co_await appendKeyboardHistory(write);
    } catch (const std::exception& error) {
        kControllerLog.info(std::string("keyboard history write failed: ") + error.what());
    }
}

// Re-reads the stored history, so records other writers stored meanwhile survive.
QCoro::Task<> KeyboardHistory::appendKeyboardHistory(Write& write) {
    // The owner may be gone by the time a queued write runs; the language captured at queueing
    // then applies.
    const ui::KeyboardLanguage language =
        write.watch.ownerAlive() ? write.owner->context_.state.keyboardLanguage : write.language;
    std::vector<DictationHistory> stored = co_await write.store.loadHistory();
    const base::Instant now = write.clock.now();
    // The same test as in withKeyboardText, with the same `now`, so blank text that extends
    // nothing ends here without a save.
    const bool changed = mayExtend(stored, now) || !base::trimWhitespace(write.text).empty();
    if (!changed) co_return;
    std::vector<DictationHistory> list = withKeyboardText(std::move(stored), now, language, write.text);
    co_await write.store.saveHistory(list);
    // Checked again because the owner may have gone during the waits; the save needs only the
    // store. The list is moved only after it has been saved.
    if (write.watch) write.owner->context_.update([&](VoiceTypingHomeState& s) { s.history = std::move(list); });
}

}  // namespace orvane::app::controller
