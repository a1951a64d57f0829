// What a page may show: the controller's snapshot, rebuilt whole each time.
//
// A seed: only the fields the shell and its placeholders read so far; the
// remaining fields, KeyboardUiState and the other getters join it in
// declaration order.
#pragma once

#include "app/auth_session.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace orvane::app::ui {

// The tabs of the narrow layout; the shell's page index is the value's index.
enum class AppTab { home, records, voice, tools, mine };
inline constexpr int kAppTabCount = 5;

struct AppUiState {
    AppTab tab = AppTab::home;
    QString appVersion;
    QString appBuildNumber;
    QStringList voiceShortcutLabels;  // trimmed, empty ones dropped, in stored order
    std::optional<AuthSession> session;
    QString profileNickname;

    // The nickname trimmed; else "本地" signed out; else the account's title
    // trimmed; else "已登录".
    QString profileTitle() const;
    // The first shortcut label; "未设置" when there is none.
    QString primaryVoiceShortcutLabel() const;
};

}  // namespace orvane::app::ui
