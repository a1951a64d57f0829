// Building the main window around the library's view.
#include "macos/Runner/main_flutter_window.h"

#include <QKeyEvent>
#include <QQuickItem>
#include <QResizeEvent>
#include <QShowEvent>
#include <QQuickWindow>
#include <QVBoxLayout>

namespace orvane::host {

MainFlutterWindow::MainFlutterWindow(WindowEnvironment environment) : environment_(std::move(environment)) {
    if (environment_.observeChannels) link_.setObserver(environment_.observeChannels);
}

// The library's views and the bridge's channels go before the link they use.
MainFlutterWindow::~MainFlutterWindow() {
    library_.reset();
    macosIntegrationBridge_.reset();
}

void MainFlutterWindow::awakeFromNib() {
    auto* view = new QQuickWidget;
    view->setResizeMode(QQuickWidget::SizeRootObjectToView);
    view->installEventFilter(this);
    installEventFilter(this);
    installNativeGlassHost(*view);
    resize(kContentSize);
    setMinimumSize(kMinimumSize);
    setWindowTitle(QString::fromUtf8(kTitle));
    plugins_ = registerGeneratedPlugins();
    macosIntegrationBridge_ = std::make_unique<MacosIntegrationBridge>(link_.host(), environment_.platform,
                                                                        environment_.makeComponents());
    if (environment_.startLibrary) {
        library_ = environment_.startLibrary(
            {.engine = *view->engine(), .window = *view->quickWindow(), .messenger = link_.application(), .plugins = {}});
    }
}

void MainFlutterWindow::installNativeGlassHost(QQuickWidget& view) {
    const EffectKind kind = system_info::hasGlassEffects(environment_.platform.systemInfo) ? EffectKind::glass
                                                                                           : EffectKind::visualEffect;
    delete nativeGlassHostView_;
    auto* host = new EffectHostView(kind, view);
    host->setParent(this);
    nativeGlassHostView_ = host;
    libraryView_ = &view;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(host);
}

bool MainFlutterWindow::performKeyEquivalent(const events::EventRecord& event) {
    const std::u16string& characters = event.charactersIgnoringModifiers;
    const bool isW = characters == u"w" || characters == u"W";
    const bool commandW = event.type == events::EventType::keyDown && isW &&
                          event.deviceIndependentFlags() == events::ModifierFlags(events::Modifier::command);
    if (!commandW) return false;
    close();
    return true;
}

// Each show, the first one and a reopen after a close, hands the keyboard to
// the library's view: the scene's focused item takes keys at once (Escape
// closes a dialog) instead of after a click into the view.
void MainFlutterWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (libraryView_ != nullptr) libraryView_->setFocus(Qt::ActiveWindowFocusReason);
}

bool MainFlutterWindow::eventFilter(QObject* watched, QEvent* event) {
    // The view sizes only a root object of its own; the library's root fills
    // the view's content item, so that item follows the view.
    if (watched == libraryView_ && event->type() == QEvent::Resize) {
        libraryView_->quickWindow()->contentItem()->setSize(static_cast<QResizeEvent*>(event)->size());
    }
    if (event->type() == QEvent::KeyPress && performKeyEquivalent(events::eventRecordFromQt(*static_cast<QKeyEvent*>(event)))) {
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace orvane::host
