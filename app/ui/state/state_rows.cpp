// Converting the UI state's records for QML.
#include "app/ui/state/state_rows.h"

#include "base/qt/utf8_text.h"

#include <QHash>

namespace orvane::app::ui {
namespace {

// A missing number becomes an invalid QVariant, which QML reads as undefined, so a stored 0 stays
// distinct from no value at all.
QVariant optionalNumber(const std::optional<std::int64_t>& value) {
    return value ? QVariant::fromValue(*value) : QVariant();
}

// Keys must be unique for the model to follow rows; stored lists normally are.
QList<KeyedRow> withUniqueKeys(QList<KeyedRow> rows) {
    // Counts how often each key has been met so far, under the key as it came in and not the
    // suffixed form.
    QHash<QString, int> seen;
    for (KeyedRow& row : rows) {
        const int occurrence = ++seen[row.key];
        // Only the key changes; the values of the row still carry the plain id or text, so QML
        // never shows the suffix.
        if (occurrence > 1) row.key += QChar(0x1f) + QString::number(occurrence);
    }
    return rows;
}

}  // namespace

// These names are spelled again in historyRows(). A role added, renamed or moved here needs the
// same change there, and the same holds for the other three pairs of roles and rows.
QByteArrayList historyRoles() {
    return {"recordId",   "createdAtMs", "mode",     "profileName",     "rawText",
            "outputText", "provider",    "language", "sourceTextChars", "audioDurationMs"};
}

QByteArrayList dictionaryTermRoles() { return {"term", "hint"}; }

QByteArrayList customPhraseRoles() { return {"text", "code"}; }

QByteArrayList microphoneRoles() { return {"deviceId", "name", "isAutomatic"}; }

QList<KeyedRow> historyRows(const std::vector<DictationHistory>& history) {
    QList<KeyedRow> rows;
    // The vector's size is unsigned while Qt's containers count in the signed qsizetype, hence the
    // cast.
    rows.reserve(static_cast<qsizetype>(history.size()));
    for (const DictationHistory& record : history) {
        // The id serves twice, as the row's key and as the recordId role, because the key may get
        // a suffix afterwards. The 64-bit numbers go through QVariant::fromValue, since
        // std::int64_t is a long on some platforms and QVariant has no constructor for that type.
        rows.append({base::qStringFromUtf8(record.id),
                     {{QStringLiteral("recordId"), base::qStringFromUtf8(record.id)},
                      {QStringLiteral("createdAtMs"), QVariant::fromValue(record.createdAt.millisecondsSinceEpoch())},
                      {QStringLiteral("mode"), base::qStringFromUtf8(workModeName(record.mode))},
                      {QStringLiteral("profileName"), base::qStringFromUtf8(record.profileName)},
                      {QStringLiteral("rawText"), base::qStringFromUtf8(record.rawText)},
                      {QStringLiteral("outputText"), base::qStringFromUtf8(record.outputText)},
                      {QStringLiteral("provider"), base::qStringFromUtf8(record.provider)},
                      {QStringLiteral("language"), base::qStringFromUtf8(record.language)},
                      {QStringLiteral("sourceTextChars"), QVariant::fromValue(record.sourceTextChars)},
                      {QStringLiteral("audioDurationMs"), optionalNumber(record.audioDurationMs)}}});
    }
    return withUniqueKeys(std::move(rows));
}

QList<KeyedRow> dictionaryTermRows(const std::vector<DictionaryTerm>& terms) {
    QList<KeyedRow> rows;
    for (const DictionaryTerm& term : terms) {
        // With the term as key, a changed hint leaves the row's identity alone, while a changed
        // term makes it a different row.
        rows.append({base::qStringFromUtf8(term.term),
                     {{QStringLiteral("term"), base::qStringFromUtf8(term.term)},
                      {QStringLiteral("hint"), base::qStringFromUtf8(term.hint)}}});
    }
    return withUniqueKeys(std::move(rows));
}

QList<KeyedRow> customPhraseRows(const std::vector<CustomPhraseEntry>& phrases) {
    QList<KeyedRow> rows;
    for (const CustomPhraseEntry& phrase : phrases) {
        rows.append({base::qStringFromUtf8(phrase.text),
                     {{QStringLiteral("text"), base::qStringFromUtf8(phrase.text)},
                      {QStringLiteral("code"), base::qStringFromUtf8(phrase.code)}}});
    }
    return withUniqueKeys(std::move(rows));
}

QList<KeyedRow> microphoneRows(const std::vector<AudioInputDeviceOption>& options) {
    QList<KeyedRow> rows;
    for (const AudioInputDeviceOption& option : options) {
        // isAutomatic() is evaluated here, once per conversion, so the row holds the answer and
        // not a link to the option.
        rows.append({base::qStringFromUtf8(option.id),
                     {{QStringLiteral("deviceId"), base::qStringFromUtf8(option.id)},
                      {QStringLiteral("name"), base::qStringFromUtf8(option.name)},
                      {QStringLiteral("isAutomatic"), option.isAutomatic()}}});
    }
    return withUniqueKeys(std::move(rows));
}

// The keys are the names QML looks up. A key missing or misspelt here reads as undefined there and
// raises no error in C++, so rename both sides together.
QVariantMap settingsMap(const AppSettings& settings) {
    return {{QStringLiteral("language"), base::qStringFromUtf8(settings.language)},
            {QStringLiteral("translateTo"), base::qStringFromUtf8(settings.translateTo)},
            {QStringLiteral("cloudClipboardSync"), settings.cloudClipboardSync},
            {QStringLiteral("microphoneDeviceId"), base::qStringFromUtf8(settings.microphoneDeviceId)},
            {QStringLiteral("microphoneDeviceLabel"), base::qStringFromUtf8(settings.microphoneDeviceLabel)},
            {QStringLiteral("microphoneDeviceName"), base::qStringFromUtf8(settings.microphoneDeviceName)},
            {QStringLiteral("desktopInputMethodEnabled"), settings.desktopInputMethodEnabled},
            {QStringLiteral("desktopPinyinScheme"), base::qStringFromUtf8(settings.desktopPinyinScheme)},
            {QStringLiteral("desktopAppearanceMode"), base::qStringFromUtf8(settings.desktopAppearanceMode)}};
}

QVariantMap sessionMap(const std::optional<AuthSession>& session) {
    // Signed out gives a map without entries, not one with blank fields, so QML can tell the two
    // apart by looking for userId.
    if (!session) return {};
    // Everything below is read from the user and nothing from the session around it. Keep it so
    // when adding entries, as each value put in this map becomes readable from QML.
    const AppUser& user = session->user;
    return {{QStringLiteral("userId"), QVariant::fromValue(user.id)},
            {QStringLiteral("username"), base::qStringFromUtf8(user.username)},
            {QStringLiteral("email"), base::qStringFromUtf8(user.email)},
            {QStringLiteral("phone"), base::qStringFromUtf8(user.phone)},
            {QStringLiteral("displayName"), base::qStringFromUtf8(user.displayName)},
            {QStringLiteral("status"), base::qStringFromUtf8(user.status)},
            {QStringLiteral("title"), base::qStringFromUtf8(user.title())}};
}

QVariantMap usageQuotaMap(const UsageQuotaStatus& quota) {
    // The limit and the used characters are passed on even when isUnlimited is set, so QML has to
    // look at that flag itself. The progress is computed at this moment and does not follow later
    // changes of the quota.
    return {{QStringLiteral("enabled"), quota.enabled},
            {QStringLiteral("authenticated"), quota.authenticated},
            {QStringLiteral("isUnlimited"), quota.isUnlimited},
            {QStringLiteral("limitChars"), QVariant::fromValue(quota.limitChars)},
            {QStringLiteral("usedChars"), QVariant::fromValue(quota.usedChars)},
            {QStringLiteral("progress"), quota.progress()}};
}

QVariantMap monthlyUsageMap(const MonthlyUsageSnapshot& usage) {
    // The totals go out beside the two hasMissing flags without any adjustment for them.
    // charsPerMinute keeps its key when there is no rate, but its value is then invalid.
    return {{QStringLiteral("month"), base::qStringFromUtf8(usage.month)},
            {QStringLiteral("loaded"), usage.loaded},
            {QStringLiteral("recordCount"), QVariant::fromValue(usage.recordCount)},
            {QStringLiteral("totalChars"), QVariant::fromValue(usage.totalChars)},
            {QStringLiteral("totalDurationMs"), QVariant::fromValue(usage.totalDurationMs)},
            {QStringLiteral("hasMissingDuration"), usage.hasMissingDuration},
            {QStringLiteral("hasMissingChars"), usage.hasMissingChars},
            {QStringLiteral("charsPerMinute"), optionalNumber(usage.charsPerMinute())}};
}

QVariantMap inputPreferencesMap(const MacosInputPreferences& preferences) {
    // A plain copy of the switches: a later change of the preferences reaches QML only through a
    // newly built map.
    return {{QStringLiteral("shiftTogglesLanguage"), preferences.shiftTogglesLanguage},
            {QStringLiteral("chinesePunctuation"), preferences.chinesePunctuation},
            {QStringLiteral("numberSelectsCandidates"), preferences.numberSelectsCandidates},
            {QStringLiteral("bracketControlsCandidates"), preferences.bracketControlsCandidates},
            {QStringLiteral("enterCommitsRawPinyin"), preferences.enterCommitsRawPinyin}};
}

QVariantMap promotionSlotMap(const std::optional<PromotionSlot>& slot) {
    if (!slot) return {};
    // Only the placement and the key cross over; the callbacks and display flags stay in C++. A
    // new key alone is enough to make this map differ from the one before.
    return {{QStringLiteral("placement"), slot->placement}, {QStringLiteral("key"), QVariant::fromValue(slot->key)}};
}

QVariantMap rolePromptOverridesMap(const QMap<QString, QString>& overrides) {
    QVariantMap map;
    // QVariantMap is a different type from a map of strings, so each value is wrapped one by one.
    // The source keys are unique, so no insert overwrites an earlier one.
    for (auto it = overrides.cbegin(); it != overrides.cend(); ++it) map.insert(it.key(), it.value());
    return map;
}

}  // namespace orvane::app::ui
