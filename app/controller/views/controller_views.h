// What the controller asks of the views, behind one interface of its own so
// tests drive it with fake views and the running product with the navigator.
#pragma once

#include "app/controller/setup/macos_setup_guide_view.h"
#include "app/controller/views/view_requests.h"
#include "app/ui/state/app_ui_actions.h"
#include "app/ui/state/app_ui_state.h"
#include "app/ui/state/keyboard_actions.h"
#include "app/ui/theme/theme_palette.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>
#include <utility>
#include <variant>

namespace orvane::app::controller {

// A snack bar with one action, e.g. an undo offer.
struct SnackBar {
    QString text;
    QString actionLabel;
    std::chrono::milliseconds duration{0};
    std::function<void()> onAction;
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
    MacosSetupGuideView setupGuide;           // while the page is the setup guide
};

enum class LifecycleState { resumed, inactive, paused, hidden, detached };

// Thread use: the main thread.
class ControllerViews {
public:
    virtual ~ControllerViews() = default;

    // Opens `request` (one of ViewRequest's) and completes with its view's
    // answer, none when dismissed. The controller guards itself across the wait.
    template <typename Request>
    QCoro::Task<std::optional<typename Request::Answer>> present(Request request);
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

private:
    // What present() asks of an implementation: open `request` and complete
    // with an answer of its kind, none when dismissed.
    virtual QCoro::Task<std::optional<ViewAnswer>> presentView(ViewRequest request) = 0;
};

// An answer of another kind than the request's is a fault of the views and
// throws std::bad_variant_access.
template <typename Request>
QCoro::Task<std::optional<typename Request::Answer>> ControllerViews::present(Request request) {
    ViewRequest shown(std::move(request));
    std::optional<ViewAnswer> answer = co_await presentView(std::move(shown));
    if (!answer) co_return std::nullopt;
    co_return std::get<typename Request::Answer>(std::move(*answer));
}

}  // namespace orvane::app::controller
