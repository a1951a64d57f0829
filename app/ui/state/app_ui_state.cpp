// The getters of the UI state and the tests on its records.
#include "app/ui/state/app_ui_state.h"

#include <algorithm>
#include <initializer_list>

namespace orvane::app::ui {
namespace {

// The limit is the kept part plus the three dots, 25 + 3 = 28, so a shortened label is never
// longer than the limit. Change the two together.
constexpr qsizetype kCompactLabelLimit = 28;
constexpr qsizetype kCompactLabelKept = 25;

QString fromUtf8(const std::string& text) { return QString::fromStdString(text); }

// An exact, case-sensitive match: callers trim and lower-case the text first. An empty literal in
// the list matches empty text.
bool isOneOf(const QString& text, std::initializer_list<QLatin1StringView> values) {
    return std::any_of(values.begin(), values.end(), [&](QLatin1StringView value) { return text == value; });
}

}  // namespace

QString AppUiState::profileTitle() const {
    // A nickname of white space alone counts as unset and falls through.
    if (const QString nickname = profileNickname.trimmed(); !nickname.isEmpty()) return nickname;
    // Must stay ahead of the next line, which dereferences the optional.
    if (!session) return QStringLiteral("本地");
    if (const QString title = fromUtf8(session->user.title()).trimmed(); !title.isEmpty()) return title;
    return QStringLiteral("已登录");
}

QString AppUiState::primaryVoiceShortcutLabel() const {
    return voiceShortcutLabels.isEmpty() ? QStringLiteral("未设置") : voiceShortcutLabels.first();
}

QString AppUiState::microphoneSelectionLabel() const {
    // A blank stored id means that no device was chosen.
    if (const QString chosenId = fromUtf8(settings.microphoneDeviceId).trimmed(); !chosenId.isEmpty()) {
        const auto listed = std::find_if(microphoneOptions.begin(), microphoneOptions.end(),
                                         [&](const AudioInputDeviceOption& option) { return fromUtf8(option.id) == chosenId; });
        if (listed != microphoneOptions.end()) return compactMicrophoneLabel(fromUtf8(listed->name));
        // The chosen device is not in the current list, so the label saved with the settings
        // stands in for its name.
        const QString stored = compactMicrophoneLabel(fromUtf8(settings.microphoneDeviceLabel));
        return stored.isEmpty() ? QStringLiteral("已选择麦克风") : stored;
    }
    // Guards the front() call below.
    if (microphoneOptions.empty()) return QStringLiteral("自动检测");
    const QString first = compactMicrophoneLabel(fromUtf8(microphoneOptions.front().name));
    // Only the name is compacted, so the whole text can reach 28 + 6 = 34 units.
    return first.isEmpty() ? QStringLiteral("自动检测") : QStringLiteral("自动检测（%1）").arg(first);
}

// Loading wins over the list: while it lasts, options already held are not counted.
QString AppUiState::microphoneSelectionStatus() const {
    if (microphonesLoading) return QStringLiteral("正在检测");
    if (microphoneOptions.empty()) return QStringLiteral("未检测到设备");
    return QStringLiteral("%1 个可用设备").arg(microphoneOptions.size());
}

// Dropped blanks shift the later entries, so an index here need not match one in `shortcuts`.
// Duplicates stay.
QStringList voiceShortcutLabelsFrom(const std::vector<MacosVoiceShortcutConfig>& shortcuts) {
    QStringList labels;
    for (const MacosVoiceShortcutConfig& shortcut : shortcuts) {
        if (const QString label = fromUtf8(shortcut.label).trimmed(); !label.isEmpty()) labels.append(label);
    }
    return labels;
}

QString compactMicrophoneLabel(const QString& name) {
    const QString compact = name.simplified();
    // Past this return the text has at least 29 units, so the index 24 read below exists.
    if (compact.size() <= kCompactLabelLimit) return compact;
    // Never leave half of a surrogate pair at the cut.
    const qsizetype kept =
        compact.at(kCompactLabelKept - 1).isHighSurrogate() ? kCompactLabelKept - 1 : kCompactLabelKept;
    // A name of 40 units becomes 25 + 3 = 28, or 24 + 3 = 27 when the cut moves back.
    return compact.left(kept) + QStringLiteral("...");
}

bool isPlainKeyboardInputHistory(const DictationHistory& record) {
    const QString provider = fromUtf8(record.provider).trimmed().toLower();
    // These providers decide alone, whatever the profile name says.
    if (isOneOf(provider, {QLatin1StringView("ios-keyboard"), QLatin1StringView("android-keyboard"),
                           QLatin1StringView("flutter-keyboard"), QLatin1StringView("ohos-keyboard")})) {
        return true;
    }
    // The less specific providers count only together with this profile name: "ios" with another
    // name gives false, a blank provider with this name gives true.
    return fromUtf8(record.profileName).trimmed() == QStringLiteral("键盘输入") &&
           isOneOf(provider, {QLatin1StringView(""), QLatin1StringView("ios"), QLatin1StringView("android"),
                              QLatin1StringView("flutter"), QLatin1StringView("ohos")});
}

}  // namespace orvane::app::ui
