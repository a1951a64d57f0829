// The library's entry, as the program calls it: crash capture before any
// view, then the root with the shell.
#include "app/app_entry.h"
#include "base/virtual_clock.h"
#include "base/virtual_scheduler.h"
#include "platform/channels/messenger_link.h"
#include "tests/support/test_environment.h"
#include "tests/support/view/qml_warning_recorder.h"

#include <QTest>
#include <gtest/gtest.h>

namespace orvane::app {
namespace {

TEST(AppEntryTest, StartsCrashCaptureBeforeAnyViewAndThenShowsTheShell) {
    // Declared before the engine and attached before anything loads, so it outlives the engine and
    // sees warnings from the first view on.
    orvane::testing::QmlWarningRecorder warnings;
    base::VirtualClock clock;
    base::VirtualScheduler scheduler(clock);
    QQmlEngine engine;
    warnings.watch(engine);
    QQuickWindow window;
    window.resize(1120, 760);
    channels::MessengerLink channels;
    // Stays -1 if the callback is not run, which keeps that case apart from a run with zero views.
    int viewsWhenCrashCaptureStarted = -1;
    EntryOptions options{
        .clock = &clock,
        .scheduler = &scheduler,
        .initializeCrashReporter = [&](base::Scheduler& crashScheduler) {
            // Runs during runMain and counts the items already in the window; a view created
            // earlier would make this 1 or more.
            viewsWhenCrashCaptureStarted = static_cast<int>(window.contentItem()->childItems().size());
            CrashCaptureSettings settings{.folder = orvane::testing::testHome() / "crash", .baseUrl = "https://api.orvane.example"};
            return CrashReporter::initialize(crashScheduler, std::move(settings));
        },
    };
    auto application = runMain({.engine = engine, .window = window, .messenger = channels.application(), .plugins = {}},
                               std::move(options));
    EXPECT_EQ(viewsWhenCrashCaptureStarted, 0);
    EXPECT_EQ(window.title(), QStringLiteral("OrvaneAI输入法"));
    // These two checks stop the test before the null pointers they guard against would be
    // dereferenced.
    ASSERT_NE(application->root().item(), nullptr);
    ASSERT_NE(application->root().home(), nullptr);
    EXPECT_EQ(application->root().home()->objectName(), QStringLiteral("aiInputAppShell"));
    EXPECT_NE(application->root().navigator(), nullptr);

    window.show();
    // A window must be exposed before its content can be grabbed reliably.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QCoreApplication::processEvents();
    orvane::testing::saveScreenshot(window.grabWindow(), "AppEntryTest.running-product-shell");
    // Ends the application while the engine, window, clock and scheduler it was given still exist.
    // Doing so before the check below also brings warnings raised during teardown into the result.
    application.reset();
    EXPECT_TRUE(warnings.warnings().isEmpty()) << warnings.warnings().join(u'\n').toStdString();
}

}  // namespace
}  // namespace orvane::app
