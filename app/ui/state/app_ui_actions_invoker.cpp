// Forwarding QML's requests to the current AppUiActions.
#include "app/ui/state/app_ui_actions_invoker.h"

#include <algorithm>

#include "app/ui/state/call_if_bound.h"
#include "app/ui/state/done_task.h"
#include "app/ui/view_log.h"

namespace orvane::app::ui {
namespace {

// Turns QML's requests, which carry ids, names and numbers, into calls of the callbacks in
// actions_. Arguments that stand for a record, term, role, tool or tab are first resolved to the
// value the callback expects; one that resolves to nothing is logged and the callback is not
// called. Plain requests then go through callIfBound, while those with a result to wait for return
// a QmlTask, mostly through forwardDone, even when nothing is bound.
template <typename Callback, typename... Args>
QCoro::QmlTask forwardDone(const Callback& callback, const char* name, Args&&... args) {
    // Calling an empty std::function throws, so this test must come first; QML still gets a task
    // to wait on.
    if (!callback) return unboundForQml(name);
    // Forwarding lets a temporary be moved into a by-value parameter, while a const reference such
    // as the prompt is copied into it and so outlives this call.
    return settledForQml(callback(std::forward<Args>(args)...));
}

// Copies each field into a QVariant, so the list does not depend on the items once they are gone.
// isImage is worked out here because the maps carry values, not methods.
QVariantList clipboardItemsForQml(std::vector<CloudClipboardItem> items) {
    QVariantList list;
    for (const CloudClipboardItem& item : items) {
        list.append(QVariantMap{{QStringLiteral("id"), QString::fromStdString(item.id)},
                                {QStringLiteral("type"), QString::fromStdString(item.type)},
                                {QStringLiteral("text"), QString::fromStdString(item.text)},
                                {QStringLiteral("deviceId"), QString::fromStdString(item.deviceId)},
                                {QStringLiteral("platform"), QString::fromStdString(item.platform)},
                                {QStringLiteral("isImage"), item.isImage()}});
    }
    return list;
}

}  // namespace

AppUiActionsInvoker::AppUiActionsInvoker(const AppUiState& state, const AppUiActions& actions, QObject* parent)
    : QObject(parent), state_(state), actions_(actions) {}

// The pointer leads into state_.history and is good only until that container changes, so callers
// use it at once and do not keep it. The id must match exactly, and the first match wins.
const DictationHistory* AppUiActionsInvoker::historyRecord(const QString& recordId, const char* callback) const {
    const std::string id = recordId.toStdString();
    const auto found = std::find_if(state_.history.begin(), state_.history.end(),
                                    [&](const DictationHistory& record) { return record.id == id; });
    if (found != state_.history.end()) return &*found;
    qCWarning(viewLog, "%s: no history record %s", callback, qUtf8Printable(recordId));
    return nullptr;
}

// The term's text serves as its key, matched exactly as stored, so a renamed term has to be asked
// for by its new text. The result points into state_ and is as short-lived as a history record's.
const DictionaryTerm* AppUiActionsInvoker::dictionaryTerm(const QString& term, const char* callback) const {
    const std::string text = term.toStdString();
    const auto found = std::find_if(state_.dictionaryTerms.begin(), state_.dictionaryTerms.end(),
                                    [&](const DictionaryTerm& entry) { return entry.term == text; });
    if (found != state_.dictionaryTerms.end()) return &*found;
    qCWarning(viewLog, "%s: no dictionary term %s", callback, qUtf8Printable(term));
    return nullptr;
}

const RoleToolSpec* AppUiActionsInvoker::role(const QString& name, const char* callback) const {
    const std::optional<ToolAction> tool = toolActionFromName(name.toStdString());
    // There are two ways to end with null: the name is no action at all, or it is an action
    // without a role entry. Both give the same warning.
    const RoleToolSpec* spec = tool ? roleToolSpecFor(*tool) : nullptr;
    if (spec == nullptr) qCWarning(viewLog, "%s: no role %s", callback, qUtf8Printable(name));
    return spec;
}

void AppUiActionsInvoker::selectTab(int tab) {
    // Tested before the cast, which would otherwise produce an AppTab that names no tab. With
    // kAppTabCount at 5, 0 to 4 pass, while -1 and 5 are logged and dropped.
    if (tab < 0 || tab >= kAppTabCount) {
        qCWarning(viewLog, "selectTab: no tab %d", tab);
        return;
    }
    callIfBound(actions_.selectTab, static_cast<AppTab>(tab));
}

QCoro::QmlTask AppUiActionsInvoker::refreshAppData() { return forwardDone(actions_.refreshAppData, "refreshAppData"); }
void AppUiActionsInvoker::openInputMethodSetup() { callIfBound(actions_.openInputMethodSetup); }
void AppUiActionsInvoker::checkBackend() { callIfBound(actions_.checkBackend); }
void AppUiActionsInvoker::checkAppVersion() { callIfBound(actions_.checkAppVersion); }
void AppUiActionsInvoker::refreshPromotionConfig() { callIfBound(actions_.refreshPromotionConfig); }

void AppUiActionsInvoker::showHistoryDetail(const QString& recordId) {
    // A failed lookup has already been logged with the name given here, so there is no else
    // branch.
    if (const DictationHistory* record = historyRecord(recordId, "showHistoryDetail"))
        callIfBound(actions_.showHistoryDetail, *record);
}

void AppUiActionsInvoker::useHistoryItem(const QString& recordId) {
    if (const DictationHistory* record = historyRecord(recordId, "useHistoryItem"))
        callIfBound(actions_.useHistoryItem, *record);
}

// The callback's parameter is a reference, so a callback that goes on working after it returns
// must copy what it needs from the record.
void AppUiActionsInvoker::deleteHistoryItem(const QString& recordId) {
    if (const DictationHistory* record = historyRecord(recordId, "deleteHistoryItem"))
        callIfBound(actions_.deleteHistoryItem, *record);
}

void AppUiActionsInvoker::refreshVoiceInputHint() { callIfBound(actions_.refreshVoiceInputHint); }
void AppUiActionsInvoker::showTranslationTargetSheet() { callIfBound(actions_.showTranslationTargetSheet); }
void AppUiActionsInvoker::toggleCloudClipboardSync() { callIfBound(actions_.toggleCloudClipboardSync); }
void AppUiActionsInvoker::refreshPinyinInputScheme() { callIfBound(actions_.refreshPinyinInputScheme); }
void AppUiActionsInvoker::setPinyinInputScheme(const QString& schemeId) {
    callIfBound(actions_.setPinyinInputScheme, schemeId);
}
void AppUiActionsInvoker::refreshInputPreferences() { callIfBound(actions_.refreshInputPreferences); }

void AppUiActionsInvoker::setInputPreference(const QString& optionKey, bool enabled) {
    callIfBound(actions_.setInputPreference, optionKey, enabled);
}

void AppUiActionsInvoker::showMicrophonePicker() { callIfBound(actions_.showMicrophonePicker); }

void AppUiActionsInvoker::openTool(const QString& tool) {
    // Takes the name of any action, with no lookup in the role table, unlike showRoleDetail.
    const std::optional<ToolAction> action = toolActionFromName(tool.toStdString());
    if (!action) {
        qCWarning(viewLog, "openTool: no tool %s", qUtf8Printable(tool));
        return;
    }
    callIfBound(actions_.openTool, *action);
}

void AppUiActionsInvoker::showRoleDetail(const QString& name) {
    if (const RoleToolSpec* spec = role(name, "showRoleDetail")) callIfBound(actions_.showRoleDetail, *spec);
}

QCoro::QmlTask AppUiActionsInvoker::saveRolePrompt(const QString& name, const QString& prompt) {
    const RoleToolSpec* spec = role(name, "saveRolePrompt");
    // role() has already logged the unknown name. The answer is the same as for an unbound
    // callback, so QML gets a task either way.
    if (spec == nullptr) return unboundForQml("saveRolePrompt");
    return forwardDone(actions_.saveRolePrompt, "saveRolePrompt", *spec, prompt);
}

QCoro::QmlTask AppUiActionsInvoker::resetRolePrompt(const QString& name) {
    const RoleToolSpec* spec = role(name, "resetRolePrompt");
    if (spec == nullptr) return unboundForQml("resetRolePrompt");
    return forwardDone(actions_.resetRolePrompt, "resetRolePrompt", *spec);
}

QCoro::QmlTask AppUiActionsInvoker::selectDesktopRole(const QString& name) {
    // An empty name is a valid request to clear the role, so it skips role() and its warning.
    const RoleToolSpec* spec = name.isEmpty() ? nullptr : role(name, "selectDesktopRole");
    // A null spec alone is ambiguous, so the name is tested again. "" goes on with null and clears
    // the role; an unknown name stops here, as passing its null on would clear the role by
    // mistake.
    if (!name.isEmpty() && spec == nullptr) return unboundForQml("selectDesktopRole");
    return forwardDone(actions_.selectDesktopRole, "selectDesktopRole", spec);
}

void AppUiActionsInvoker::openProfilePage() { callIfBound(actions_.openProfilePage); }
void AppUiActionsInvoker::openAuthPage() { callIfBound(actions_.openAuthPage); }
void AppUiActionsInvoker::savePhraseCapture() { callIfBound(actions_.savePhraseCapture); }
void AppUiActionsInvoker::cancelPhraseCapture() { callIfBound(actions_.cancelPhraseCapture); }
void AppUiActionsInvoker::refreshSystemPhrases() { callIfBound(actions_.refreshSystemPhrases); }

QCoro::QmlTask AppUiActionsInvoker::importAllSystemPhrases() {
    return forwardDone(actions_.importAllSystemPhrases, "importAllSystemPhrases");
}

void AppUiActionsInvoker::addDictionaryTerm() { callIfBound(actions_.addDictionaryTerm); }

void AppUiActionsInvoker::editDictionaryTerm(const QString& term) {
    if (const DictionaryTerm* entry = dictionaryTerm(term, "editDictionaryTerm"))
        callIfBound(actions_.editDictionaryTerm, *entry);
}

void AppUiActionsInvoker::deleteDictionaryTerm(const QString& term) {
    if (const DictionaryTerm* entry = dictionaryTerm(term, "deleteDictionaryTerm"))
        callIfBound(actions_.deleteDictionaryTerm, *entry);
}

void AppUiActionsInvoker::logout() { callIfBound(actions_.logout); }

QCoro::QmlTask AppUiActionsInvoker::loadCloudClipboardItems() {
    // The two steps of forwardDone are written out here because this result also needs a
    // converter.
    if (!actions_.loadCloudClipboardItems) return unboundForQml("loadCloudClipboardItems");
    // The lambda takes the finished vector by value and turns it into a list of maps that QML can
    // read.
    return settledForQml(actions_.loadCloudClipboardItems(), [](std::vector<CloudClipboardItem> items) {
        return QVariant(clipboardItemsForQml(std::move(items)));
    });
}

QCoro::QmlTask AppUiActionsInvoker::syncCurrentDeviceClipboard() {
    return forwardDone(actions_.syncCurrentDeviceClipboard, "syncCurrentDeviceClipboard");
}

QCoro::QmlTask AppUiActionsInvoker::deleteCloudClipboardItem(const QString& itemId) {
    // The id goes on without a lookup in state_, so an unknown one is left for the callback to
    // deal with.
    return forwardDone(actions_.deleteCloudClipboardItem, "deleteCloudClipboardItem", itemId);
}

void AppUiActionsInvoker::setDesktopInputMethodEnabled(bool enabled) {
    callIfBound(actions_.setDesktopInputMethodEnabled, enabled);
}
void AppUiActionsInvoker::setDesktopAppearanceMode(const QString& mode) {
    callIfBound(actions_.setDesktopAppearanceMode, mode);
}
void AppUiActionsInvoker::chooseDesktopMicrophone() { callIfBound(actions_.chooseDesktopMicrophone); }

QCoro::QmlTask AppUiActionsInvoker::submitFeedback(const QString& category, const QString& contact,
                                                   const QString& content) {
    // All three texts have the same type, so a swapped pair would still compile; naming the fields
    // keeps each in its place. The struct holds its own copies, which last beyond this call.
    return forwardDone(actions_.submitFeedback, "submitFeedback",
                       FeedbackSubmission{.category = category, .contact = contact, .content = content});
}

}  // namespace orvane::app::ui
