// Pages in the home slot, dialogs through the navigator.
#include "app/controller/views/navigator_views.h"

#include "app/controller/controller_log.h"
#include "app/ui/app_root.h"
#include "app/ui/next_frame.h"
#include "app/ui/pages/version_update_dialog_model.h"
#include "app/ui/platform_profile.h"
#include "app/ui/shell_view_model.h"
#include "app/ui/state/app_ui_bridge.h"
#include "app/ui/theme/theme.h"

#include <QGuiApplication>
#include <QJSEngine>
#include <QMetaObject>
#include <QQmlEngine>

#include "base/qt/detach.h"

namespace orvane::app::controller {

// Carries out the controller's view calls on a Qt Quick window. showHome either replaces the item
// in the home slot or, when the page is unchanged, pushes new state and actions into the shell's
// bridge. presentView hands a request to open, which picks by request type between the sheets, the
// sign-in views and two dialogs, and brings each answer back as a ViewAnswer or none. The home
// slot, the navigator, the page item and the bridge are held in QPointers, because each may be
// destroyed before this object, and they are tested before use.
NavigatorViews::NavigatorViews(QQuickWindow& window, ui::ModuleItemFactory& items, QQuickItem& homeSlot,
                               ui::Navigator& navigator, PrivacyConsentDialog consentDialog,
                               SignInPageServices signIn)
    : window_(window),
      items_(items),
      homeSlot_(&homeSlot),
      navigator_(&navigator),
      consentDialog_(std::move(consentDialog)),
      sheets_(navigator, QTimeZone::systemTimeZone()),
      auth_(ui::AuthPageServices{.navigator = navigator,
                                 .legalPages = signIn.legalPages,
                                 .textInput = signIn.textInput,
                                 .huaweiLogin = signIn.huaweiLogin,
                                 .profile = signIn.profile}) {
    // Only the change to active is passed on, as resumed; the other LifecycleState values are not
    // sent from here. The lambda reads lifecycle_ when the signal arrives, so a listener set or
    // cleared later takes effect, and `this` as context ends the connection with the object.
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (lifecycle_ && state == Qt::ApplicationActive) lifecycle_(LifecycleState::resumed);
    });
}

NavigatorViews::~NavigatorViews() = default;

namespace {

// Runs the button's callback and closes the dialog when it answers true.
QCoro::Task<> pressUpdateDialogButton(std::function<QCoro::Task<bool>()> callback, QPointer<ui::Route> route) {
    // The callback is a by-value parameter, so it lives in the coroutine frame until its task has
    // finished. The dialog can close during that wait, hence the QPointer, which is tested
    // afterwards.
    const bool closeNow = co_await callback();
    if (closeNow && route) route->closeWithNone();
}

ui::VersionUpdateDialogModel::Texts updateDialogTexts(const VersionUpdateDialogRequest& request) {
    const auto qt = [](const std::string& text) { return QString::fromStdString(text); };
    return {.icon = qt(request.icon),
            .title = qt(request.title),
            .heading = qt(request.heading),
            .releaseNotes = qt(request.releaseNotes),
            .inAppNote = qt(request.inAppNote),
            .missingDownload = qt(request.missingDownload),
            .primaryLabel = qt(request.primaryLabel),
            .primaryEnabled = request.primaryEnabled,
            .secondaryLabel = qt(request.secondaryLabel)};
}

// The update dialog: the barrier and Escape close it only when the request
// says it is dismissible; each button asks the controller whether to close.
// Built outside a coroutine (gcc destroys a braced list in a coroutine frame twice).
ui::Route& openVersionUpdateRoute(ui::Navigator& navigator, const VersionUpdateDialogRequest& request) {
    // The button handler needs the route, but the route exists only after the model holding that
    // handler has been given to the navigator. The shared holder breaks the circle: it starts
    // empty and is filled once showDialogRoute returns. A press before then would pass a null
    // pointer, which pressUpdateDialogButton accepts.
    auto routeHolder = std::make_shared<QPointer<ui::Route>>();
    auto model = std::make_unique<ui::VersionUpdateDialogModel>(
        updateDialogTexts(request), [routeHolder, primary = request.primary,
                                     secondary = request.secondary](ui::VersionUpdateDialogModel::Button button) {
            // The request is a reference that may be gone when a button is pressed, so the handler
            // uses its own copies of both callbacks. A button without a callback does nothing and
            // leaves the dialog open.
            const auto& pressed = button == ui::VersionUpdateDialogModel::Button::primary ? primary : secondary;
            if (pressed) base::detach(pressUpdateDialogButton(pressed, *routeHolder));
        });
    ui::RouteContent content{.type = QStringLiteral("VersionUpdateDialog"), .properties = {}, .source = {},
                             .viewModel = std::move(model)};
    ui::Route& route = navigator.showDialogRoute(
        std::move(content), request.dismissible ? ui::BarrierDismiss::dismissible : ui::BarrierDismiss::notDismissible);
    *routeHolder = &route;
    return route;
}

// The route may be gone when this resumes: only the awaited copy is read.
QCoro::Task<std::optional<ViewAnswer>> presentVersionUpdateDialog(ui::Navigator& navigator,
                                                                  VersionUpdateDialogRequest request) {
    auto result = openVersionUpdateRoute(navigator, request).result();
    const std::optional<QVariant> closed = co_await result;
    if (!closed) co_return std::nullopt;
    // Only the presence of a value is looked at, since the buttons report to the controller
    // through their own callbacks.
    co_return VersionUpdateDialogAnswer{};
}

// Both parameters are references used across the wait, so they must outlive it; open passes the
// member consentDialog_ and the navigator. A refusal is an answer with agreed = false, never none.
QCoro::Task<std::optional<ViewAnswer>> presentPrivacyConsent(const PrivacyConsentDialog& dialog,
                                                             ui::Navigator& navigator) {
    const bool agreed = co_await dialog(navigator);
    co_return PrivacyConsentAnswer{.agreed = agreed};
}

// Nothing is awaited inside, so the task is already complete when the caller gets it.
QCoro::Task<std::optional<ViewAnswer>> dismissedAtOnce() { co_return std::nullopt; }

// Wraps a concrete answer in the ViewAnswer variant that presentView promises;
// ControllerViews::present takes it out again by type. Taking the task by value keeps it alive in
// this frame during the wait.
template <typename Answer>
QCoro::Task<std::optional<ViewAnswer>> asViewAnswer(QCoro::Task<std::optional<Answer>> answering) {
    std::optional<Answer> answer = co_await std::move(answering);
    if (!answer) co_return std::nullopt;
    co_return ViewAnswer(std::move(*answer));
}

// The names of the "on screen" log lines, which tools and process tests read.
std::string_view nameOf(HomePage page) {
    // There is no default label, so a compiler that checks switches can report a new page without
    // a name. The return after the switch serves values outside the enum.
    switch (page) {
        case HomePage::splash: return "splash";
        case HomePage::consentDeclined: return "consent declined page";
        case HomePage::macosSetupGuide: return "setup guide";
        case HomePage::shell: return "shell";
    }
    return "home";
}

std::string_view nameOf(ViewKind kind) {
    // The profile page and the record search page have names here although open does not announce
    // them, because it shows nothing for them.
    switch (kind) {
        case ViewKind::privacyConsent: return "privacy consent dialog";
        case ViewKind::dangerConfirm: return "logout confirmation";
        case ViewKind::authPage: return "login page";
        case ViewKind::profileInfoPage: return "profile page";
        case ViewKind::dictionarySheet: return "dictionary sheet";
        case ViewKind::dictionaryTermEditor: return "dictionary term editor";
        case ViewKind::customPhraseEditor: return "custom phrase editor";
        case ViewKind::toolPickerSheet: return "tool picker";
        case ViewKind::rolePickerSheet: return "role picker";
        case ViewKind::roleDetailSheet: return "role detail";
        case ViewKind::translationTargetDialog: return "translation target dialog";
        case ViewKind::historyDetailSheet: return "history detail";
        case ViewKind::recordSearchPage: return "record search page";
        case ViewKind::microphonePickerSheet: return "microphone picker";
        case ViewKind::desktopMicrophoneDialog: return "microphone dialog";
        case ViewKind::versionUpdateDialog: return "update dialog";
    }
    return "view";
}

// The sign-in route shows one of two pages.
std::string_view nameOf(const AuthPageRequest& request) {
    return request.page == AuthPageRequest::Page::login ? "login page" : "account page";
}

std::string_view nameOf(const DangerConfirmRequest&) { return nameOf(ViewKind::dangerConfirm); }

}  // namespace

// One line once the view has been drawn, not when it was asked for: what a
// user (or a process test reading the log) can see.
void NavigatorViews::announceOnScreen(std::string_view name) {
    // The lambda keeps a string_view, not a copy of the characters, and runs after a later frame.
    // Names passed in must therefore have static storage, as the literals returned by nameOf do.
    afterNextFrame([name] { kControllerLog.info() << "on screen: " << name; });
}

// Views whose pages have not landed yet (the profile page and the record
// search page) answer as dismissed.
QCoro::Task<std::optional<ViewAnswer>> NavigatorViews::open(ViewRequest& request) {
    // The visitor is a plain function that returns a task, not a coroutine: its closure is a
    // temporary, so captures could not be relied on after a suspension. `shown` refers into the
    // caller's variant, and the branches move out of it where the view takes ownership.
    return std::visit(
        [this]<typename Request>(Request& shown) -> QCoro::Task<std::optional<ViewAnswer>> {
            if constexpr (SheetRequest<Request>) {
                announceOnScreen(nameOf(Request::kind));
                return asViewAnswer(sheets_.present(std::move(shown)));
            } else if constexpr (std::is_same_v<Request, PrivacyConsentRequest>) {
                announceOnScreen(nameOf(Request::kind));
                return presentPrivacyConsent(consentDialog_, *navigator_);
            } else if constexpr (std::is_same_v<Request, AuthPageRequest> ||
                                 std::is_same_v<Request, DangerConfirmRequest>) {
                // Named from the request, not from its kind: ViewKind::authPage alone would log
                // the account page as "login page".
                announceOnScreen(nameOf(shown));
                return asViewAnswer(auth_.present(std::move(shown)));
            } else if constexpr (std::is_same_v<Request, VersionUpdateDialogRequest>) {
                announceOnScreen(nameOf(Request::kind));
                return presentVersionUpdateDialog(*navigator_, std::move(shown));
            } else {
                // A request type added to the variant without a branch above also lands here: it
                // compiles, shows nothing and reaches the controller as a dismissal.
                return dismissedAtOnce();
            }
        },
        request);
}

QCoro::Task<std::optional<ViewAnswer>> NavigatorViews::presentView(ViewRequest request) {
    // The QPointer turns null when the navigator is destroyed; a request arriving after that
    // counts as dismissed.
    if (navigator_.isNull()) co_return std::nullopt;
    // open takes the request by reference. It refers to this coroutine's own parameter, which
    // stays in the frame until the awaited task is done.
    QCoro::Task<std::optional<ViewAnswer>> opened = open(request);
    co_return co_await std::move(opened);
}

void NavigatorViews::showCenterToast(const QString& text, bool isError) {
    if (navigator_.isNull()) return;
    navigator_->showCenterToast(text, isError ? ui::Navigator::ToastStyle::Error : ui::Navigator::ToastStyle::Info);
}

void NavigatorViews::requestRebuild(std::function<void()> rebuild) {
    // A queued call runs on a later turn even when asked for on the GUI thread, so the rebuild
    // cannot re-enter the code that requested it. With `this` as the context object, Qt drops the
    // call if the object is destroyed first.
    QMetaObject::invokeMethod(this, std::move(rebuild), Qt::QueuedConnection);
}

void NavigatorViews::afterNextFrame(std::function<void()> callback) {
    ui::afterNextFrame(window_, *this, std::move(callback));
}

void NavigatorViews::setThemeMode(ui::ThemeMode mode) {
    if (QQmlEngine* engine = &items_.engine()) ui::Theme::of(*engine).setMode(ui::toQmlMode(mode));
}

void NavigatorViews::setLifecycleListener(std::function<void(LifecycleState)> listener) {
    lifecycle_ = std::move(listener);
}

void NavigatorViews::reviewConsent() {
    // Calling an empty std::function throws std::bad_function_call, so a home view without this
    // callback leaves the page's button without effect.
    if (reviewConsent_) reviewConsent_();
}

void NavigatorViews::dismissSetupGuide() {
    if (dismissSetupGuide_) dismissSetupGuide_();
}

// A JavaScript function calling `method` on this object, for the pages'
// callback properties.
QVariant NavigatorViews::callbackFor(const char* method) {
    QJSEngine& engine = items_.engine();
    // Without a parent, wrapping would hand this object to the script
    // engine's collector, which deletes it once the page's function is gone.
    QJSEngine::setObjectOwnership(this, QJSEngine::CppOwnership);
    // The outer function binds the object and the name, the inner one is what the page gets. For
    // "reviewConsent" each call runs target["reviewConsent"](), so the method must be invokable
    // from QML, and a misspelled name shows up only when the page calls it.
    QJSValue make = engine.evaluate(QStringLiteral("(function(target, name) { return function() { target[name]() } })"));
    return QVariant::fromValue(make.call({engine.newQObject(this), QJSValue(QString::fromLatin1(method))}));
}

void NavigatorViews::replaceHome(HomePage page, const HomeView& view) {
    // Deleted at once, not with deleteLater, so the old page has left the slot before the new one
    // is created. homeItem_ becomes null by itself.
    if (homeItem_) delete homeItem_.data();
    // The bridge was a child of the old shell item and went with it. Only the shell case sets
    // bridge_ again, which is how showHome knows whether there is a bridge to update.
    bridge_.clear();
    QQuickItem& slot = *homeSlot_;
    QQuickItem* item = nullptr;
    switch (page) {
        case HomePage::splash: item = items_.create(QStringLiteral("LaunchSplashPage"), {}, slot, slot); break;
        case HomePage::consentDeclined:
            item = items_.create(QStringLiteral("PrivacyConsentDeclinedPage"),
                                 {{QStringLiteral("reviewAction"), callbackFor("reviewConsent")}}, slot, slot);
            break;
        case HomePage::macosSetupGuide:
            item = items_.create(QStringLiteral("MacosVoiceSetupPage"),
                                 {{QStringLiteral("dismissAction"), callbackFor("dismissSetupGuide")}}, slot, slot);
            break;
        case HomePage::shell: {
            auto bridge = std::make_unique<ui::AppUiBridge>();
            // State and both action sets go in before the shell model and the item are created, so
            // the shell's first bindings already read this view's values.
            bridge->apply(view.state);
            bridge->setActions(view.actions);
            bridge->setKeyboardActions(view.keyboardActions);
            auto model = std::make_unique<ui::ShellViewModel>(*bridge, ui::PlatformProfile{});
            // Until the item exists, the two unique_ptrs own the model and the bridge, so an
            // exception from create frees them. Afterwards the item is their parent and deletes
            // them with itself.
            item = items_.create(QStringLiteral("AiInputAppShell"),
                                 {{QStringLiteral("model"), QVariant::fromValue(model.get())}}, slot, slot);
            // Children go in adoption order: the model before the bridge it points at.
            model.release()->setParent(item);
            bridge_ = bridge.get();
            bridge.release()->setParent(item);
            break;
        }
    }
    ui::fillWith(*item, slot);
    // Stored after the page has been built: if creation throws, homeItem_ is still null and the
    // next showHome tries again.
    homeItem_ = item;
    shownPage_ = page;
    announceOnScreen(nameOf(page));
}

void NavigatorViews::showHome(const HomeView& view) {
    if (homeSlot_.isNull()) return;
    // Both callbacks are replaced on each call, even when the page stays. The functions held by
    // QML reach them through this object's methods, so an existing page uses the newest ones
    // without being rebuilt.
    reviewConsent_ = view.reviewConsent;
    dismissSetupGuide_ = view.dismissSetupGuide;
    // Rebuilding would throw away what the page's items hold, so it happens only when the page
    // differs or its item is gone. Going from splash to shell replaces the item; shell to shell
    // falls through to the bridge update below.
    if (shownPage_ != view.page || homeItem_.isNull()) {
        replaceHome(view.page, view);
        return;
    }
    if (bridge_) {
        bridge_->apply(view.state);
        bridge_->setActions(view.actions);
        bridge_->setKeyboardActions(view.keyboardActions);
    }
}

}  // namespace orvane::app::controller
