// AppUiActions for QML: one invokable per callback, forwarding to the
// record of the latest state.
#pragma once

#include "app/ui/state/app_ui_actions.h"
#include "app/ui/state/app_ui_state.h"

#include <QCoro/QCoroQmlTask>
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace orvane::app::ui {

// QML passes records by key: a history record by its id, a dictionary term
// by its text, a role by its tool's value name ("" for none in
// selectDesktopRole), tabs by index. A key the current state does not hold
// is a fault of the view: logged, nothing called.
//
// "Done" callbacks return a task QML can wait on with .then(result => ...);
// the result is {ok: true, value} or {ok: false, error: message}.
//
// Thread use: the GUI thread.
class AppUiActionsInvoker : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The actions come from the bridge")

public:
    // Both are the bridge's members and outlive this object.
    AppUiActionsInvoker(const AppUiState& state, const AppUiActions& actions, QObject* parent = nullptr);

    Q_INVOKABLE void selectTab(int tab);
    Q_INVOKABLE QCoro::QmlTask refreshAppData();
    Q_INVOKABLE void openInputMethodSetup();
    Q_INVOKABLE void checkBackend();
    Q_INVOKABLE void checkAppVersion();
    Q_INVOKABLE void refreshPromotionConfig();
    Q_INVOKABLE void showHistoryDetail(const QString& recordId);
    Q_INVOKABLE void useHistoryItem(const QString& recordId);
    Q_INVOKABLE void deleteHistoryItem(const QString& recordId);
    Q_INVOKABLE void refreshVoiceInputHint();
    Q_INVOKABLE void showTranslationTargetSheet();
    Q_INVOKABLE void toggleCloudClipboardSync();
    Q_INVOKABLE void refreshPinyinInputScheme();
    Q_INVOKABLE void setPinyinInputScheme(const QString& schemeId);
    Q_INVOKABLE void refreshInputPreferences();
    Q_INVOKABLE void setInputPreference(const QString& optionKey, bool enabled);
    Q_INVOKABLE void showMicrophonePicker();
    Q_INVOKABLE void openTool(const QString& tool);
    Q_INVOKABLE void showRoleDetail(const QString& role);
    Q_INVOKABLE QCoro::QmlTask saveRolePrompt(const QString& role, const QString& prompt);
    Q_INVOKABLE QCoro::QmlTask resetRolePrompt(const QString& role);
    Q_INVOKABLE QCoro::QmlTask selectDesktopRole(const QString& role);
    Q_INVOKABLE void openProfilePage();
    Q_INVOKABLE void openAuthPage();
    Q_INVOKABLE void savePhraseCapture();
    Q_INVOKABLE void cancelPhraseCapture();
    Q_INVOKABLE void refreshSystemPhrases();
    Q_INVOKABLE QCoro::QmlTask importAllSystemPhrases();
    Q_INVOKABLE void addDictionaryTerm();
    Q_INVOKABLE void editDictionaryTerm(const QString& term);
    Q_INVOKABLE void deleteDictionaryTerm(const QString& term);
    Q_INVOKABLE void logout();
    // value: a list of {id, type, text, deviceId, platform, isImage}
    Q_INVOKABLE QCoro::QmlTask loadCloudClipboardItems();
    Q_INVOKABLE QCoro::QmlTask syncCurrentDeviceClipboard();
    Q_INVOKABLE QCoro::QmlTask deleteCloudClipboardItem(const QString& itemId);
    Q_INVOKABLE void setDesktopInputMethodEnabled(bool enabled);
    Q_INVOKABLE void setDesktopAppearanceMode(const QString& mode);
    Q_INVOKABLE void chooseDesktopMicrophone();
    Q_INVOKABLE QCoro::QmlTask submitFeedback(const QString& category, const QString& contact, const QString& content);

private:
    const DictationHistory* historyRecord(const QString& recordId, const char* callback) const;
    const DictionaryTerm* dictionaryTerm(const QString& term, const char* callback) const;
    const RoleToolSpec* role(const QString& name, const char* callback) const;

    const AppUiState& state_;
    const AppUiActions& actions_;
};

}  // namespace orvane::app::ui
