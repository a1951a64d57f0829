// UI states for view tests: sensible defaults, changed through named steps.
//
//   const AppUiState state = AppUiStateBuilder()
//       .tab(AppTab::records)
//       .signedIn("小林")
//       .history(3)
//       .keyboard(KeyboardUiStateBuilder().recording(0.4, 12).build())
//       .build();
#pragma once

#include "app/ui/state/app_ui_state.h"
#include "app/ui/state/keyboard_ui_state.h"
#include "base/instant.h"

#include <functional>

namespace orvane::testing {

// When the builders' records are dated: 2024-03-05 09:07:00 in Shanghai
// (01:07 UTC), the harness's default time zone.
inline constexpr base::Instant kBuilderNow = base::Instant::fromSecondsSinceEpoch(1709600820);

// Defaults: the home tab, signed out with no nickname, version 1.0.12 (12),
// one listed microphone chosen automatically, the default voice shortcut
// registered, no history, terms or phrases, and the keyboard's defaults.
class AppUiStateBuilder {
public:
    AppUiStateBuilder();

    AppUiStateBuilder& tab(app::ui::AppTab tab);
    // A session whose account is called `displayName` (may be empty).
    AppUiStateBuilder& signedIn(const QString& displayName = {});
    AppUiStateBuilder& nickname(const QString& nickname);
    AppUiStateBuilder& voiceShortcutLabels(QStringList labels);
    // `count` dictated records, newest first: ids "history-1" onwards, texts
    // "第 1 条语音记录" onwards, created a minute apart back from kBuilderNow.
    AppUiStateBuilder& history(int count);
    AppUiStateBuilder& addHistory(app::DictationHistory record);
    AppUiStateBuilder& dictionaryTerms(const QStringList& terms);
    AppUiStateBuilder& customPhrases(const QStringList& phrases);
    AppUiStateBuilder& keyboard(app::ui::KeyboardUiState keyboard);
    // The in-app field's live objects (the test owns them).
    AppUiStateBuilder& inputField(app::ui::TextEditingModel& text, app::ui::FocusHandle& focus);
    // Anything else.
    AppUiStateBuilder& with(const std::function<void(app::ui::AppUiState&)>& change);

    app::ui::AppUiState build() const { return state_; }

private:
    app::ui::AppUiState state_;
};

// One dictated record as history(n) makes its n-th.
app::DictationHistory builtHistoryRecord(int number);

// Defaults: the voice pad over the full keyboard, Chinese, nothing composing,
// not recording.
class KeyboardUiStateBuilder {
public:
    KeyboardUiStateBuilder& pad(app::ui::MobilePadMode pad, app::ui::MobilePadMode typingPad);
    KeyboardUiStateBuilder& language(app::ui::KeyboardLanguage language);
    // Pinyin letters and the candidates offered for them.
    KeyboardUiStateBuilder& composing(const QString& pinyin, QStringList candidates);
    KeyboardUiStateBuilder& recording(double level, int seconds);
    KeyboardUiStateBuilder& processing();
    KeyboardUiStateBuilder& preview(const QString& text, bool isError = false);
    KeyboardUiStateBuilder& with(const std::function<void(app::ui::KeyboardUiState&)>& change);

    // temporaryEnglishFullKeyboard follows the pads and the language.
    app::ui::KeyboardUiState build() const;

private:
    app::ui::KeyboardUiState state_;
};

}  // namespace orvane::testing
