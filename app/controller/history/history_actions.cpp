// Deleting, showing, searching and reusing history records.
#include "app/controller/history/history_actions.h"

#include "app/controller/controller_errors.h"
#include "app/controller/controller_log.h"
#include "base/qt/detach.h"
#include "base/unicode_text.h"

#include <algorithm>

namespace orvane::app::controller {

// Carries out the user's actions on history records: deleting one, showing its details, copying
// its text, searching the list and reusing a record in the in-app input. The detail sheet and the
// search page are awaited as views, and both lead to useHistoryItem when the user picks a record.
// The controller can go away during a wait, so a mount watch taken beforehand is checked before
// its state is used again.
QCoro::Task<> HistoryActions::deleteHistoryItem(DictationHistory record) {
    const MountWatch watch = context_.watch();
    std::vector<DictationHistory> kept;
    std::copy_if(context_.state.history.begin(), context_.state.history.end(), std::back_inserter(kept),
                 [&](const DictationHistory& other) {
                     return other.id != record.id || other.createdAt != record.createdAt;
                 });
    // Saving comes before the state change: if it throws, the list on screen stays as it was and
    // no success message appears.
    co_await context_.store.saveHistory(kept);
    if (!watch) co_return;
    context_.update([&](VoiceTypingHomeState& s) { s.history = std::move(kept); });
    context_.showAppSnack("记录已删除", false);
}

QCoro::Task<> HistoryActions::showHistoryDetailSheet(DictationHistory record) {
    if (!context_.mounted()) co_return;
    const MountWatch watch = context_.watch();
    HistoryDetailSheetRequest request{.record = record};
    // The sheet may call this while it is open, so the watch is checked before `this` is used.
    request.copy = [this, watch](std::string text) -> QCoro::Task<bool> {
        if (!watch) co_return false;
        co_return co_await copyRecordText(std::move(text));
    };
    const std::optional<HistoryDetailSheetAnswer> answer = co_await context_.views.present(std::move(request));
    if (watch && answer && answer->reuseRecord) useHistoryItem(record);
}

// Copies the trimmed text. A blank record shows an error message and returns false, leaving the
// clipboard alone.
QCoro::Task<bool> HistoryActions::copyRecordText(std::string text) {
    const std::string trimmed(base::trimWhitespace(text));
    if (trimmed.empty()) {
        context_.showAppSnack("这条记录没有可复制内容", true);
        co_return false;
    }
    co_return context_.copyPlainText(trimmed);
}

QCoro::Task<> HistoryActions::openRecordSearchPage(std::optional<WorkMode> mode, std::string title) {
    if (!context_.mounted()) co_return;
    const MountWatch watch = context_.watch();
    // Starts from the list in memory, which is what the page shows if the reload fails.
    std::vector<DictationHistory> records = context_.state.history;
    try {
        std::vector<DictationHistory> loaded = co_await context_.store.loadHistory();
        if (!watch) co_return;
        // Copied before `loaded` is moved into the state, because the page and the index lookup
        // below need their own list.
        records = loaded;
        context_.update([&](VoiceTypingHomeState& s) { s.history = std::move(loaded); });
    } catch (...) {
        kControllerLog.debug("record page history refresh failed: " + errorMessage(std::current_exception()));
    }
    // A failed load skips the check inside the try block, so the watch is tested again before the
    // views are used.
    if (!watch) co_return;
    RecordSearchPageRequest request{.title = std::move(title), .records = records, .mode = mode};
    const std::optional<RecordSearchPageAnswer> answer = co_await context_.views.present(std::move(request));
    // The index is looked up in the list given to the page, not in the state's history, which may
    // have changed meanwhile. The bound check also covers an empty list.
    if (watch && answer && answer->index < records.size()) useHistoryItem(records[answer->index]);
}

void HistoryActions::useHistoryItem(const DictationHistory& record) {
    // Blank output falls back to the raw text: output "  " with raw "你好" reuses "你好".
    const bool outputBlank = base::trimWhitespace(record.outputText).empty();
    const std::string text = outputBlank ? record.rawText : record.outputText;
    VoiceTypingHomeState& s = context_.state;
    s.inputController.setText(QString::fromStdString(text));
    context_.update([&](VoiceTypingHomeState& st) {
        // Only this copy is trimmed: for " hi " it holds "hi", while the input and voiceResultText
        // keep the spaces.
        st.lastRecordedVoiceInputText = std::string(base::trimWhitespace(text));
        st.voiceResultText = text;
    });
    assembly_.selectTab(ui::AppTab::voice);
}

}  // namespace orvane::app::controller
