// The host in a test, as the program builds it.
#include "tests/support/host_window/host_window_harness.h"

#include "app/app_entry.h"
#include "app/services/store/local_store.h"
#include "base/system_clock.h"
#include "platform/channels/standard_method_codec.h"
#include "platform/prefs/file_preference_store.h"
#include "platform/prefs/preferences_root.h"

#include <QApplication>
#include <QQuickWidget>
#include <QQuickWindow>
#include <QTest>

#include <QCoro/QCoroTask>

#include <functional>

namespace orvane::testing {
namespace {

// Runs the whole host inside a test, against a reference service that the constructor starts. The
// store functions put state on disk under this process's preferences root, where a later start()
// points the host; start() also begins recording channel traffic. Tests then wait by polling the
// log and the tree of shown items, and send mouse and key events to the top-level window.
// Functions that use the window need a started host, and stop() takes it down while the service
// and the stored state remain for the next start.
constexpr std::string_view kOnScreen = "on screen: ";

// An item's opacity property does not reflect that of its parents, so the walk goes up to the
// root: a fully opaque item inside a parent of opacity 0 counts as hidden.
bool isShown(const QQuickItem& item) {
    for (const QQuickItem* step = &item; step != nullptr; step = step->parentItem()) {
        if (!step->isVisible() || step->opacity() <= 0.0) return false;
    }
    return true;
}

// Searches depth first, an item before its children, and returns the first match. A hidden item
// with the right name does not end the search, so a shown one of the same name elsewhere is still
// found.
QQuickItem* findShownIn(QQuickItem& item, const QString& objectName) {
    if (item.objectName() == objectName && isShown(item)) return &item;
    for (QQuickItem* child : item.childItems()) {
        if (QQuickItem* found = findShownIn(*child, objectName)) return found;
    }
    return nullptr;
}

// The name of the running test, for screenshot files.
std::string currentTestName() {
    // GoogleTest gives null here when no test is running.
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return info == nullptr ? std::string("unknown") : std::string(info->test_suite_name()) + "-" + info->name();
}

}  // namespace

// Throws when the service does not start, because the fatal GoogleTest assertions cannot be used
// in a constructor.
HostWindowHarness::HostWindowHarness() {
    const auto started = service_.start();
    if (!started.baseUrl) throw std::runtime_error("the reference service did not start: " + started.error.toStdString());
    baseUrl_ = started.baseUrl->toString().toStdString();
}

HostWindowHarness::~HostWindowHarness() { stop(); }

namespace {

// Runs one of the store's writes to its end with a store of its own, which
// puts the change on disk when it goes.
void writeStored(const std::function<QCoro::Task<>(app::LocalStore&)>& write) {
    const auto root = prefs::preferencesRootOfThisProcess();
    ASSERT_TRUE(root.has_value());
    prefs::FilePreferenceStore preferences(*root);
    // The store is given pointers to these locals, so they must outlive the write; the loop at the
    // end keeps them in place until it has finished.
    app::LocalStoreMemory memory;
    const base::SystemClock clock;
    app::LocalStore store({.preferences = &preferences, .memory = &memory, .clock = &clock});
    bool finished = false;
    // The lambda captures nothing and takes the task and the flag as parameters. Parameters live
    // in the coroutine's frame, whereas captures would go with the temporary lambda while the
    // coroutine is still suspended.
    [](QCoro::Task<> task, bool& finished) -> QCoro::Task<> {
        co_await std::move(task);
        finished = true;
    }(write(store), finished);
    while (!finished) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

}  // namespace

void HostWindowHarness::storeConsent() {
    writeStored([](app::LocalStore& store) { return store.savePrivacyConsentAccepted(); });
}

void HostWindowHarness::storeGuideCompleted() {
    writeStored([](app::LocalStore& store) { return store.saveMacosVoiceSetupGuideCompleted(); });
}

void HostWindowHarness::storeDemoSession() {
    const base::SystemClock clock;
    const app::AuthSession session = app::AuthSession::fromJson(service_.demoSession(), clock.now());
    // Capturing the session by reference works because writeStored returns only after the write
    // has ended.
    writeStored([&session](app::LocalStore& store) { return store.saveAuthSession(session); });
}

void HostWindowHarness::start() {
    const auto root = prefs::preferencesRootOfThisProcess();
    ASSERT_TRUE(root.has_value());
    // A local copy, so that the callbacks below hold the address themselves and do not reach back
    // into the harness for it.
    const std::string serviceBaseUrl = baseUrl_;
    const std::filesystem::path crashFolder = newTestFolder("crash-events");
    traffic_.clear();
    // The map holds indexes into traffic_, so the two have to be cleared together.
    trafficByExchange_.clear();
    // The log runs on across restarts; this mark lets waitForLogLines count only the lines of the
    // current start.
    linesBeforeStart_ = log_.lines().size();
    host_ = std::make_unique<host::HostProcess>(host::HostProcess::Options{
        .preferencesRoot = *root,
        .home = testHome().string(),
        .audioInputFile = audioInputFile_.string(),
        .startLibrary =
            [serviceBaseUrl, crashFolder](app::HostServices services) {
                app::EntryOptions options;
                options.startedHome = app::StartedHome::voiceTypingHome;
                options.serviceBaseUrl = serviceBaseUrl;
                // The library's crash reporter gets the test's own folder and sends to the
                // reference service.
                options.initializeCrashReporter = [serviceBaseUrl, crashFolder](base::Scheduler& scheduler) {
                    return app::CrashReporter::initialize(
                        scheduler, {.folder = crashFolder.string(), .baseUrl = serviceBaseUrl});
                };
                return app::runMain(services, std::move(options));
            },
        // The native reporter watches the system's crash folders; no road goes there.
        .startNativeReporter = [](const crash::CrashReporterStart&) { return std::make_unique<host::NativeReporter>(); },
        .observeChannels = [this](const channels::MessengerLink::Traffic& traffic) { record(traffic); },
    });
    host_->showMainWindow();
}

// Bytes that do not decode are kept as a call of the method "<malformed>",
// which no contract has.
void HostWindowHarness::record(const channels::MessengerLink::Traffic& traffic) {
    using Traffic = channels::MessengerLink::Traffic;
    if (traffic.kind == Traffic::Kind::message) {
        auto decoded = channels::StandardMethodCodec::decodeMethodCall(traffic.bytes);
        channels::MethodCall call =
            decoded.ok() ? std::move(decoded).value() : channels::MethodCall{"<malformed>", {}};
        // Taken before the entry is added, so the size is the index the entry is about to get: 0
        // for the first message.
        trafficByExchange_[traffic.exchange] = traffic_.size();
        traffic_.push_back({traffic.from, std::string(traffic.channel), std::move(call), !traffic.expectsReply, {}});
        return;
    }
    const auto found = trafficByExchange_.find(traffic.exchange);
    // An answer to an exchange that was not recorded, for instance one from before the lists were
    // cleared, is dropped.
    if (found == trafficByExchange_.end()) return;
    ChannelExchange& exchange = traffic_[found->second];
    // No answer is stored as a failure with the code "link", and an answer that does not decode as
    // "malformed", so a test can tell them from each other.
    if (traffic.status != channels::BinaryReply::Status::Answered) {
        exchange.answer = channels::MethodResponse::failure({"link", "no answer from the other side", {}});
        return;
    }
    auto decoded = channels::StandardMethodCodec::decodeResponse(traffic.bytes);
    exchange.answer = decoded.ok() ? std::move(decoded).value()
                                   : channels::MethodResponse::failure({"malformed", decoded.error().describe(), {}});
}

// Stored preferences and the service carry over, while the recorded traffic starts empty.
void HostWindowHarness::restart() {
    stop();
    start();
}

void HostWindowHarness::stop() {
    host_.reset();
    // processEvents alone can leave objects given to deleteLater waiting, so their deletion is
    // sent explicitly. Several turns are made because one deletion can post further events.
    for (int turn = 0; turn < 5; ++turn) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

QWidget& HostWindowHarness::libraryView() { return *window().libraryView(); }

bool HostWindowHarness::waitUntilOnScreen(std::string_view view) {
    const std::string wanted = std::string(kOnScreen) + std::string(view);
    return waitFor(
        [&] {
            const auto lines = log_.lines();
            // Each success uses up the log up to and including the matching line: after a match at
            // index 7 the next wait begins at 8. Waiting twice for one view therefore needs it to
            // be shown twice. A wait that finds nothing leaves the mark where it was.
            for (std::size_t index = shownLinesSeen_; index < lines.size(); ++index) {
                if (lines[index].message != wanted) continue;
                shownLinesSeen_ = index + 1;
                return true;
            }
            return false;
        },
        wanted);
}

// Counts from the start of the current host and uses nothing up, so a second wait sees the same
// lines again; more lines than asked for also satisfy it.
bool HostWindowHarness::waitForLogLines(std::string_view prefix, std::size_t count) {
    return waitFor(
        [&] {
            const auto lines = log_.lines();
            std::size_t found = 0;
            for (std::size_t index = linesBeforeStart_; index < lines.size(); ++index)
                if (lines[index].message.starts_with(prefix)) ++found;
            return found >= count;
        },
        std::to_string(count) + " lines \"" + std::string(prefix) + "...\"");
}

QQuickItem* HostWindowHarness::findShown(const QString& objectName) const {
    QQuickItem* content = host_->window().libraryView()->quickWindow()->contentItem();
    return content == nullptr ? nullptr : findShownIn(*content, objectName);
}

// Returns null when the wait gives up, so callers have to check the result.
QQuickItem* HostWindowHarness::waitForShown(const QString& objectName) {
    QQuickItem* found = nullptr;
    waitFor([&] { return (found = findShown(objectName)) != nullptr; }, objectName.toStdString());
    return found;
}

// A toast that still exists but is hidden or fully transparent counts as gone.
void HostWindowHarness::waitUntilNoToast() {
    waitFor([&] { return findShown(QStringLiteral("toastBox")) == nullptr; }, "the toast to go");
}

// Input goes to the top-level window, as the windowing system delivers it,
// so it takes the same way through the host's filters and widgets.
void HostWindowHarness::click(QQuickItem& item) {
    // From the item to the scene, then from the library's widget to the window. For an item of 100
    // by 40 the click starts out at (50, 20) in its own coordinates.
    const QPointF centre = item.mapToScene(QPointF(item.width() / 2, item.height() / 2));
    const QPoint inWindow = libraryView().mapTo(&window(), centre.toPoint());
    QTest::mouseClick(window().windowHandle(), Qt::LeftButton, Qt::NoModifier, inWindow);
}

void HostWindowHarness::pressKey(Qt::Key key, Qt::KeyboardModifiers modifiers) {
    QTest::keyClick(window().windowHandle(), key, modifiers);
}

void HostWindowHarness::typeText(const QString& text) {
    // Goes by code points, so a character that takes two UTF-16 units is sent as one key event and
    // not as two halves. The key is unknown; only the text carries the input.
    for (const char32_t character : text.toUcs4()) {
        QTest::sendKeyEvent(QTest::Click, window().windowHandle(), Qt::Key_unknown, QString::fromUcs4(&character, 1),
                            Qt::NoModifier);
    }
}

// Null before start(), after stop() and while the window has no library, so it can be polled at
// any of these times.
app::controller::VoiceTypingHome* HostWindowHarness::controller() {
    app::Application* library = host_ ? host_->window().library() : nullptr;
    return library == nullptr ? nullptr : library->controller();
}

QWidget* HostWindowHarness::shownNativeWindow(const QString& objectName) const {
    // Looks through the native top-level windows, which are not part of the item tree that
    // findShown searches.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == objectName && widget->isVisible()) return widget;
    }
    return nullptr;
}

std::filesystem::path HostWindowHarness::saveScreenshot(QWidget& widget, std::string_view step) {
    // The test's name and the step make up the file name, so steps within one test need different
    // names.
    return testing::saveScreenshot(widget.grab().toImage(), "host_window-" + currentTestName() + "-" + std::string(step));
}

QImage HostWindowHarness::grab() { return window().grab().toImage(); }

std::filesystem::path HostWindowHarness::saveScreenshot(std::string_view step) {
    return testing::saveScreenshot(grab(), "host_window-" + currentTestName() + "-" + std::string(step));
}

}  // namespace orvane::testing
