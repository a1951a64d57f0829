// Field-by-field change signals and keyed list updates.
#include "app/ui/state/app_ui_bridge.h"

#include <QCoro/QCoroQml>
#include <utility>

namespace orvane::app::ui {

// The children created as value members are given a parent here but still die with the bridge's
// members, before the QObject base destructor runs; each leaves its parent's child list as it
// goes, so the base has none of them left to delete a second time.
AppUiBridge::AppUiBridge(QObject* parent) : QObject(parent) {
    // Owned as members; parented so QML treats them as C++-owned children.
    for (QObject* child :
         std::initializer_list<QObject*>{&keyboard_, &microphoneOptions_, &dictionaryTerms_, &history_,
                                         &customPhraseEntries_, &actionsInvoker_, &keyboardActionsInvoker_}) {
        child->setParent(this);
    }
    // QML waits on the "done" actions' tasks.
    QCoro::Qml::registerTypes();
}

// The order matters: the new state is stored first, then the keyboard and the lists follow, and
// the signals come last. A handler that reads any property during a signal therefore sees the
// complete new snapshot.
void AppUiBridge::apply(AppUiState state) {
    // Assigns into the existing member, so the reference actionsInvoker_ holds to state_ stays
    // valid, and keeps the previous snapshot for the comparisons below.
    const AppUiState old = std::exchange(state_, std::move(state));
    keyboard_.apply(state_.keyboard);
    updateLists(old);
    if (old.tab != state_.tab) emit tabChanged();
    if (old.settings != state_.settings) emit settingsChanged();
    if (old.appVersion != state_.appVersion) emit appVersionChanged();
    if (old.appBuildNumber != state_.appBuildNumber) emit appBuildNumberChanged();
    if (old.microphonesLoading != state_.microphonesLoading) emit microphonesLoadingChanged();
    if (old.pinyinInputScheme != state_.pinyinInputScheme) emit pinyinInputSchemeChanged();
    if (old.inputPreferences != state_.inputPreferences) emit inputPreferencesChanged();
    if (old.voiceShortcutLabels != state_.voiceShortcutLabels) emit voiceShortcutLabelsChanged();
    if (old.voiceShortcutsRegistered != state_.voiceShortcutsRegistered) emit voiceShortcutsRegisteredChanged();
    // Replacing one session with a different one emits only sessionChanged; signing in or out also
    // emits signedInChanged.
    if (old.session != state_.session) emit sessionChanged();
    if (old.session.has_value() != state_.session.has_value()) emit signedInChanged();
    if (old.usageQuota != state_.usageQuota) emit usageQuotaChanged();
    if (old.monthlyUsage != state_.monthlyUsage) emit monthlyUsageChanged();
    if (old.profileNickname != state_.profileNickname) emit profileNicknameChanged();
    // This and the next line compare addresses, so edits inside the same object emit nothing here.
    if (old.inputController != state_.inputController) emit inputControllerChanged();
    if (old.inputFocusNode != state_.inputFocusNode) emit inputFocusNodeChanged();
    if (old.inputHintText != state_.inputHintText) emit inputHintTextChanged();
    if (old.phraseCaptureActive != state_.phraseCaptureActive) emit phraseCaptureActiveChanged();
    if (old.returnTab != state_.returnTab) emit returnTabChanged();
    if (old.systemPhrasesLoading != state_.systemPhrasesLoading) emit systemPhrasesLoadingChanged();
    if (old.promotionSlot != state_.promotionSlot) emit promotionSlotChanged();
    if (old.rolePromptOverrides != state_.rolePromptOverrides) emit rolePromptOverridesChanged();
    // The last four compare computed results instead of fields. A nickname going from "Ana" to "
    // Ana " emits profileNicknameChanged but not profileTitleChanged, as the title is trimmed.
    if (old.profileTitle() != state_.profileTitle()) emit profileTitleChanged();
    if (old.primaryVoiceShortcutLabel() != state_.primaryVoiceShortcutLabel()) emit primaryVoiceShortcutLabelChanged();
    if (old.microphoneSelectionLabel() != state_.microphoneSelectionLabel()) emit microphoneSelectionLabelChanged();
    if (old.microphoneSelectionStatus() != state_.microphoneSelectionStatus()) emit microphoneSelectionStatusChanged();
}

// Reads state_ as the new side, so it must run after apply() has replaced it. Rows are built only
// for a list whose records differ.
void AppUiBridge::updateLists(const AppUiState& old) {
    if (old.microphoneOptions != state_.microphoneOptions)
        microphoneOptions_.update(microphoneRows(state_.microphoneOptions));
    if (old.dictionaryTerms != state_.dictionaryTerms)
        dictionaryTerms_.update(dictionaryTermRows(state_.dictionaryTerms));
    if (old.history != state_.history) history_.update(historyRows(state_.history));
    if (old.customPhraseEntries != state_.customPhraseEntries) {
        customPhraseEntries_.update(customPhraseRows(state_.customPhraseEntries));
    }
}

}  // namespace orvane::app::ui
