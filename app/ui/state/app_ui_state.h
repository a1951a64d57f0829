// What a page may show: the controller's snapshot, rebuilt whole each time.
#pragma once

#include "app/app_settings.h"
#include "app/audio_input_device_option.h"
#include "app/auth_session.h"
#include "app/custom_phrase_entry.h"
#include "app/dictation_history.h"
#include "app/dictionary_term.h"
#include "app/macos_input_preferences.h"
#include "app/macos_voice_shortcut_config.h"
#include "app/services/usage/monthly_usage_snapshot.h"
#include "app/ui/state/app_tab.h"
#include "app/ui/state/keyboard_ui_state.h"
#include "app/ui/state/promotion_slot.h"
#include "app/usage_quota_status.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace orvane::app::ui {

class TextEditingModel;
class FocusHandle;

// Fields in declaration order. Views read it and never keep it beyond one
// update; they change the controller's state only through the actions.
struct AppUiState {
    AppTab tab = AppTab::home;
    KeyboardUiState keyboard;
    AppSettings settings;
    QString appVersion;
    QString appBuildNumber;
    std::vector<AudioInputDeviceOption> microphoneOptions;
    bool microphonesLoading = false;
    QString pinyinInputScheme = QStringLiteral("full_pinyin");
    MacosInputPreferences inputPreferences;
    QStringList voiceShortcutLabels;  // see voiceShortcutLabelsFrom
    bool voiceShortcutsRegistered = false;
    std::vector<DictionaryTerm> dictionaryTerms;
    std::vector<DictationHistory> history;  // newest first
    std::optional<AuthSession> session;     // none when signed out
    UsageQuotaStatus usageQuota = UsageQuotaStatus::localDefault(SignInState::signedOut);
    MonthlyUsageSnapshot monthlyUsage;
    QString profileNickname;
    // The in-app field's live objects: the controller owns them, views attach
    // them to the field and never delete them.
    TextEditingModel* inputController = nullptr;
    FocusHandle* inputFocusNode = nullptr;
    QString inputHintText;
    bool phraseCaptureActive = false;
    AppTab returnTab = AppTab::home;  // where the phrase pages go back to
    std::vector<CustomPhraseEntry> customPhraseEntries;
    bool systemPhrasesLoading = false;
    std::optional<PromotionSlot> promotionSlot;
    QMap<QString, QString> rolePromptOverrides;  // role value name to the user's prompt

    // The nickname trimmed; else "本地" signed out; else the account's title
    // trimmed; else "已登录".
    QString profileTitle() const;
    // The first shortcut label; "未设置" when there is none.
    QString primaryVoiceShortcutLabel() const;
    // The chosen device's compact name (by id, else the stored label, else
    // "已选择麦克风"); without a chosen id "自动检测（<first device>）" or "自动检测".
    QString microphoneSelectionLabel() const;
    // "正在检测", "未检测到设备" or "<n> 个可用设备".
    QString microphoneSelectionStatus() const;

    bool operator==(const AppUiState&) const = default;
};

// The stored shortcuts' labels, each trimmed, blank ones dropped, in stored order.
QStringList voiceShortcutLabelsFrom(const std::vector<MacosVoiceShortcutConfig>& shortcuts);

// A device name for one line: trimmed, each run of white space one space, and
// past 28 UTF-16 units its first 25 followed by "..." (24 when the 25th would
// split a surrogate pair).
QString compactMicrophoneLabel(const QString& name);

// Typed with a keyboard rather than dictated: the usage figures skip it.
bool isPlainKeyboardInputHistory(const DictationHistory& record);

}  // namespace orvane::app::ui
