// History reloads and the chained voice-input writes.
#include "app/controller/history_writes.h"

#include "app/controller/controller_log.h"
#include "app/ui/state/voice_input_duplicates.h"
#include "base/unicode_text.h"

#include <exception>

namespace orvane::app::controller {
namespace {

constexpr std::size_t kHistoryLimit = 80;

// The stored history with the record of a finished in-app voice input in
// front, duplicates collapsed and cut to the limit, saved and given back.
QCoro::Task<std::vector<DictationHistory>> prependVoiceInputRecord(LocalStore& store, base::Instant now,
                                                                   ui::KeyboardLanguage language, std::string text) {
    std::vector<DictationHistory> stored = co_await store.loadHistory();
    DictationHistory record;
    record.id = std::to_string(now.microsecondsSinceEpoch());
    record.createdAt = now;
    record.mode = WorkMode::dictate;
    record.profileName = "语音输入";
    record.outputText = std::move(text);
    record.provider = std::string(ui::kAppVoiceInputProvider);
    record.language = language == ui::KeyboardLanguage::chinese ? "zh" : "en";
    record.sourceTextChars = 0;
    stored.insert(stored.begin(), std::move(record));
    std::vector<DictationHistory> list = ui::collapseRecentVoiceInputDuplicates(stored);
    if (list.size() > kHistoryLimit) list.resize(kHistoryLimit);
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

QCoro::Task<> HistoryWrites::recordCompletedVoiceInputField(std::string text) {
    std::string trimmed(base::trimWhitespace(text));
    if (trimmed.empty()) co_return;
    // A failed write is logged here, so the one queued behind it still runs.
    // The job may start after the controller is gone: it then writes through
    // the store alone, which outlives the controller.
    LocalStore& store = context_.store;
    base::Scheduler& scheduler = context_.scheduler;
    const ui::KeyboardLanguage language = context_.state.keyboardLanguage;
    co_await context_.state.voiceHistoryWriteChain.enqueue(
        [this, &store, &scheduler, language, watch = context_.watch(), text = std::move(trimmed)]() -> QCoro::Task<> {
            try {
                if (watch.ownerAlive())
                    co_await persistCompletedVoiceInputField(text);
                else
                    co_await prependVoiceInputRecord(store, scheduler.clock().now(), language, text);
            } catch (const std::exception& error) {
                kControllerLog.info(std::string("voice input history write failed: ") + error.what());
            }
        });
}

QCoro::Task<> HistoryWrites::persistCompletedVoiceInputField(std::string text) {
    const MountWatch watch = context_.watch();
    std::vector<DictationHistory> list =
        co_await prependVoiceInputRecord(context_.store, context_.now(), context_.state.keyboardLanguage, std::move(text));
    if (watch) context_.update([&](VoiceTypingHomeState& s) { s.history = std::move(list); });
}

}  // namespace orvane::app::controller
