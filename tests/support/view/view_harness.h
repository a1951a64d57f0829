// Headless view harness: a window with one view of the QML module, real
// input, stepped animations, virtual time and screenshots.
//
//   ViewHarness view({.windowSize = {390, 844}});
//   QQuickItem& page = view.load("LaunchSplashPage");
//   view.click(view.item("primaryButton"));
//   view.stepAnimations(110ms);
//   view.advanceTime(1800ms);
//   view.saveScreenshots("after-tap");        // <suite>.<test>-after-tap-light.png and -dark.png
#pragma once

#include "app/ui/module_item_factory.h"
#include "app/ui/navigator.h"
#include "app/ui/theme/theme.h"
#include "base/virtual_clock.h"
#include "base/virtual_scheduler.h"
#include "tests/support/view/manual_animation_driver.h"
#include "tests/support/view/qml_warning_recorder.h"

#include <QImage>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimeZone>

#include <chrono>
#include <memory>
#include <optional>
#include <string_view>

namespace orvane::testing {

struct ViewHarnessOptions {
    QSize windowSize{1120, 760};
    QTimeZone timeZone{QByteArrayLiteral("Asia/Shanghai")};
};

// Thread use: the test's (GUI) thread. One harness at a time.
class ViewHarness {
public:
    explicit ViewHarness(ViewHarnessOptions options = {});
    ~ViewHarness();
    ViewHarness(const ViewHarness&) = delete;
    ViewHarness& operator=(const ViewHarness&) = delete;

    // An instance of a module type filling the window (under the navigator's
    // layers), with initial (also required) properties. Throws with QML's
    // errors when it cannot be made. Replaces any earlier view.
    QQuickItem& load(const QString& type, const QVariantMap& properties = {});
    // The same for QML source importing QtQuick and Orvane.Ui itself (stand-ins, fixtures).
    QQuickItem& loadSource(const QByteArray& source, const QVariantMap& properties = {});

    // Items of the whole window, by objectName: the first found depth-first
    // in the visual tree (hidden ones included, removed ones not).
    QQuickItem* findItem(const QString& objectName) const;
    // The same, failing the test (fatally) when there is none.
    QQuickItem& item(const QString& objectName) const;
    QList<QQuickItem*> findItems(const QString& objectName) const;
    QVariant read(const QString& objectName, const char* property) const;

    QString accessibleName(QQuickItem& item) const;
    QString accessibleDescription(QQuickItem& item) const;

    // Real input through the window. Positions are in window coordinates;
    // click(item) presses at the item's centre (or `at`, in its own coordinates).
    void click(QQuickItem& item, std::optional<QPointF> at = std::nullopt);
    void clickAt(QPointF windowPosition);
    void pressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    void typeText(const QString& text);

    // Animations move only here, by exactly `duration`; posted events are handled.
    void stepAnimations(std::chrono::milliseconds duration);
    // Virtual time moves only here (timers fire at their due times), with Qt
    // events handled after each fired timer.
    void advanceTime(base::Microseconds duration);
    // Handles posted events and deferred deletions, then draws a frame.
    void processEvents();

    void resizeWindow(QSize size);
    QImage grab();
    // Saves "<suite>.<test>-<state>-light.png" and "-dark.png" into the
    // screenshot folder, with the theme fully switched for each, then
    // restores the mode.
    void saveScreenshots(std::string_view state);

    QStringList qmlWarnings() const { return warnings_.warnings(); }
    void clearQmlWarnings() { warnings_.clear(); }
    // Closes the window and the engine (routes answer none) and gives every
    // QML warning of the harness's life, those of the closing included.
    // Nothing else may be called afterwards.
    QStringList close();
    // Adds one test failure listing the QML warnings so far, if any.
    void expectNoQmlWarnings() const;

    QQmlEngine& engine() { return *engine_; }
    QQuickWindow& window() { return *window_; }
    QQuickItem& root() { return *root_; }
    app::ui::Navigator& navigator() { return *navigator_; }
    app::ui::ModuleItemFactory& items() { return *items_; }
    app::ui::Theme& theme();
    base::VirtualClock& clock() { return clock_; }
    base::VirtualScheduler& scheduler() { return scheduler_; }
    const QTimeZone& timeZone() const { return options_.timeZone; }

private:
    QQuickItem& place(QQuickItem* view);

    ViewHarnessOptions options_;
    QmlWarningRecorder warnings_;
    ManualAnimationDriver animations_;
    base::VirtualClock clock_;
    base::VirtualScheduler scheduler_{clock_};
    std::unique_ptr<QQmlEngine> engine_;
    std::unique_ptr<app::ui::ModuleItemFactory> items_;
    std::unique_ptr<QQuickWindow> window_;
    QQuickItem* root_ = nullptr;             // owned by the window's content item
    app::ui::Navigator* navigator_ = nullptr;  // owned by root_
    QPointer<QQuickItem> view_;
};

}  // namespace orvane::testing
