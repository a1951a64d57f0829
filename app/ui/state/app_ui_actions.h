// What a page may ask of the controller: callbacks bound to its operations.
#pragma once

#include "app/cloud_clipboard_item.h"
#include "app/dictation_history.h"
#include "app/dictionary_term.h"
#include "app/role_tool_spec.h"
#include "app/tool_action.h"
#include "app/ui/state/app_tab.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <vector>

namespace orvane::app::ui {

// The three texts of a feedback message, all required.
struct FeedbackSubmission {
    QString category;
    QString contact;
    QString content;
};

// Callbacks in declaration order. The controller binds every one to itself;
// a callback of an earlier build still reaches the same controller. Those
// returning a task complete when the operation has finished ("done"); the
// others start it and return at once. An empty callback is not bound.
struct AppUiActions {
    std::function<void(AppTab)> selectTab;
    std::function<QCoro::Task<>()> refreshAppData;
    std::function<void()> openInputMethodSetup;
    std::function<void()> checkBackend;
    std::function<void()> checkAppVersion;
    std::function<void()> refreshPromotionConfig;
    std::function<void(const DictationHistory&)> showHistoryDetail;
    std::function<void(const DictationHistory&)> useHistoryItem;
    std::function<void(const DictationHistory&)> deleteHistoryItem;
    std::function<void()> refreshVoiceInputHint;
    std::function<void()> showTranslationTargetSheet;
    std::function<void()> toggleCloudClipboardSync;
    std::function<void()> refreshPinyinInputScheme;
    std::function<void(const QString& schemeId)> setPinyinInputScheme;
    std::function<void()> refreshInputPreferences;
    std::function<void(const QString& optionKey, bool enabled)> setInputPreference;
    std::function<void()> showMicrophonePicker;
    std::function<void(ToolAction)> openTool;
    std::function<void(const RoleToolSpec&)> showRoleDetail;
    // Texts of "done" callbacks are taken by value: they outlive the call.
    std::function<QCoro::Task<bool>(const RoleToolSpec&, QString prompt)> saveRolePrompt;
    std::function<QCoro::Task<>(const RoleToolSpec&)> resetRolePrompt;
    // Null clears the active role (an entry of roleToolSpecs() otherwise).
    // False while a dictation records or processes.
    std::function<QCoro::Task<bool>(const RoleToolSpec*)> selectDesktopRole;
    std::function<void()> openProfilePage;
    std::function<void()> openAuthPage;
    std::function<void()> savePhraseCapture;    // offered only while phraseCaptureActive
    std::function<void()> cancelPhraseCapture;  // the same
    std::function<void()> refreshSystemPhrases;
    std::function<QCoro::Task<>()> importAllSystemPhrases;
    std::function<void()> addDictionaryTerm;
    std::function<void(const DictionaryTerm&)> editDictionaryTerm;
    std::function<void(const DictionaryTerm&)> deleteDictionaryTerm;
    std::function<void()> logout;
    std::function<QCoro::Task<std::vector<CloudClipboardItem>>()> loadCloudClipboardItems;
    std::function<QCoro::Task<>()> syncCurrentDeviceClipboard;
    std::function<QCoro::Task<>(QString itemId)> deleteCloudClipboardItem;
    std::function<void(bool enabled)> setDesktopInputMethodEnabled;
    std::function<void(const QString& mode)> setDesktopAppearanceMode;
    std::function<void()> chooseDesktopMicrophone;
    // Failures of the service reach the caller.
    std::function<QCoro::Task<>(FeedbackSubmission)> submitFeedback;
};

}  // namespace orvane::app::ui
