// The view harness: window, engine, navigator and the input and time helpers.
#include "tests/support/view/view_harness.h"

#include "app/ui/theme/font_setup.h"
#include "tests/support/test_environment.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QQmlProperty>
#include <QQuickStyle>
#include <QTest>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace orvane::testing {
namespace {

// Hosts one view at a time in a shown window and drives it with input and with time moved by hand.
// The constructor builds the engine, item factory, window, root item and navigator in turn, and
// close() takes the window down before the engine. load() and loadSource() replace the current
// view through place(). The input and time helpers end in processEvents(), so queued events,
// deferred deletions and a frame are dealt with before the test looks. Animations move through
// stepAnimations(), scheduled work through advanceTime().
void collect(QQuickItem& item, const QString& objectName, QList<QQuickItem*>& found) {
    if (item.objectName() == objectName) found.append(&item);
    for (QQuickItem* child : item.childItems()) collect(*child, objectName, found);
}

std::string currentTestName() {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    if (info == nullptr) return "no-test";
    return std::string(info->test_suite_name()) + "." + info->name();
}

QString accessibleText(QQuickItem& item, QAccessible::Text kind) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&item);
    if (accessible == nullptr) throw std::runtime_error("no accessible interface for " + item.objectName().toStdString());
    return accessible->text(kind);
}

}  // namespace

ViewHarness::ViewHarness(ViewHarnessOptions options) : options_(std::move(options)) {
    // Qt Quick Controls fixes its style when first loaded, so this has to come before any QML that
    // imports it.
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    app::ui::installFontFallbacks();
    QAccessible::setActive(true);
    engine_ = std::make_unique<QQmlEngine>();
    // Connected before any view is created, so warnings from the first load are listed too.
    warnings_.watch(*engine_);
    app::ui::addModuleImportPath(*engine_);
    items_ = std::make_unique<app::ui::ModuleItemFactory>(*engine_);
    window_ = std::make_unique<QQuickWindow>();
    window_->resize(options_.windowSize);
    root_ = new QQuickItem(window_->contentItem());
    root_->setObjectName(QStringLiteral("harnessRoot"));
    // QQuickItem has no public C++ interface for anchors, so the binding goes through
    // QQmlProperty. It keeps the root at the window's size after resizeWindow().
    QQmlProperty(root_, QStringLiteral("anchors.fill")).write(QVariant::fromValue(window_->contentItem()));
    navigator_ = new app::ui::Navigator(*root_, *items_, scheduler_);
    app::ui::Theme& shownTheme = theme();
    const auto paintBackground = [window = window_.get(), &shownTheme] { window->setColor(shownTheme.pageBackground()); };
    // The window is the connection's context object: destroying it ends the connection, so the raw
    // window pointer in the lambda is not used afterwards.
    QObject::connect(&shownTheme, &app::ui::Theme::coloursChanged, window_.get(), paintBackground);
    paintBackground();
    window_->show();
    // processEvents() draws frames only for an exposed window.
    if (!QTest::qWaitForWindowExposed(window_.get())) throw std::runtime_error("the view window was never exposed");
    processEvents();
}

// The window goes first (routes answer none while the engine still runs),
// then the engine.
ViewHarness::~ViewHarness() { close(); }

// Can run twice, as when a test calls it before the destructor does: resetting an empty pointer
// does nothing, and processEvents() skips the frame without a window. The warnings are read last
// to include those raised during teardown.
QStringList ViewHarness::close() {
    window_.reset();
    processEvents();
    items_.reset();
    engine_.reset();
    return warnings_.warnings();
}

app::ui::Theme& ViewHarness::theme() { return app::ui::Theme::of(*engine_); }

QQuickItem& ViewHarness::load(const QString& type, const QVariantMap& properties) {
    // Deleted at once, not with deleteLater(), so that lookups by object name cannot find the old
    // view's items beside the new ones.
    if (view_) delete view_.data();
    return place(items_->create(type, properties, *root_, *root_));
}

QQuickItem& ViewHarness::loadSource(const QByteArray& source, const QVariantMap& properties) {
    if (view_) delete view_.data();
    return place(items_->createFromSource(source, QStringLiteral("TestView"), properties, *root_, *root_));
}

QQuickItem& ViewHarness::place(QQuickItem* view) {
    QQmlProperty(view, QStringLiteral("anchors.fill")).write(QVariant::fromValue(root_));
    view_ = view;
    processEvents();
    return *view;
}

QList<QQuickItem*> ViewHarness::findItems(const QString& objectName) const {
    QList<QQuickItem*> found;
    // Starts at the content item, not at root_, to reach items placed beside the root, such as the
    // overlay of Qt Quick Controls popups.
    collect(*window_->contentItem(), objectName, found);
    return found;
}

// With duplicate names the first in depth-first order wins, a parent before its children.
QQuickItem* ViewHarness::findItem(const QString& objectName) const {
    const QList<QQuickItem*> found = findItems(objectName);
    return found.isEmpty() ? nullptr : found.first();
}

QQuickItem& ViewHarness::item(const QString& objectName) const {
    QQuickItem* found = findItem(objectName);
    if (found == nullptr) throw std::runtime_error("no item named \"" + objectName.toStdString() + "\" in the window");
    return *found;
}

QVariant ViewHarness::read(const QString& objectName, const char* property) const {
    QQuickItem& found = item(objectName);
    const QVariant value = QQmlProperty::read(&found, QString::fromLatin1(property));
    if (!value.isValid()) {
        throw std::runtime_error("item \"" + objectName.toStdString() + "\" has no property " + property);
    }
    return value;
}

QString ViewHarness::accessibleName(QQuickItem& item) const { return accessibleText(item, QAccessible::Name); }

QString ViewHarness::accessibleDescription(QQuickItem& item) const {
    return accessibleText(item, QAccessible::Description);
}

void ViewHarness::click(QQuickItem& item, std::optional<QPointF> at) {
    // In the item's own coordinates: an 80 by 40 item is clicked at (40, 20) by default.
    const QPointF local = at.value_or(QPointF(item.width() / 2, item.height() / 2));
    clickAt(item.mapToScene(local));
}

void ViewHarness::clickAt(QPointF windowPosition) {
    QTest::mouseClick(window_.get(), Qt::LeftButton, Qt::NoModifier, windowPosition.toPoint());
    processEvents();
}

void ViewHarness::pressKey(Qt::Key key, Qt::KeyboardModifiers modifiers) {
    QTest::keyClick(window_.get(), key, modifiers);
    processEvents();
}

void ViewHarness::typeText(const QString& text) {
    // Goes by code points, so a character stored as a surrogate pair arrives as one key event, not
    // two halves.
    for (const char32_t character : text.toUcs4()) {
        QTest::sendKeyEvent(QTest::Click, window_.get(), Qt::Key_unknown, QString::fromUcs4(&character, 1),
                            Qt::NoModifier);
    }
    processEvents();
}

void ViewHarness::stepAnimations(std::chrono::milliseconds duration) {
    processEvents();  // animations started just now register with the timer here
    processEvents();
    // One jump by the whole duration. An animation started by the events handled afterwards stands
    // still until the next step.
    animations_.step(duration);
    processEvents();
}

// Stops at each due time on the way. With work due at 100 ms and 300 ms, advancing 250 ms from 0
// stops at 100, handles events, then ends at 250. Work that the first stop schedules for 200 ms
// gets its own stop as well.
void ViewHarness::advanceTime(base::Microseconds duration) {
    const base::SteadyTime target = clock_.steadyNow() + duration;
    processEvents();
    while (true) {
        const std::optional<base::SteadyTime> next = scheduler_.nextDueTime();
        if (!next || *next > target) break;
        scheduler_.advanceTo(*next);
        processEvents();
    }
    scheduler_.advanceTo(target);
    processEvents();
}

// Ends with a drawn frame, so work waiting for "the next frame" has run:
// the platform would draw one a few milliseconds later on its own timer.
void ViewHarness::processEvents() {
    QCoreApplication::processEvents();
    // Without a running event loop, processEvents() leaves deleteLater() objects alone, so their
    // deletion is requested explicitly. The next pass handles whatever the deletions posted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    if (window_ && window_->isExposed()) {
        QEvent frameRequest(QEvent::UpdateRequest);
        QCoreApplication::sendEvent(window_.get(), &frameRequest);
        QCoreApplication::processEvents();
    }
}

void ViewHarness::resizeWindow(QSize size) {
    window_->resize(size);
    processEvents();
}

QImage ViewHarness::grab() {
    processEvents();
    return window_->grabWindow();
}

void ViewHarness::saveScreenshots(std::string_view state) {
    app::ui::Theme& shownTheme = theme();
    const app::ui::Theme::Mode mode = shownTheme.mode();
    // For state "idle" the names end in "-idle-light" and "-idle-dark".
    const std::string base = currentTestName() + "-" + std::string(state);
    for (const auto& [themeMode, suffix] : {std::pair{app::ui::Theme::Mode::Light, "-light"},
                                           std::pair{app::ui::Theme::Mode::Dark, "-dark"}}) {
        shownTheme.setMode(themeMode);
        // Steps 50 ms past the colour transition so that the picture shows the final colours.
        stepAnimations(std::chrono::milliseconds(app::ui::Theme::kTransitionMs + 50));
        saveScreenshot(grab(), base + suffix);
    }
    // Restores the mode the test had chosen, and lets that transition finish too.
    shownTheme.setMode(mode);
    stepAnimations(std::chrono::milliseconds(app::ui::Theme::kTransitionMs + 50));
}

void ViewHarness::expectNoQmlWarnings() const {
    const QStringList warnings = warnings_.warnings();
    // Adds a non-fatal failure, so the test goes on. The list is not cleared, and a second call
    // reports the same warnings again.
    if (!warnings.isEmpty()) ADD_FAILURE() << "QML warnings:\n" << warnings.join(u'\n').toStdString();
}

}  // namespace orvane::testing
