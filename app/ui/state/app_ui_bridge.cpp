// Field-by-field change signals and the forwarded requests.
#include "app/ui/state/app_ui_bridge.h"

#include "app/ui/view_log.h"

namespace orvane::app::ui {

AppUiBridge::AppUiBridge(QObject* parent) : QObject(parent) {}

void AppUiBridge::apply(AppUiState state) {
    const AppUiState old = std::exchange(state_, std::move(state));
    if (old.tab != state_.tab) emit tabChanged();
    if (old.appVersion != state_.appVersion) emit appVersionChanged();
    if (old.profileTitle() != state_.profileTitle()) emit profileTitleChanged();
    if (old.primaryVoiceShortcutLabel() != state_.primaryVoiceShortcutLabel()) emit primaryVoiceShortcutLabelChanged();
}

void AppUiBridge::selectTab(int tab) {
    if (tab < 0 || tab >= kAppTabCount) {
        qCWarning(viewLog, "selectTab: no tab %d", tab);
        return;
    }
    if (actions_.selectTab) actions_.selectTab(static_cast<AppTab>(tab));
}

}  // namespace orvane::app::ui
