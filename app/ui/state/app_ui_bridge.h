// Carries the controller's UI state into QML and the views' requests back.
#pragma once

#include "app/ui/state/app_ui_actions.h"
#include "app/ui/state/app_ui_actions_invoker.h"
#include "app/ui/state/app_ui_state.h"
#include "app/ui/state/focus_handle.h"
#include "app/ui/state/keyboard_actions.h"
#include "app/ui/state/keyboard_actions_invoker.h"
#include "app/ui/state/keyboard_ui_bridge.h"
#include "app/ui/state/keyed_list_model.h"
#include "app/ui/state/text_editing_model.h"
#include "app/ui/state/state_rows.h"

#include <QObject>
#include <QStringList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace orvane::app::ui {

// apply() emits only the change signals of the fields that changed (a level
// tick touches only the keyboard's level). The four record lists are keyed
// models updated in place, never reset. Enumerations are indexes; records
// are maps (state_rows.h); a getter of the state is a property that
// signals when its value changes. `actions` and `keyboardActions` forward
// to the records last set.
//
// Thread use: the GUI thread.
class AppUiBridge : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The bridge is the controller's")
    Q_PROPERTY(int tab READ tab NOTIFY tabChanged)
    Q_PROPERTY(QVariantMap settings READ settings NOTIFY settingsChanged)
    Q_PROPERTY(QString appVersion READ appVersion NOTIFY appVersionChanged)
    Q_PROPERTY(QString appBuildNumber READ appBuildNumber NOTIFY appBuildNumberChanged)
    Q_PROPERTY(bool microphonesLoading READ microphonesLoading NOTIFY microphonesLoadingChanged)
    Q_PROPERTY(QString pinyinInputScheme READ pinyinInputScheme NOTIFY pinyinInputSchemeChanged)
    Q_PROPERTY(QVariantMap inputPreferences READ inputPreferences NOTIFY inputPreferencesChanged)
    Q_PROPERTY(QStringList voiceShortcutLabels READ voiceShortcutLabels NOTIFY voiceShortcutLabelsChanged)
    Q_PROPERTY(bool voiceShortcutsRegistered READ voiceShortcutsRegistered NOTIFY voiceShortcutsRegisteredChanged)
    Q_PROPERTY(QVariantMap session READ session NOTIFY sessionChanged)
    Q_PROPERTY(bool signedIn READ signedIn NOTIFY signedInChanged)
    Q_PROPERTY(QVariantMap usageQuota READ usageQuota NOTIFY usageQuotaChanged)
    Q_PROPERTY(QVariantMap monthlyUsage READ monthlyUsage NOTIFY monthlyUsageChanged)
    Q_PROPERTY(QString profileNickname READ profileNickname NOTIFY profileNicknameChanged)
    Q_PROPERTY(TextEditingModel* inputController READ inputController NOTIFY inputControllerChanged)
    Q_PROPERTY(FocusHandle* inputFocusNode READ inputFocusNode NOTIFY inputFocusNodeChanged)
    Q_PROPERTY(QString inputHintText READ inputHintText NOTIFY inputHintTextChanged)
    Q_PROPERTY(bool phraseCaptureActive READ phraseCaptureActive NOTIFY phraseCaptureActiveChanged)
    Q_PROPERTY(int returnTab READ returnTab NOTIFY returnTabChanged)
    Q_PROPERTY(bool systemPhrasesLoading READ systemPhrasesLoading NOTIFY systemPhrasesLoadingChanged)
    Q_PROPERTY(QVariantMap promotionSlot READ promotionSlot NOTIFY promotionSlotChanged)
    Q_PROPERTY(QVariantMap rolePromptOverrides READ rolePromptOverrides NOTIFY rolePromptOverridesChanged)
    Q_PROPERTY(QString profileTitle READ profileTitle NOTIFY profileTitleChanged)
    Q_PROPERTY(QString primaryVoiceShortcutLabel READ primaryVoiceShortcutLabel NOTIFY primaryVoiceShortcutLabelChanged)
    Q_PROPERTY(QString microphoneSelectionLabel READ microphoneSelectionLabel NOTIFY microphoneSelectionLabelChanged)
    Q_PROPERTY(QString microphoneSelectionStatus READ microphoneSelectionStatus NOTIFY microphoneSelectionStatusChanged)
    Q_PROPERTY(KeyboardUiBridge* keyboard READ keyboard CONSTANT)
    Q_PROPERTY(KeyedListModel* microphoneOptions READ microphoneOptions CONSTANT)
    Q_PROPERTY(KeyedListModel* dictionaryTerms READ dictionaryTerms CONSTANT)
    Q_PROPERTY(KeyedListModel* history READ history CONSTANT)
    Q_PROPERTY(KeyedListModel* customPhraseEntries READ customPhraseEntries CONSTANT)
    Q_PROPERTY(AppUiActionsInvoker* actions READ actions CONSTANT)
    Q_PROPERTY(KeyboardActionsInvoker* keyboardActions READ keyboardActions CONSTANT)

public:
    // Leaves state_ at its defaults and both action records default-constructed, until apply() and
    // the two setters are called.
    explicit AppUiBridge(QObject* parent = nullptr);

    // Takes a whole snapshot by value, so a caller can move it in. Fields left at their defaults
    // count as new values and overwrite what was there; there is no partial update.
    void apply(AppUiState state);
    // Moves into the member that actionsInvoker_ already refers to, so the invoker needs no
    // rebinding and the constant `actions` property needs no signal. The previous record's
    // callbacks are dropped.
    void setActions(AppUiActions actions) { actions_ = std::move(actions); }
    void setKeyboardActions(KeyboardActions actions) { keyboardActions_ = std::move(actions); }
    // A reference to the live member: the next apply() changes what it shows, so copy whatever has
    // to outlast that.
    const AppUiState& state() const { return state_; }

    // The number is the enumerator's value, so reordering AppTab changes what the indexes used in
    // QML mean.
    int tab() const { return static_cast<int>(state_.tab); }
    // The map is built anew on each read and handed over by value; changing it in QML does not
    // change the state.
    QVariantMap settings() const { return settingsMap(state_.settings); }
    QString appVersion() const { return state_.appVersion; }
    QString appBuildNumber() const { return state_.appBuildNumber; }
    bool microphonesLoading() const { return state_.microphonesLoading; }
    QString pinyinInputScheme() const { return state_.pinyinInputScheme; }
    QVariantMap inputPreferences() const { return inputPreferencesMap(state_.inputPreferences); }
    QStringList voiceShortcutLabels() const { return state_.voiceShortcutLabels; }
    bool voiceShortcutsRegistered() const { return state_.voiceShortcutsRegistered; }
    // The optional itself is passed on, so sessionMap also has to cover the signed-out case. Views
    // can test signedIn instead of inspecting the map.
    QVariantMap session() const { return sessionMap(state_.session); }
    // Whether a session record is present is the whole test; its contents are not looked at.
    bool signedIn() const { return state_.session.has_value(); }
    QVariantMap usageQuota() const { return usageQuotaMap(state_.usageQuota); }
    QVariantMap monthlyUsage() const { return monthlyUsageMap(state_.monthlyUsage); }
    QString profileNickname() const { return state_.profileNickname; }
    // Null until a snapshot that carries the object is applied, so a view must cope with null. The
    // same holds for inputFocusNode.
    TextEditingModel* inputController() const { return state_.inputController; }
    FocusHandle* inputFocusNode() const { return state_.inputFocusNode; }
    QString inputHintText() const { return state_.inputHintText; }
    bool phraseCaptureActive() const { return state_.phraseCaptureActive; }
    // Uses the same numbering as tab, so it can be passed to selectTab as it is.
    int returnTab() const { return static_cast<int>(state_.returnTab); }
    bool systemPhrasesLoading() const { return state_.systemPhrasesLoading; }
    QVariantMap promotionSlot() const { return promotionSlotMap(state_.promotionSlot); }
    QVariantMap rolePromptOverrides() const { return rolePromptOverridesMap(state_.rolePromptOverrides); }
    // This and the next three getters compute their text from the snapshot on each read; apply()
    // calls the same functions on the old and new state to decide whether to signal.
    QString profileTitle() const { return state_.profileTitle(); }
    QString primaryVoiceShortcutLabel() const { return state_.primaryVoiceShortcutLabel(); }
    QString microphoneSelectionLabel() const { return state_.microphoneSelectionLabel(); }
    QString microphoneSelectionStatus() const { return state_.microphoneSelectionStatus(); }
    // The address of a member, the same for the bridge's whole life. That is why this property and
    // the models and invokers below can be CONSTANT: their contents change, the pointer does not.
    KeyboardUiBridge* keyboard() { return &keyboard_; }
    KeyedListModel* microphoneOptions() { return &microphoneOptions_; }
    KeyedListModel* dictionaryTerms() { return &dictionaryTerms_; }
    KeyedListModel* history() { return &history_; }
    KeyedListModel* customPhraseEntries() { return &customPhraseEntries_; }
    AppUiActionsInvoker* actions() { return &actionsInvoker_; }
    KeyboardActionsInvoker* keyboardActions() { return &keyboardActionsInvoker_; }

    // The shell's tab bar; the same as actions.selectTab.
    Q_INVOKABLE void selectTab(int tab) { actionsInvoker_.selectTab(tab); }

signals:
    // The signals below are emitted from apply() once state_ and the lists are up to date. A new
    // property needs its own comparison there, otherwise bindings to it keep the old value.
    void tabChanged();
    void settingsChanged();
    void appVersionChanged();
    void appBuildNumberChanged();
    void microphonesLoadingChanged();
    void pinyinInputSchemeChanged();
    void inputPreferencesChanged();
    void voiceShortcutLabelsChanged();
    void voiceShortcutsRegisteredChanged();
    void sessionChanged();
    // Comes right after sessionChanged when a session appears or disappears.
    void signedInChanged();
    void usageQuotaChanged();
    void monthlyUsageChanged();
    void profileNicknameChanged();
    // Means that another object, or null, took the place of the old one, so views have to attach
    // again.
    void inputControllerChanged();
    void inputFocusNodeChanged();
    void inputHintTextChanged();
    void phraseCaptureActiveChanged();
    void returnTabChanged();
    void systemPhrasesLoadingChanged();
    void promotionSlotChanged();
    void rolePromptOverridesChanged();
    // From here on the signals belong to computed texts, each of which may depend on several
    // fields: the microphone label, for example, follows both the settings and the device list.
    void profileTitleChanged();
    void primaryVoiceShortcutLabelChanged();
    void microphoneSelectionLabelChanged();
    void microphoneSelectionStatusChanged();

private:
    // Call it only after state_ holds the new snapshot; `old` is the one it replaced.
    void updateLists(const AppUiState& old);

    // Keep this and the action records declared above the invokers. Members are built in
    // declaration order and destroyed in reverse, so the invokers' sources exist before them and
    // outlast them.
    AppUiState state_;
    AppUiActions actions_;
    KeyboardActions keyboardActions_;
    KeyboardUiBridge keyboard_;
    // Each model's roles are fixed here, at construction, while its rows come from the matching
    // rows function in updateLists(). A column added to one has to be added to the other.
    KeyedListModel microphoneOptions_{microphoneRoles()};
    KeyedListModel dictionaryTerms_{dictionaryTermRoles()};
    KeyedListModel history_{historyRoles()};
    KeyedListModel customPhraseEntries_{customPhraseRoles()};
    // Bound to the members and not to copies, so a key passed from QML is looked up in the
    // snapshot applied last, and the call goes to the record set last.
    AppUiActionsInvoker actionsInvoker_{state_, actions_};
    KeyboardActionsInvoker keyboardActionsInvoker_{keyboardActions_};
};

}  // namespace orvane::app::ui
