// The main window and the delegate, offscreen: sizes, backdrop, key
// equivalents, closing and reopening, URL opening and the start-up order.
#include "macos/Runner/app_delegate.h"
#include "macos/Runner/main_flutter_window.h"
#include "tests/macos/Runner/host_fixture.h"
#include "tests/support/test_environment.h"

#include <QApplication>
#include <QFont>
#include <QKeyEvent>
#include <QPainter>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gmock/gmock.h>

namespace orvane::host::testing {
namespace {

using channels::Value;
using ::testing::ElementsAre;

struct RecordedReporterStart {
    crash::CrashReporterStart options;
};

class WindowFixture : public HostFixture {
protected:
    // The setting is application-wide. With the delegate's answer, false, a test can close its
    // only window without ending the application; the closing test reads the setting back.
    void SetUp() override { QApplication::setQuitOnLastWindowClosed(AppDelegate::applicationShouldTerminateAfterLastWindowClosed()); }

    void TearDown() override {
        // The window goes first because it may use the launch queue that belongs to the delegate,
        // and the base fixture's part comes last because both were built on its members.
        window.reset();
        delegate.reset();
        HostFixture::TearDown();
    }

    AppDelegate& makeDelegate() {
        // The starter records its options and returns a plain reporter, so tests can count the
        // starts and inspect what was asked for.
        delegate = std::make_unique<AppDelegate>(AppDelegate::Collaborators{
            .startNativeReporter =
                [this](const crash::CrashReporterStart& options) -> std::unique_ptr<NativeReporter> {
                reporterStarts.push_back({options});
                return std::make_unique<NativeReporter>();
            },
            .mainThread = mainThread,
            .workspace = workspace});
        return *delegate;
    }

    // A window over the delegate's launch queue; `library` starts the real library.
    MainFlutterWindow& makeWindow(LibraryStarter library = {}) {
        // The queue is switched before platform() is called below. A test that needs both must
        // therefore call makeDelegate() before makeWindow(), or the window would drain a different
        // queue from the one openUrls() fills.
        if (delegate) launchQueue = &delegate->launchActions();
        window = std::make_unique<MainFlutterWindow>(WindowEnvironment{
            .platform = platform(),
            .makeComponents = [this] { return components.make(); },
            .startLibrary = std::move(library)});
        return *window;
    }

    std::vector<RecordedReporterStart> reporterStarts;
    std::unique_ptr<AppDelegate> delegate;
    std::unique_ptr<MainFlutterWindow> window;
};

TEST_F(WindowFixture, OpensAtItsContentSizeWithItsMinimumAndTitle) {
    MainFlutterWindow& main = makeWindow();
    main.awakeFromNib();
    main.show();
    EXPECT_EQ(main.size(), QSize(1120, 760));
    EXPECT_EQ(main.minimumSize(), QSize(900, 620));
    EXPECT_EQ(main.windowTitle(), QStringLiteral("Orvane AI 输入法"));
    // A size below the minimum is raised to it: 400 by 300 becomes 900 by 620.
    main.resize(400, 300);
    EXPECT_EQ(main.size(), QSize(900, 620));
    ASSERT_NE(main.macosIntegrationBridge(), nullptr);
}

TEST_F(WindowFixture, TheBackdropKindFollowsTheReleaseGate) {
    // The gate lies at major version 26: 26.0.0 already gets glass, while 25.9.9, the highest row
    // below it, still gets the visual effect.
    const std::vector<std::pair<system_info::SystemVersion, EffectKind>> cases = {
        {{26, 0, 0}, EffectKind::glass}, {{27, 1, 0}, EffectKind::glass}, {{25, 9, 9}, EffectKind::visualEffect},
        {{15, 2, 0}, EffectKind::visualEffect}};
    for (const auto& [version, kind] : cases) {
        // The version is set before the window is made, and each row builds a new window, so no
        // row can see the kind chosen for the one before.
        systemInfo.versionNumbers = version;
        MainFlutterWindow& main = makeWindow();
        main.awakeFromNib();
        ASSERT_NE(main.nativeGlassHostView(), nullptr);
        EXPECT_EQ(main.nativeGlassHostView()->kind(), kind) << version.major << "." << version.minor;
        window.reset();
    }
}

TEST_F(WindowFixture, TheViewFollowsTheWindowsSize) {
    MainFlutterWindow& main = makeWindow();
    main.awakeFromNib();
    main.show();
    // From the opening size of 1120 by 760 one step grows the window and the other shrinks it to
    // its minimum. The backdrop, the library view and the scene's root item must all follow, or
    // the edges would show uncovered or cut-off content.
    for (const QSize size : {QSize(1300, 900), QSize(900, 620)}) {
        main.resize(size);
        QCoreApplication::processEvents();
        EXPECT_EQ(main.nativeGlassHostView()->size(), size);
        EXPECT_EQ(main.libraryView()->size(), size);
        EXPECT_EQ(main.libraryView()->quickWindow()->contentItem()->size(), QSizeF(size));
    }
}

TEST_F(WindowFixture, CommandWClosesAndOtherKeyEquivalentsGoToTheDefault) {
    using events::EventRecord;
    using events::EventType;
    using events::Modifier;
    using events::ModifierFlags;
    struct Case {
        std::string name;
        EventRecord event;
        bool closes;
    };
    const ModifierFlags command(Modifier::command);
    // Command must be the only one of the tested modifiers held, and the event must be a key-down.
    // The row with device bits also has a capital W, so it passes only if both the extra bit and
    // the letter's case are ignored.
    const std::vector<Case> cases = {
        {"Command+W", {.type = EventType::keyDown, .modifierFlags = command, .charactersIgnoringModifiers = u"w"}, true},
        {"Command+W with device bits",
         {.type = EventType::keyDown, .modifierFlags = ModifierFlags::fromRaw(0x100000 | 0x8), .charactersIgnoringModifiers = u"W"},
         true},
        {"Command+Shift+W",
         {.type = EventType::keyDown, .modifierFlags = command | Modifier::shift, .charactersIgnoringModifiers = u"w"}, false},
        {"Control+Command+W",
         {.type = EventType::keyDown, .modifierFlags = command | Modifier::control, .charactersIgnoringModifiers = u"w"}, false},
        {"W alone", {.type = EventType::keyDown, .charactersIgnoringModifiers = u"w"}, false},
        {"Command+Q", {.type = EventType::keyDown, .modifierFlags = command, .charactersIgnoringModifiers = u"q"}, false},
        {"Command+W key-up", {.type = EventType::keyUp, .modifierFlags = command, .charactersIgnoringModifiers = u"w"}, false},
    };
    MainFlutterWindow& main = makeWindow();
    main.awakeFromNib();
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // A row that closes leaves the window hidden, so it is shown again before each row;
        // otherwise the next row that must not close would fail.
        main.show();
        EXPECT_EQ(main.performKeyEquivalent(row.event), row.closes);
        EXPECT_EQ(main.isVisible(), !row.closes);
    }
    // The real key path: Super is Command.
    main.show();
    // The key goes to the view inside the window, so the shortcut also has to work when a child
    // holds the focus.
    QTest::keyClick(main.libraryView(), Qt::Key_W, Qt::MetaModifier);
    EXPECT_FALSE(main.isVisible());
}

// An item of the scene that keeps the keys it is given.
class KeyRecordingItem final : public QQuickItem {
public:
    std::vector<int> keys;

protected:
    void keyPressEvent(QKeyEvent* event) override {
        keys.push_back(event->key());
        // Accepting the event stops it from going on to the parent items.
        event->accept();
    }
};

// The first key after the window shows reaches the scene's focused item
// through the window, with no click to focus the view first.
TEST_F(WindowFixture, KeysToTheWindowReachTheScenesFocusedItemWithoutAClick) {
    MainFlutterWindow& main = makeWindow();
    main.awakeFromNib();
    KeyRecordingItem item;
    item.setParentItem(main.libraryView()->quickWindow()->contentItem());
    // Before the window is active this only marks the item as the one to focus in its scene. It
    // gains active focus once the view itself has the keyboard, which the last check confirms.
    item.setFocus(true);
    main.show();
    // The focus widget is meaningful only once the window is active, so the checks wait for that.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    EXPECT_EQ(QApplication::focusWidget(), main.libraryView());
    // The key is sent to the top-level native window and not to the view, so it must pass through
    // the window's focus handling to reach the item. Only the press is recorded, hence one entry.
    QTest::keyClick(main.windowHandle(), Qt::Key_Escape);
    EXPECT_EQ(item.keys, std::vector<int>{Qt::Key_Escape});
    EXPECT_TRUE(item.hasActiveFocus());
}

TEST_F(WindowFixture, ClosingKeepsTheProgramAndReopeningShowsTheSameWindow) {
    AppDelegate& app = makeDelegate();
    MainFlutterWindow& main = makeWindow();
    main.awakeFromNib();
    app.setMainWindow(&main);
    main.show();
    // The bridge is kept for comparison: an unchanged pointer after reopening shows that the
    // window was hidden and shown again, not rebuilt.
    MacosIntegrationBridge* bridge = main.macosIntegrationBridge();
    main.close();
    QCoreApplication::processEvents();
    EXPECT_FALSE(main.isVisible());
    EXPECT_FALSE(QApplication::quitOnLastWindowClosed());

    EXPECT_TRUE(app.applicationShouldHandleReopen());
    EXPECT_TRUE(main.isVisible());
    EXPECT_EQ(app.mainWindow(), &main);
    EXPECT_EQ(main.macosIntegrationBridge(), bridge);
    EXPECT_EQ(workspace.activationCount(), 1);

    // With no window to show, the delegate still reports the reopen as handled.
    app.setMainWindow(nullptr);
    EXPECT_TRUE(app.applicationShouldHandleReopen());
}

TEST_F(WindowFixture, UrlsQueueTheSettingsActionAndTheDrainComesAfterTheLoopTurns) {
    struct Case {
        std::string name;
        std::vector<std::string> urls;
        std::string queued;
    };
    // Scheme and host must match exactly, including case, while user, port, path and query are
    // ignored. The fourth row has two matching addresses but still leaves a single "settings",
    // since the second consume below answers empty.
    const std::vector<Case> cases = {
        {"settings with path and query", {"orvane://settings/x?y=1"}, "settings"},
        {"another host", {"orvane://other"}, ""},
        {"another scheme", {"https://settings"}, ""},
        {"only the second matches", {"orvane://other", "orvane://settings", "orvane://settings/again"}, "settings"},
        {"not a URL", {"settings"}, ""},
        {"scheme in capitals", {"ORVANE://settings"}, ""},
        {"host in capitals", {"orvane://SETTINGS"}, ""},
        {"with user and port", {"orvane://me@settings:80/x"}, "settings"},
        {"host only starts so", {"orvane://settings.example"}, ""},
    };
    AppDelegate& app = makeDelegate();
    MainFlutterWindow& main = makeWindow();
    main.awakeFromNib();
    app.setMainWindow(&main);
    // This peer stands at the library's end of the channel and records the calls that the host
    // sends.
    channels::RecordingChannelPeer library(main.libraryMessenger(), std::string(channels::kLaunchIntentChannel));
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // The window is hidden first, so that being visible afterwards is the work of openUrls(),
        // even for addresses that queue nothing.
        main.hide();
        const std::size_t eventsBefore = library.calls().size();
        app.openUrls(row.urls);
        EXPECT_TRUE(main.isVisible());
        EXPECT_EQ(app.launchActions().pending(), row.queued);
        // Nothing is sent inside openUrls() itself. The call arrives only when the queued events
        // are delivered, and it arrives for each row, even when no action is pending.
        EXPECT_EQ(library.calls().size(), eventsBefore);
        deliverQueuedEvents();
        ASSERT_EQ(library.calls().size(), eventsBefore + 1);
        EXPECT_EQ(library.calls().back(), (channels::MethodCall{"launchAction", "__drain_launch_actions__"}));
        // The library drains: "settings" once, then nothing.
        channels::MethodChannel launchIntentCaller(main.libraryMessenger(), std::string(channels::kLaunchIntentChannel));
        // Consuming also empties the queue for the next row; a leftover "settings" would break the
        // rows that expect an empty string.
        EXPECT_EQ(answerOf(launchIntentCaller, "consumeLaunchAction"), Value(row.queued));
        EXPECT_EQ(answerOf(launchIntentCaller, "consumeLaunchAction"), Value(""));
    }
}

TEST_F(WindowFixture, WithoutWindowOrBridgeNothingIsSentAndTheActionStays) {
    AppDelegate& app = makeDelegate();
    // No window has been set yet, so there is nowhere to send the drain; the action must stay
    // queued for a later one.
    app.openUrls({"orvane://settings"});
    deliverQueuedEvents();
    EXPECT_EQ(app.launchActions().pending(), "settings");

    MainFlutterWindow& main = makeWindow();  // never awoken: no bridge
    app.setMainWindow(&main);
    {
        // The peer is built on this window's messenger, so the block ends it before the window is
        // destroyed below.
        channels::RecordingChannelPeer library(main.libraryMessenger(), std::string(channels::kLaunchIntentChannel));
        // An address that does not match must neither replace nor clear the action already
        // waiting.
        app.openUrls({"orvane://other"});
        deliverQueuedEvents();
        EXPECT_TRUE(library.calls().empty());
        EXPECT_EQ(app.launchActions().pending(), "settings");
    }

    // The window goes before the queued drain runs.
    main.awakeFromNib();
    app.openUrls({"orvane://settings"});
    // The drain is queued but not yet delivered when the window dies, so it has to find out at
    // delivery that its target is gone. The delegate's window pointer becomes null without a call
    // to setMainWindow().
    window.reset();
    deliverQueuedEvents();
    EXPECT_EQ(app.mainWindow(), nullptr);
    EXPECT_EQ(app.launchActions().pending(), "settings");
}

TEST_F(WindowFixture, TheDelegateStartsTheNativeReporterOnceWithNothingOverridden) {
    makeDelegate();
    MainFlutterWindow& main = makeWindow();
    main.awakeFromNib();
    ASSERT_EQ(reporterStarts.size(), 1u);
    const crash::CrashReporterStart& options = reporterStarts.front().options;
    // Each override is left empty, so the reporter falls back on its own defaults, and the
    // schedule is the automatic one.
    EXPECT_EQ(options.baseUrl, std::nullopt);
    EXPECT_EQ(options.storageRoot, std::nullopt);
    EXPECT_EQ(options.systemDirectories, std::nullopt);
    EXPECT_EQ(options.schedule, crash::CrashSchedule::Automatic);
    EXPECT_FALSE(AppDelegate::applicationShouldTerminateAfterLastWindowClosed());
    EXPECT_TRUE(AppDelegate::applicationSupportsSecureRestorableState());
}

TEST_F(WindowFixture, ThePluginRegistryHoldsTheServicesInOrder) {
    MainFlutterWindow& main = makeWindow();
    main.awakeFromNib();
    std::vector<PluginKind> kinds;
    for (const PluginRegistration& registration : main.plugins().registrations) kinds.push_back(registration.kind);
    EXPECT_THAT(kinds, ElementsAre(PluginKind::softwareUpdater, PluginKind::directoryLookup, PluginKind::audioRecorder,
                                   PluginKind::keyValueStore, PluginKind::urlLauncher));
    // Index 3 relies on the order checked just above, where the key-value store comes fourth.
    const PluginRegistration& store = main.plugins().registrations[3];
    EXPECT_EQ(store.domain, "com.plaxon.revazodozidir");
    EXPECT_EQ(store.keyPrefix, "flutter.");
}

// The window's title bar is the system's; the screenshot draws it above the
// content in the product's font so the title's rendering is reviewed too.
QImage withTitleBar(const QImage& content, const QString& title) {
    constexpr int kTitleBarHeight = 28;
    // The bar adds its height above the content: a grab 760 pixels high becomes an image 788
    // pixels high, with the content drawn from row 28 down.
    QImage framed(content.width(), content.height() + kTitleBarHeight, QImage::Format_ARGB32);
    framed.fill(QColor(0xE8, 0xE8, 0xE8));
    QPainter painter(&framed);
    painter.setPen(Qt::black);
    QFont font = QApplication::font();
    font.setPixelSize(13);
    painter.setFont(font);
    painter.drawText(QRect(0, 0, content.width(), kTitleBarHeight), Qt::AlignCenter, title);
    painter.drawImage(0, kTitleBarHeight, content);
    return framed;
}

TEST_F(WindowFixture, ShowsTheLibrarysRootInTheWindow) {
    // This test passes a library starter, so the real library runs in the window; the other tests
    // leave the starter empty.
    MainFlutterWindow& main = makeWindow([](app::HostServices services) { return app::runMain(services); });
    main.awakeFromNib();
    bool drawn = false;
    // The connection is made before show(), so the first frame cannot be missed. With the window
    // as context, the lambda runs on the window's thread even if the scene is rendered on another.
    QObject::connect(main.libraryView()->quickWindow(), &QQuickWindow::afterRendering, &main, [&drawn] { drawn = true; });
    main.show();
    ASSERT_NE(main.library(), nullptr);
    // The number of rounds is limited, so a scene that never renders fails the check below instead
    // of hanging the test.
    for (int round = 0; round < 500 && !drawn; ++round) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_TRUE(drawn);
    const QImage image = main.grab().toImage();

    // The grab is in device pixels: at a ratio of 2 the image is 2240 by 1520.
    EXPECT_EQ(image.size(), QSize(1120, 760) * image.devicePixelRatio());
    // The library's root draws something: not one flat colour.
    const QRgb corner = image.pixel(image.width() / 2, image.height() / 2);
    // The reference pixel is the one at the centre of the image. Every seventh pixel in both
    // directions is compared with it, and the search stops at the first that differs.
    bool varies = false;
    for (int y = 0; y < image.height() && !varies; y += 7) {
        for (int x = 0; x < image.width() && !varies; x += 7) varies = image.pixel(x, y) != corner;
    }
    EXPECT_TRUE(varies);
    orvane::testing::saveScreenshot(withTitleBar(image, main.windowTitle()), "host_main_window");
}

}  // namespace
}  // namespace orvane::host::testing
