// Converting the UI state's records for QML.
#include "app/ui/state/state_rows.h"

#include <QHash>

namespace orvane::app::ui {
namespace {

QString text(const std::string& value) { return QString::fromStdString(value); }

QString text(std::string_view value) { return QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size())); }

QVariant optionalNumber(const std::optional<std::int64_t>& value) {
    return value ? QVariant::fromValue(*value) : QVariant();
}

// Keys must be unique for the model to follow rows; stored lists normally are.
QList<KeyedRow> withUniqueKeys(QList<KeyedRow> rows) {
    QHash<QString, int> seen;
    for (KeyedRow& row : rows) {
        const int occurrence = ++seen[row.key];
        if (occurrence > 1) row.key += QChar(0x1f) + QString::number(occurrence);
    }
    return rows;
}

}  // namespace

QByteArrayList historyRoles() {
    return {"recordId",   "createdAtMs", "mode",     "profileName",     "rawText",
            "outputText", "provider",    "language", "sourceTextChars", "audioDurationMs"};
}

QByteArrayList dictionaryTermRoles() { return {"term", "hint"}; }

QByteArrayList customPhraseRoles() { return {"text", "code"}; }

QByteArrayList microphoneRoles() { return {"deviceId", "name", "isAutomatic"}; }

QList<KeyedRow> historyRows(const std::vector<DictationHistory>& history) {
    QList<KeyedRow> rows;
    rows.reserve(static_cast<qsizetype>(history.size()));
    for (const DictationHistory& record : history) {
        rows.append({text(record.id),
                     {{QStringLiteral("recordId"), text(record.id)},
                      {QStringLiteral("createdAtMs"), QVariant::fromValue(record.createdAt.millisecondsSinceEpoch())},
                      {QStringLiteral("mode"), text(workModeName(record.mode))},
                      {QStringLiteral("profileName"), text(record.profileName)},
                      {QStringLiteral("rawText"), text(record.rawText)},
                      {QStringLiteral("outputText"), text(record.outputText)},
                      {QStringLiteral("provider"), text(record.provider)},
                      {QStringLiteral("language"), text(record.language)},
                      {QStringLiteral("sourceTextChars"), QVariant::fromValue(record.sourceTextChars)},
                      {QStringLiteral("audioDurationMs"), optionalNumber(record.audioDurationMs)}}});
    }
    return withUniqueKeys(std::move(rows));
}

QList<KeyedRow> dictionaryTermRows(const std::vector<DictionaryTerm>& terms) {
    QList<KeyedRow> rows;
    for (const DictionaryTerm& term : terms) {
        rows.append(
            {text(term.term), {{QStringLiteral("term"), text(term.term)}, {QStringLiteral("hint"), text(term.hint)}}});
    }
    return withUniqueKeys(std::move(rows));
}

QList<KeyedRow> customPhraseRows(const std::vector<CustomPhraseEntry>& phrases) {
    QList<KeyedRow> rows;
    for (const CustomPhraseEntry& phrase : phrases) {
        rows.append({text(phrase.text),
                     {{QStringLiteral("text"), text(phrase.text)}, {QStringLiteral("code"), text(phrase.code)}}});
    }
    return withUniqueKeys(std::move(rows));
}

QList<KeyedRow> microphoneRows(const std::vector<AudioInputDeviceOption>& options) {
    QList<KeyedRow> rows;
    for (const AudioInputDeviceOption& option : options) {
        rows.append({text(option.id),
                     {{QStringLiteral("deviceId"), text(option.id)},
                      {QStringLiteral("name"), text(option.name)},
                      {QStringLiteral("isAutomatic"), option.isAutomatic()}}});
    }
    return withUniqueKeys(std::move(rows));
}

QVariantMap settingsMap(const AppSettings& settings) {
    return {{QStringLiteral("language"), text(settings.language)},
            {QStringLiteral("translateTo"), text(settings.translateTo)},
            {QStringLiteral("cloudClipboardSync"), settings.cloudClipboardSync},
            {QStringLiteral("microphoneDeviceId"), text(settings.microphoneDeviceId)},
            {QStringLiteral("microphoneDeviceLabel"), text(settings.microphoneDeviceLabel)},
            {QStringLiteral("microphoneDeviceName"), text(settings.microphoneDeviceName)},
            {QStringLiteral("desktopInputMethodEnabled"), settings.desktopInputMethodEnabled},
            {QStringLiteral("desktopPinyinScheme"), text(settings.desktopPinyinScheme)},
            {QStringLiteral("desktopAppearanceMode"), text(settings.desktopAppearanceMode)}};
}

QVariantMap sessionMap(const std::optional<AuthSession>& session) {
    if (!session) return {};
    const AppUser& user = session->user;
    return {{QStringLiteral("userId"), QVariant::fromValue(user.id)},
            {QStringLiteral("username"), text(user.username)},
            {QStringLiteral("email"), text(user.email)},
            {QStringLiteral("phone"), text(user.phone)},
            {QStringLiteral("displayName"), text(user.displayName)},
            {QStringLiteral("status"), text(user.status)},
            {QStringLiteral("title"), text(user.title())}};
}

QVariantMap usageQuotaMap(const UsageQuotaStatus& quota) {
    return {{QStringLiteral("enabled"), quota.enabled},
            {QStringLiteral("authenticated"), quota.authenticated},
            {QStringLiteral("isUnlimited"), quota.isUnlimited},
            {QStringLiteral("limitChars"), QVariant::fromValue(quota.limitChars)},
            {QStringLiteral("usedChars"), QVariant::fromValue(quota.usedChars)},
            {QStringLiteral("progress"), quota.progress()}};
}

QVariantMap monthlyUsageMap(const MonthlyUsageSnapshot& usage) {
    return {{QStringLiteral("month"), text(usage.month)},
            {QStringLiteral("loaded"), usage.loaded},
            {QStringLiteral("recordCount"), QVariant::fromValue(usage.recordCount)},
            {QStringLiteral("totalChars"), QVariant::fromValue(usage.totalChars)},
            {QStringLiteral("totalDurationMs"), QVariant::fromValue(usage.totalDurationMs)},
            {QStringLiteral("hasMissingDuration"), usage.hasMissingDuration},
            {QStringLiteral("hasMissingChars"), usage.hasMissingChars},
            {QStringLiteral("charsPerMinute"), optionalNumber(usage.charsPerMinute())}};
}

QVariantMap inputPreferencesMap(const MacosInputPreferences& preferences) {
    return {{QStringLiteral("shiftTogglesLanguage"), preferences.shiftTogglesLanguage},
            {QStringLiteral("chinesePunctuation"), preferences.chinesePunctuation},
            {QStringLiteral("numberSelectsCandidates"), preferences.numberSelectsCandidates},
            {QStringLiteral("bracketControlsCandidates"), preferences.bracketControlsCandidates},
            {QStringLiteral("enterCommitsRawPinyin"), preferences.enterCommitsRawPinyin}};
}

QVariantMap promotionSlotMap(const std::optional<PromotionSlot>& slot) {
    if (!slot) return {};
    return {{QStringLiteral("placement"), slot->placement}, {QStringLiteral("key"), QVariant::fromValue(slot->key)}};
}

QVariantMap rolePromptOverridesMap(const QMap<QString, QString>& overrides) {
    QVariantMap map;
    for (auto it = overrides.cbegin(); it != overrides.cend(); ++it) map.insert(it.key(), it.value());
    return map;
}

}  // namespace orvane::app::ui
