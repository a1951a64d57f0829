// What the user does with the history: delete a record, its detail sheet,
// the record search page and reusing a record's text in the in-app input.
#pragma once

#include "app/controller/controller_context.h"
#include "app/controller/views/view_assembly.h"
#include "app/dictation_history.h"

#include <QCoro/QCoroTask>

#include <optional>
#include <string>

namespace orvane::app::controller {

// Thread use: the main thread.
class HistoryActions {
public:
    HistoryActions(ControllerContext& context, ViewAssembly& assembly) : context_(context), assembly_(assembly) {}

    // Drops every record with the same id and creation time, then saves.
    QCoro::Task<> deleteHistoryItem(DictationHistory record);
    // Completes when the sheet closes.
    QCoro::Task<> showHistoryDetailSheet(DictationHistory record);
    // Reloads the history first; a failed read keeps the one in memory.
    QCoro::Task<> openRecordSearchPage(std::optional<WorkMode> mode = std::nullopt, std::string title = "搜索记录");
    // The record's text into the in-app input, counted as already recorded.
    void useHistoryItem(const DictationHistory& record);

private:
    QCoro::Task<bool> copyRecordText(std::string text);

    ControllerContext& context_;
    ViewAssembly& assembly_;
};

}  // namespace orvane::app::controller
