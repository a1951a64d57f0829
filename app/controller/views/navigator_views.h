// The controller's views in the running product: the root's home slot, the
// navigator's dialogs and toast, the theme and the window's frames.
#pragma once

#include "app/controller/views/auth_views.h"
#include "app/controller/views/controller_views.h"
#include "app/controller/views/sheet_views.h"
#include "app/ui/module_item_factory.h"
#include "app/ui/navigator.h"

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>

#include <functional>
#include <optional>
#include <string_view>

namespace orvane::app::ui {
class AppUiBridge;
}

namespace orvane::app::controller {

// Shows the consent dialog and answers true for "同意".
using PrivacyConsentDialog = std::function<QCoro::Task<bool>(ui::Navigator& navigator)>;

// What the sign-in pages use besides the navigator; all of it outlives the views.
struct SignInPageServices {
    ui::LegalPageOpener& legalPages;
    text_input::TextInput& textInput;
    HuaweiLoginService* huaweiLogin = nullptr;
    ui::PlatformProfile profile;
};

// Thread use: the GUI thread. The window, its items and the factory outlive
// this object; the pages it puts into the home slot belong to the slot.
class NavigatorViews final : public QObject, public ControllerViews {
    Q_OBJECT

public:
    NavigatorViews(QQuickWindow& window, ui::ModuleItemFactory& items, QQuickItem& homeSlot,
                   ui::Navigator& navigator, PrivacyConsentDialog consentDialog, SignInPageServices signIn);
    ~NavigatorViews() override;

    void showCenterToast(const QString& text, bool isError) override;
    void hideCurrentSnackBar() override {}
    // Until the shell has a snack bar, its text shows as a toast without the action.
    void showSnackBar(SnackBar snackBar) override { showCenterToast(snackBar.text, false); }
    void requestRebuild(std::function<void()> rebuild) override;
    void afterNextFrame(std::function<void()> callback) override;
    void showHome(const HomeView& view) override;
    void setThemeMode(ui::ThemeMode mode) override;
    void setLifecycleListener(std::function<void(LifecycleState)> listener) override;

    // The pages call these through the functions handed to QML.
    Q_INVOKABLE void reviewConsent();
    Q_INVOKABLE void dismissSetupGuide();

private:
    QCoro::Task<std::optional<ViewAnswer>> presentView(ViewRequest request) override;
    QCoro::Task<std::optional<ViewAnswer>> open(ViewRequest& request);
    void replaceHome(HomePage page, const HomeView& view);
    void announceOnScreen(std::string_view name);
    QVariant callbackFor(const char* method);

    QQuickWindow& window_;
    ui::ModuleItemFactory& items_;
    QPointer<QQuickItem> homeSlot_;
    QPointer<ui::Navigator> navigator_;
    PrivacyConsentDialog consentDialog_;
    SheetViews sheets_;
    AuthViews auth_;
    std::optional<HomePage> shownPage_;
    QPointer<QQuickItem> homeItem_;
    QPointer<ui::AppUiBridge> bridge_;
    std::function<void()> reviewConsent_;
    std::function<void()> dismissSetupGuide_;
    std::function<void(LifecycleState)> lifecycle_;
};

}  // namespace orvane::app::controller
