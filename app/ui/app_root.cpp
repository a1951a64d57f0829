// Building the root, its home and its navigator.
#include "app/ui/app_root.h"

#include "app/ui/platform_profile.h"
#include "app/ui/shell_view_model.h"
#include "app/ui/state/app_ui_bridge.h"

#include <QQmlProperty>

#include <memory>
#include <stdexcept>

namespace orvane::app::ui {

// Assembles the window's item tree: the root item fills the window's content, the home fills the
// root's slot, and the navigator is built on the root last. The home comes from a factory
// function, and shellHome supplies one that shows the shell over a fixed state.
void fillWith(QQuickItem& item, QQuickItem& target) {
    QQmlProperty(&item, QStringLiteral("anchors.fill")).write(QVariant::fromValue(&target));
}

HomeFactory shellHome(AppUiState state, AppUiActions actions) {
    return [state = std::move(state), actions = std::move(actions)](ModuleItemFactory& items, QQuickItem& slot) {
        // The bridge is declared before the model that refers to it, so if creating the shell
        // throws, the model is destroyed first. Each call of the factory makes its own pair from
        // the captured state and actions.
        auto bridge = std::make_unique<AppUiBridge>();
        bridge->apply(state);
        bridge->setActions(actions);
        auto model = std::make_unique<ShellViewModel>(*bridge, PlatformProfile{});
        QQuickItem* shell =
            items.create(QStringLiteral("AiInputAppShell"), {{QStringLiteral("model"), QVariant::fromValue(model.get())}},
                         slot, slot);
        // Children go in adoption order: the model before the bridge it points at.
        model.release()->setParent(shell);
        bridge.release()->setParent(shell);
        return shell;
    };
}

AppRoot::AppRoot(QQuickWindow& window, ModuleItemFactory& items, base::Scheduler& scheduler, const HomeFactory& home) {
    QQuickItem& content = *window.contentItem();
    item_ = items.create(QStringLiteral("VoiceTypingApp"), {}, content, content);
    fillWith(*item_, content);
    auto* slot = item_->findChild<QQuickItem*>(QStringLiteral("homeSlot"));
    // The slot is looked up by object name, so renaming it in the QML stops the root from being
    // built.
    if (slot == nullptr) throw std::logic_error("VoiceTypingApp has no homeSlot");
    home_ = home(items, *slot);
    // A factory may return null; the slot then stays empty and home() returns null.
    if (home_) fillWith(*home_, *slot);
    navigator_ = new Navigator(*item_, items, scheduler);
}

}  // namespace orvane::app::ui
