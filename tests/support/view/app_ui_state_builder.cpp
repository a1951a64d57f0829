// Default UI states and their named changes.
#include "tests/support/view/app_ui_state_builder.h"

namespace orvane::testing {

using app::ui::AppUiState;
using app::ui::KeyboardUiState;

// Builds UI states for view tests from fixed defaults, which chained setters then change one
// aspect at a time. Each setter writes straight into the builder's state and returns the builder,
// so when two touch the same field the later call wins. The keyboard part has its own builder,
// whose build result can be handed over through keyboard(). That builder also derives one field at
// build time instead of storing it.
AppUiStateBuilder::AppUiStateBuilder() {
    state_.appVersion = QStringLiteral("1.0.12");
    state_.appBuildNumber = QStringLiteral("12");
    state_.microphoneOptions = {app::AudioInputDeviceOption{.id = "built-in", .name = "MacBook Pro 麦克风"}};
    state_.voiceShortcutLabels = {QStringLiteral("⌃⌥ Space")};
    state_.voiceShortcutsRegistered = true;
    state_.inputHintText = QStringLiteral("点击麦克风开始说话");
}

AppUiStateBuilder& AppUiStateBuilder::tab(app::ui::AppTab tab) {
    state_.tab = tab;
    return *this;
}

AppUiStateBuilder& AppUiStateBuilder::signedIn(const QString& displayName) {
    app::AuthSession session;
    session.accessToken = "test-access-token";
    session.refreshToken = "test-refresh-token";
    session.user.username = "user-1";
    session.user.displayName = displayName.toStdString();
    state_.session = std::move(session);
    // Set along with the session so the quota matches a signed-in user; a quota changed earlier in
    // the chain is overwritten.
    state_.usageQuota = app::UsageQuotaStatus::localDefault(app::SignInState::signedIn);
    return *this;
}

AppUiStateBuilder& AppUiStateBuilder::nickname(const QString& nickname) {
    state_.profileNickname = nickname;
    return *this;
}

AppUiStateBuilder& AppUiStateBuilder::voiceShortcutLabels(QStringList labels) {
    state_.voiceShortcutLabels = std::move(labels);
    return *this;
}

app::DictationHistory builtHistoryRecord(int number) {
    app::DictationHistory record;
    record.id = "history-" + std::to_string(number);
    // Records are one minute apart, going back from kBuilderNow: number 1 is at that moment,
    // number 3 is 120,000,000 microseconds earlier. The 64-bit factor matters, since a 32-bit
    // product would overflow from number 37 on.
    record.createdAt = kBuilderNow - base::Microseconds(std::int64_t{60'000'000} * (number - 1));
    record.rawText = "第 " + std::to_string(number) + " 条语音记录";
    record.outputText = record.rawText;
    record.provider = "orvane-asr";
    record.sourceTextChars = 8;
    return record;
}

AppUiStateBuilder& AppUiStateBuilder::history(int count) {
    // Drops records added before, so addHistory has to come after this call. A count of zero or
    // less leaves the list empty.
    state_.history.clear();
    for (int number = 1; number <= count; ++number) state_.history.push_back(builtHistoryRecord(number));
    return *this;
}

AppUiStateBuilder& AppUiStateBuilder::addHistory(app::DictationHistory record) {
    // Goes to the front, where history() puts its newest record, whatever the record's createdAt
    // says.
    state_.history.insert(state_.history.begin(), std::move(record));
    return *this;
}

AppUiStateBuilder& AppUiStateBuilder::dictionaryTerms(const QStringList& terms) {
    state_.dictionaryTerms.clear();
    for (const QString& term : terms) state_.dictionaryTerms.push_back(app::DictionaryTerm{.term = term.toStdString()});
    return *this;
}

AppUiStateBuilder& AppUiStateBuilder::customPhrases(const QStringList& phrases) {
    // The phrases live twice, as entries and as the keyboard's plain texts, and both lists are
    // rebuilt together to keep the same order.
    state_.customPhraseEntries.clear();
    state_.keyboard.phraseTexts.clear();
    for (const QString& phrase : phrases) {
        state_.customPhraseEntries.push_back(app::CustomPhraseEntry{.text = phrase.toStdString()});
        state_.keyboard.phraseTexts.append(phrase);
    }
    return *this;
}

AppUiStateBuilder& AppUiStateBuilder::keyboard(KeyboardUiState keyboard) {
    // Replaces the whole keyboard state, including the phrase texts set by customPhrases, so call
    // that one afterwards if both are used.
    state_.keyboard = std::move(keyboard);
    return *this;
}

AppUiStateBuilder& AppUiStateBuilder::inputField(app::ui::TextEditingModel& text, app::ui::FocusHandle& focus) {
    // Only the addresses are stored, so the caller must keep both objects alive while a state
    // built from them is in use.
    state_.inputController = &text;
    state_.inputFocusNode = &focus;
    return *this;
}

AppUiStateBuilder& AppUiStateBuilder::with(const std::function<void(AppUiState&)>& change) {
    change(state_);
    return *this;
}

KeyboardUiStateBuilder& KeyboardUiStateBuilder::pad(app::ui::MobilePadMode pad, app::ui::MobilePadMode typingPad) {
    state_.padMode = pad;
    state_.typingPadMode = typingPad;
    return *this;
}

KeyboardUiStateBuilder& KeyboardUiStateBuilder::language(app::ui::KeyboardLanguage language) {
    state_.language = language;
    return *this;
}

KeyboardUiStateBuilder& KeyboardUiStateBuilder::composing(const QString& pinyin, QStringList candidates) {
    state_.composingText = pinyin;
    state_.pinyinCandidates = std::move(candidates);
    return *this;
}

KeyboardUiStateBuilder& KeyboardUiStateBuilder::recording(double level, int seconds) {
    state_.isRecording = true;
    // Recording and processing exclude each other here, so whichever of the two setters runs last
    // decides the phase.
    state_.isProcessing = false;
    state_.recordingLevel = level;
    state_.recordingSeconds = seconds;
    return *this;
}

KeyboardUiStateBuilder& KeyboardUiStateBuilder::processing() {
    // The level and seconds of an earlier recording() stay as they were.
    state_.isRecording = false;
    state_.isProcessing = true;
    return *this;
}

KeyboardUiStateBuilder& KeyboardUiStateBuilder::preview(const QString& text, bool isError) {
    state_.voicePreviewText = text;
    state_.voiceStatusIsError = isError;
    return *this;
}

KeyboardUiStateBuilder& KeyboardUiStateBuilder::with(const std::function<void(KeyboardUiState&)>& change) {
    change(state_);
    return *this;
}

// Works on a copy, so the builder can be changed further and built again. The temporary full
// keyboard flag is computed last from the final pad, language and typing pad, which makes the
// setter order irrelevant for it and overwrites any value given through with().
KeyboardUiState KeyboardUiStateBuilder::build() const {
    KeyboardUiState state = state_;
    state.temporaryEnglishFullKeyboard =
        app::ui::temporaryEnglishFullKeyboardFor(state.padMode, state.language, state.typingPadMode);
    return state;
}

}  // namespace orvane::testing
