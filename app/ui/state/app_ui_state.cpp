// The getters of the UI state.
#include "app/ui/state/app_ui_state.h"

namespace orvane::app::ui {

QString AppUiState::profileTitle() const {
    if (const QString nickname = profileNickname.trimmed(); !nickname.isEmpty()) return nickname;
    if (!session) return QStringLiteral("本地");
    if (const QString title = QString::fromStdString(session->user.title()).trimmed(); !title.isEmpty()) return title;
    return QStringLiteral("已登录");
}

QString AppUiState::primaryVoiceShortcutLabel() const {
    return voiceShortcutLabels.isEmpty() ? QStringLiteral("未设置") : voiceShortcutLabels.first();
}

}  // namespace orvane::app::ui
