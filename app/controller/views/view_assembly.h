// The views folder owns the controller's side of the views: the state the pages
// draw from, the typed requests and answers of every view it opens, and the
// navigator's conversion of them in the running product.
//
// The controller's view side: which page fills the window, the read-only
// snapshot the pages draw from, the tab selection and the two desktop
// settings only this side writes.
#pragma once

#include "app/controller/account/account_flow.h"
#include "app/controller/controller_context.h"
#include "app/controller/history/history_writes.h"
#include "app/controller/account/sign_in_flow.h"
#include "app/controller/dictation/target_input.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <string>

namespace orvane::app::controller {

// Thread use: the main thread.
class ViewAssembly {
public:
    ViewAssembly(ControllerContext& context, AccountFlow& account, SignInFlow& signIn, HistoryWrites& history,
                 TargetInput& target)
        : context_(context), account_(account), signIn_(signIn), history_(history), target_(target) {}

    // The page and the snapshot; the callbacks are bound by the controller.
    HomeView homeView() const;
    ui::AppUiState appUiState() const;
    ui::KeyboardUiState keyboardUiState() const;
    QString voicePreviewText() const;
    QString targetInputHintText() const;

    // A tab chosen in a view: the voice tab needs a usable session.
    void handleTabSelectionFromUi(ui::AppTab tab);
    void selectTab(ui::AppTab tab);
    // The appearance shows at once; the settings follow once saved.
    QCoro::Task<> setDesktopAppearanceMode(std::string mode);
    QCoro::Task<> setDesktopInputMethodEnabled(bool enabled);

    void dispose() { tabHistoryRefresh_.cancel(); }

private:
    QCoro::Task<> saveAndAdoptSettings(AppSettings settings);

    ControllerContext& context_;
    AccountFlow& account_;
    SignInFlow& signIn_;
    HistoryWrites& history_;
    TargetInput& target_;
    base::TimerHandle tabHistoryRefresh_;  // the second history read after a tab change
};

}  // namespace orvane::app::controller
