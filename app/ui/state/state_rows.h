// The UI state's records as QML reads them: rows of the keyed lists and maps
// of the single records. Tokens never leave C++.
#pragma once

#include "app/ui/state/app_ui_state.h"
#include "app/ui/state/keyed_list_model.h"

#include <QVariantMap>

namespace orvane::app::ui {

// Role names of each list, in the order of the rows' values.
QByteArrayList historyRoles();
QByteArrayList dictionaryTermRoles();
QByteArrayList customPhraseRoles();
QByteArrayList microphoneRoles();

// Keyed by record id, term, phrase text and device id; a key met again in
// the same list gets its occurrence number appended ("id\u001f2").
QList<KeyedRow> historyRows(const std::vector<DictationHistory>& history);
QList<KeyedRow> dictionaryTermRows(const std::vector<DictionaryTerm>& terms);
QList<KeyedRow> customPhraseRows(const std::vector<CustomPhraseEntry>& phrases);
QList<KeyedRow> microphoneRows(const std::vector<AudioInputDeviceOption>& options);

QVariantMap settingsMap(const AppSettings& settings);
// The account only; empty when signed out.
QVariantMap sessionMap(const std::optional<AuthSession>& session);
QVariantMap usageQuotaMap(const UsageQuotaStatus& quota);
QVariantMap monthlyUsageMap(const MonthlyUsageSnapshot& usage);
QVariantMap inputPreferencesMap(const MacosInputPreferences& preferences);
QVariantMap promotionSlotMap(const std::optional<PromotionSlot>& slot);
QVariantMap rolePromptOverridesMap(const QMap<QString, QString>& overrides);

}  // namespace orvane::app::ui
