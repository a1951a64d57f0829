// What the controller asks of the views, behind one interface of its own so
// tests drive it with fake views and the running product with the navigator.
#pragma once

#include "app/ui/state/app_ui_actions.h"
#include "app/ui/state/app_ui_state.h"
#include "app/ui/state/keyboard_actions.h"
#include "app/ui/theme/theme_palette.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <chrono>
#include <functional>
#include <map>
#include <optional>

namespace orvane::app::controller {

// The views the controller opens and awaits.
enum class ViewKind {
    privacyConsent,   // answers true ("同意") or false
    dangerConfirm,    // the logout confirmation; true for "退出"
    authPage,         // the login pages; closes with none
    profileInfoPage,  // the profile page; closes with none
    // The dictionary: "terms" (maps of "term", "hint"); callbacks "add",
    // "edit" and "delete" (a term map), called after the sheet closed itself.
    dictionarySheet,
    // Term and phrase editors: "editing" (absent when adding); close with the
    // trimmed, non-empty map ("term", "hint" / "text", "code") or none.
    dictionaryTermEditor,
    customPhraseEditor,
    // Tools and roles. The pickers close with the chosen action's name
    // ("roleEmail"). The role detail: "role" (the action's name), "prompt",
    // "hasOverride"; callbacks "save" (a prompt; answers whether it was
    // accepted) and "reset"; closes with true when the user enables the role.
    toolPickerSheet,
    rolePickerSheet,
    roleDetailSheet,
    // "translateTo"; closes with the chosen target ("auto", "zh", "en").
    translationTargetDialog,
    // "record" (the record's stored fields); callback "copy" (a text;
    // answers whether it was copied); closes with true when the user reuses it.
    historyDetailSheet,
    // "title", "records" (as "record" above), "mode" (absent for all modes);
    // closes with the index in "records" of the record the user tapped.
    recordSearchPage,
    // Microphones. The dialog: "devices" (maps of "id", "name"),
    // "selectedDeviceId"; closes with the chosen id, "__default__" for the
    // automatic choice. The picker sheet: the same and "permissionGranted";
    // callback "openSettings" (called after the sheet closed itself); closes
    // with the chosen option's map ("id" empty and "name" "自动检测" for the
    // automatic row).
    microphoneDialog,
    microphonePickerSheet,
};

// A snack bar with one action, e.g. an undo offer.
struct SnackBar {
    QString text;
    QString actionLabel;
    std::chrono::milliseconds duration{0};
    std::function<void()> onAction;
};

// A callback handed to a view: the view calls it with its arguments and may
// await the answer.
using ViewCallback = std::function<QCoro::Task<QVariant>(QVariantList arguments)>;

struct ViewRequest {
    ViewKind kind;
    QVariantMap arguments;
    std::map<QString, ViewCallback> callbacks;
};

// What fills the window, chosen on every rebuild.
enum class HomePage { splash, consentDeclined, macosSetupGuide, shell };

struct HomeView {
    HomePage page = HomePage::splash;
    ui::AppUiState state;
    ui::AppUiActions actions;
    ui::KeyboardActions keyboardActions;
    std::function<void()> reviewConsent;      // the declined page's button
    std::function<void()> dismissSetupGuide;  // the setup guide's "稍后"
};

enum class LifecycleState { resumed, inactive, paused, hidden, detached };

// Thread use: the main thread.
class ControllerViews {
public:
    virtual ~ControllerViews() = default;

    // Opens `request` and completes with the value it closed with (none when
    // dismissed). The controller guards itself across the wait.
    virtual QCoro::Task<std::optional<QVariant>> present(ViewRequest request) = 0;
    virtual void showCenterToast(const QString& text, bool isError) = 0;
    virtual void hideCurrentSnackBar() = 0;
    virtual void showSnackBar(SnackBar snackBar) = 0;
    // Runs `rebuild` once on a later turn of the event loop; the controller
    // asks at most once per turn.
    virtual void requestRebuild(std::function<void()> rebuild) = 0;
    // Runs `callback` after the next drawn frame.
    virtual void afterNextFrame(std::function<void()> callback) = 0;
    virtual void showHome(const HomeView& view) = 0;
    virtual void setThemeMode(ui::ThemeMode mode) = 0;
    // Lifecycle changes of the application; an empty listener unregisters.
    virtual void setLifecycleListener(std::function<void(LifecycleState)> listener) = 0;
};

}  // namespace orvane::app::controller
