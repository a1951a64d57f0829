// History reloads and the chained voice-input writes.
#include "app/controller/history/history_writes.h"

#include "app/controller/controller_log.h"
#include "app/ui/state/voice_input_duplicates.h"
#include "base/unicode_text.h"

#include <exception>

namespace orvane::app::controller {
namespace {


QCoro::Task<> nothingToWrite() { co_return; }

// `stored` with the record of a finished in-app voice input in front,
// duplicates collapsed and cut to the limit.
std::vector<DictationHistory> withVoiceInputRecord(const std::vector<DictationHistory>& stored, base::Instant now,
                                                   ui::KeyboardLanguage language, const std::string& text) {
    std::vector<DictationHistory> list;
    list.reserve(stored.size() + 1);
    DictationHistory& record = list.emplace_back();
    record.id = std::to_string(now.microsecondsSinceEpoch());
    record.createdAt = now;
    record.mode = WorkMode::dictate;
    record.profileName = "语音输入";
    record.outputText = text;
    record.provider = std::string(ui::kAppVoiceInputProvider);
    record.language = language == ui::KeyboardLanguage::chinese ? "zh" : "en";
    record.sourceTextChars = 0;
    list.insert(list.end(), stored.begin(), stored.end());
    list = ui::collapseRecentVoiceInputDuplicates(list);
    if (list.size() > kHistoryLimit) list.resize(kHistoryLimit);
    return list;
}

// The stored history with the new record, saved and given back.
QCoro::Task<std::vector<DictationHistory>> prependVoiceInputRecord(LocalStore& store, base::Instant now,
                                                                   ui::KeyboardLanguage language, std::string text) {
    const std::vector<DictationHistory> stored = co_await store.loadHistory();
    std::vector<DictationHistory> list = withVoiceInputRecord(stored, now, language, text);
    co_await store.saveHistory(list);
    co_return list;
}

}  // namespace

QCoro::Task<> HistoryWrites::refreshHistoryFromStore() {
    const MountWatch watch = context_.watch();
    LocalStore& store = context_.store;  // outlives the controller
    try {
        const std::vector<DictationHistory> loaded = co_await store.loadHistory();
        std::vector<DictationHistory> collapsed = ui::collapseRecentVoiceInputDuplicates(loaded);
        if (collapsed.size() != loaded.size()) co_await store.saveHistory(collapsed);
        if (watch) context_.update([&](VoiceTypingHomeState& s) { s.history = std::move(collapsed); });
    } catch (const std::exception& error) {
        kControllerLog.info(std::string("history refresh failed: ") + error.what());
    }
}

// Not a coroutine itself: gcc 12 destroys a moved text twice when a
// coroutine builds the job's captures in its frame.
QCoro::Task<> HistoryWrites::recordCompletedVoiceInputField(std::string text) {
    std::string trimmed(base::trimWhitespace(text));
    if (trimmed.empty()) return nothingToWrite();
    return context_.state.voiceHistoryWriteChain.enqueue(
        [write = VoiceInputWrite{this, context_.store, context_.scheduler, context_.state.keyboardLanguage,
                                 context_.watch(), std::move(trimmed)}]() mutable {
            return runVoiceInputWrite(std::move(write));
        });
}

// A failed write is logged here, so the one queued behind it still runs. The
// write may start after the controller is gone: it then goes through the
// store alone, which outlives the controller.
QCoro::Task<> HistoryWrites::runVoiceInputWrite(VoiceInputWrite write) {
    try {
        if (write.watch.ownerAlive())
            co_await write.owner->persistCompletedVoiceInputField(std::move(write.text));
        else
            co_await prependVoiceInputRecord(write.store, write.scheduler.clock().now(), write.language,
                                             std::move(write.text));
    } catch (const std::exception& error) {
        kControllerLog.info(std::string("voice input history write failed: ") + error.what());
    }
}

QCoro::Task<> HistoryWrites::persistCompletedVoiceInputField(std::string text) {
    const MountWatch watch = context_.watch();
    std::vector<DictationHistory> list =
        co_await prependVoiceInputRecord(context_.store, context_.now(), context_.state.keyboardLanguage, std::move(text));
    if (watch) context_.update([&](VoiceTypingHomeState& s) { s.history = std::move(list); });
}

}  // namespace orvane::app::controller
