// The product's own window in a test: the host as the program builds it (its
// QQuickWidget, the real bridge and the Linux stand-ins), the library with
// its controller, and the loopback reference service answering. Roads a
// user takes are driven here with real input and real time, and each step
// can be saved as a screenshot of the window.
#pragma once

#include "app/controller/voice_typing_home.h"
#include "macos/Runner/host_process.h"
#include "platform/channels/messenger_link.h"
#include "platform/channels/method_call.h"
#include "platform/channels/method_response.h"
#include "tests/support/recording_log_sink.h"
#include "tests/support/test_environment.h"
#include "tools/reference-service/reference_service.h"

#include <QCoreApplication>
#include <QImage>
#include <QQuickItem>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvane::testing {

// One call or event that crossed between the bridge and the library, as the
// link delivered it.
struct ChannelExchange {
    channels::MessengerLink::Traffic::From from;
    std::string channel;
    channels::MethodCall call;
    bool event = false;
    std::optional<channels::MethodResponse> answer;  // none for an event or before the answer came
};

class HostWindowHarness {
public:
    static constexpr std::chrono::seconds kPatience{20};

    // Starts the reference service; the host starts with start().
    HostWindowHarness();
    ~HostWindowHarness();
    HostWindowHarness(const HostWindowHarness&) = delete;
    HostWindowHarness& operator=(const HostWindowHarness&) = delete;

    tools::ReferenceService& service() { return service_; }
    const std::string& baseUrl() const { return baseUrl_; }

    // What a returning user has stored; call before start().
    void storeConsent();
    void storeGuideCompleted();
    void storeDemoSession();

    // The speech file played as the microphone (ORVANE_AUDIO_INPUT_FILE in
    // the program); call before start().
    void setAudioInputFile(std::filesystem::path file) { audioInputFile_ = std::move(file); }

    // Builds the host and shows its window, as the program does.
    void start();
    // Ends the run (the window, library and bridge go) and starts again over
    // the same stored state: a second start.
    void restart();
    void stop();

    host::MainFlutterWindow& window() { return host_->window(); }
    // Everything that crossed the channels since the last start(), in the
    // order it was delivered.
    const std::vector<ChannelExchange>& channelTraffic() const { return traffic_; }
    // The library's controller; null before start() or without one.
    app::controller::VoiceTypingHome* controller();
    // A shown native window of the host other than the main one (the
    // capsule, "voiceOverlayPanel"), by object name; null when none shows.
    QWidget* shownNativeWindow(const QString& objectName) const;
    QWidget& libraryView();

    // Turns the event loop, in real time, until `done` holds; fails the test
    // (and answers false) after kPatience.
    template <typename Predicate>
    bool waitFor(Predicate done, std::string_view what) {
        const auto giveUpAt = std::chrono::steady_clock::now() + kPatience;
        while (!done()) {
            if (std::chrono::steady_clock::now() > giveUpAt) {
                ADD_FAILURE() << "waited in vain for " << what;
                return false;
            }
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        return true;
    }

    // Waits until the library says `view` is drawn ("on screen: <view>"),
    // later than the last view waited for.
    bool waitUntilOnScreen(std::string_view view);
    // Waits until `count` lines of the log since start() begin with `prefix`.
    bool waitForLogLines(std::string_view prefix, std::size_t count);

    // How many log lines so far contain `text`.
    std::size_t logLinesContaining(std::string_view text) const {
        std::size_t count = 0;
        for (const auto& line : log_.lines()) count += line.message.find(text) != std::string::npos ? 1 : 0;
        return count;
    }

    // The first item of the window's scene, depth first, named `objectName`
    // and shown (visible, not fully transparent); null when there is none.
    QQuickItem* findShown(const QString& objectName) const;
    // Waits for findShown(objectName).
    QQuickItem* waitForShown(const QString& objectName);

    // Waits until no toast stands over the window.
    void waitUntilNoToast();

    // A click at the item's centre, through the window's widgets as a
    // mouse would.
    void click(QQuickItem& item);
    void pressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // Types `text` into the focused item, one key event per character.
    void typeText(const QString& text);

    // The window as the user sees it, saved as "host_window-<suite>-<step>.png".
    QImage grab();
    std::filesystem::path saveScreenshot(std::string_view step);
    std::filesystem::path saveScreenshot(QWidget& widget, std::string_view step);

private:
    void record(const channels::MessengerLink::Traffic& traffic);

    tools::ReferenceService service_;
    std::string baseUrl_;
    FreshPreferencesRoot preferences_;
    LogCapture log_;
    std::size_t shownLinesSeen_ = 0;
    std::size_t linesBeforeStart_ = 0;
    std::filesystem::path audioInputFile_;
    std::vector<ChannelExchange> traffic_;
    std::map<std::uint64_t, std::size_t> trafficByExchange_;
    std::unique_ptr<host::HostProcess> host_;
};

}  // namespace orvane::testing
