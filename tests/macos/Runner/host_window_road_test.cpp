// Roads a user takes from the first start, in the product's own window: the
// consent dialog over the splash, declining and reviewing it, the setup
// guide, the shell, and a second start. Screenshots of each step.
#include "app/ui/shell_view_model.h"
#include "platform/audio/pcm_audio.h"
#include "platform/channels/host_channel_catalogue.h"
#include "platform/channels/input_method_channel.h"
#include "platform/channels/macos_shortcuts_channel.h"
#include "tests/support/test_environment.h"
#include "tests/support/host_window/host_window_harness.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>

namespace orvane::channels {

// The contract's structs in failure messages, by the values they write.
static void PrintTo(const ShortcutMap& shortcut, std::ostream* out) {
    *out << debugText(shortcut.encode(ShortcutMap::Layout::registration));
}

namespace macos_shortcuts {
static void PrintTo(const ShortcutPress& press, std::ostream* out) { *out << debugText(press.encode()); }
}  // namespace macos_shortcuts

}  // namespace orvane::channels

namespace orvane::host::testing {
namespace {

using orvane::testing::ChannelExchange;
using orvane::testing::HostWindowHarness;
using namespace std::chrono_literals;
namespace sc = channels::macos_shortcuts;
namespace im = channels::input_method;
using From = channels::MessengerLink::Traffic::From;

// The voice shortcut every new user has: Control+Option+Space, Option being Alt here.
constexpr Qt::KeyboardModifiers kVoiceShortcut = Qt::ControlModifier | Qt::AltModifier;

// A speech file of `samples` (16 kHz mono) in a WAV file named `name`.
std::filesystem::path writeSpeechFile(const QByteArray& samples, const std::string& name) {
    const std::filesystem::path path = orvane::testing::newTestFolder("speech") / name;
    QFile file(QString::fromStdString(path.string()));
    if (!file.open(QIODevice::WriteOnly)) throw std::runtime_error("cannot write " + path.string());
    file.write(audio::wavHeader(std::size_t(samples.size()), 16000, 1) + samples);
    return path;
}

// The audio of the one stream that received any.
QByteArray streamedAudio(const tools::ReferenceService& service) {
    QByteArray audio;
    for (const tools::StreamRecord& record : service.streams()) audio += record.audio;
    return audio;
}

std::vector<tools::RecordedRequest> versionChecks(const tools::ReferenceService& service) {
    std::vector<tools::RecordedRequest> checks;
    for (const tools::RecordedRequest& request : service.requests())
        if (request.path.endsWith(QStringLiteral("/versions/check"))) checks.push_back(request);
    return checks;
}

// Where "https" addresses go instead of a browser.
class OpenedUrls : public QObject {
    Q_OBJECT
public:
    Q_INVOKABLE void open(const QUrl& url) { urls.append(url); }
    QList<QUrl> urls;
};

QString capsuleLine(QWidget& capsule, const char* name) {
    const auto* label = capsule.findChild<QLabel*>(QString::fromLatin1(name));
    return label == nullptr ? QString() : label->text();
}

// A value's keys and kinds without its texts and numbers, for failure
// messages (the configuration carries the access token).
std::string shapeOf(const channels::Value& value) {
    if (const channels::ValueMap* map = value.asMap()) {
        std::string shape;
        for (const auto entry : *map)
            shape += (shape.empty() ? "" : ",") + channels::debugText(entry.key) + ":" + shapeOf(entry.value);
        return "{" + shape + "}";
    }
    if (const channels::ValueList* list = value.asList()) {
        std::string shape;
        for (const channels::Value& item : *list) shape += (shape.empty() ? "" : ",") + shapeOf(item);
        return "[" + shape + "]";
    }
    return std::string(channels::kindName(value.kind()));
}

// What of one value does not read whole by its contract, or nothing.
std::optional<std::string> mismatchOf(const channels::MethodContract::Reader read, const channels::Value& value) {
    const channels::ContractReading reading = read(value);
    if (reading.matches(value)) return std::nullopt;
    if (!reading.problems.empty()) return channels::describeProblems(reading.problems);
    return "sent " + shapeOf(value) + ", read back " + shapeOf(reading.rewritten);
}

// Every call and event that crossed, checked against the channel headers:
// a method of its channel, sent by the side that sends it, with arguments
// and an answer that read whole and write back as they came.
std::vector<std::string> contractMismatches(const std::vector<ChannelExchange>& traffic) {
    std::vector<std::string> mismatches;
    for (const ChannelExchange& exchange : traffic) {
        const std::string name = exchange.channel + " " + exchange.call.method;
        const channels::MethodContract* contract =
            channels::HostChannelCatalogue::find(exchange.channel, exchange.call.method);
        if (contract == nullptr) {
            mismatches.push_back(name + ": no such method");
            continue;
        }
        if (contract->fromHost != (exchange.from == From::host) || contract->event != exchange.event)
            mismatches.push_back(name + ": sent the wrong way");
        if (const auto mismatch = mismatchOf(contract->readArguments, exchange.call.arguments))
            mismatches.push_back(name + " arguments: " + *mismatch);
        const channels::Value* answer = exchange.answer ? exchange.answer->value() : nullptr;
        if (answer == nullptr || contract->readAnswer == nullptr) continue;
        if (const auto mismatch = mismatchOf(contract->readAnswer, *answer))
            mismatches.push_back(name + " answer: " + *mismatch);
    }
    return mismatches;
}

// The arguments of every call of M that crossed, read by its contract.
template <class M>
std::vector<typename M::Arguments> argumentsOf(const std::vector<ChannelExchange>& traffic) {
    std::vector<typename M::Arguments> found;
    for (const ChannelExchange& exchange : traffic)
        if (exchange.channel == M::kChannel && exchange.call.method == M::kName)
            found.push_back(channels::ContractCodec<typename M::Arguments>::decode(exchange.call.arguments).value);
    return found;
}

// The answers of the calls of M that were answered with a value.
template <class M>
std::vector<typename M::Result> answersOf(const std::vector<ChannelExchange>& traffic) {
    std::vector<typename M::Result> found;
    for (const ChannelExchange& exchange : traffic) {
        const channels::Value* answer = exchange.answer ? exchange.answer->value() : nullptr;
        if (exchange.channel == M::kChannel && exchange.call.method == M::kName && answer != nullptr)
            found.push_back(channels::ContractCodec<typename M::Result>::decode(*answer).value);
    }
    return found;
}

class HostWindowRoad : public ::testing::Test {
protected:
    HostWindowHarness road;
};

// AppUiActions.openAuthPage, as the shell's entries (the mine page's "账号与安全") call it.
void openAuthPage(HostWindowHarness& road) {
    QQuickItem* shell = road.waitForShown(QStringLiteral("aiInputAppShell"));
    ASSERT_NE(shell, nullptr);
    auto* model = qobject_cast<app::ui::ShellViewModel*>(shell->property("model").value<QObject*>());
    ASSERT_NE(model, nullptr);
    model->state()->actions()->openAuthPage();
}

// The shown text field inside the sign-in field named `field`.
QQuickItem* fieldInput(HostWindowHarness& road, const char* field) {
    QQuickItem* shown = road.waitForShown(QString::fromLatin1(field));
    return shown == nullptr ? nullptr : qvariant_cast<QQuickItem*>(shown->property("input"));
}

QString toastText(HostWindowHarness& road) {
    QQuickItem* toast = road.findShown(QStringLiteral("toastMessage"));
    return toast == nullptr ? QString() : toast->property("text").toString();
}

TEST_F(HostWindowRoad, AFirstStartAsksForConsentThenShowsTheGuideThenTheShellAndASecondStartTheGuideAgain) {
    road.start();
    ASSERT_TRUE(road.waitUntilOnScreen("splash"));
    ASSERT_TRUE(road.waitUntilOnScreen("privacy consent dialog"));
    ASSERT_NE(road.findShown(QStringLiteral("launchSplash")), nullptr) << "the dialog stands over the splash";
    QQuickItem* decline = road.waitForShown(QStringLiteral("consentDeclineButton"));
    ASSERT_NE(decline, nullptr);
    // The test program carries no bundled input method; the start-up says so in a toast.
    road.waitUntilNoToast();
    road.saveScreenshot("1-consent");

    road.click(*decline);
    ASSERT_TRUE(road.waitUntilOnScreen("consent declined page"));
    EXPECT_EQ(road.findShown(QStringLiteral("consentAcceptButton")), nullptr);
    road.saveScreenshot("2-declined");

    QQuickItem* review = road.waitForShown(QStringLiteral("dialogPrimaryButton"));
    ASSERT_NE(review, nullptr);
    road.click(*review);
    ASSERT_TRUE(road.waitUntilOnScreen("privacy consent dialog"));
    QQuickItem* accept = road.waitForShown(QStringLiteral("consentAcceptButton"));
    ASSERT_NE(accept, nullptr);
    road.click(*accept);
    ASSERT_TRUE(road.waitUntilOnScreen("setup guide"));
    EXPECT_EQ(road.findShown(QStringLiteral("consentAcceptButton")), nullptr) << "the dialog closed";
    road.saveScreenshot("3-setup-guide");

    QQuickItem* later = road.waitForShown(QStringLiteral("setupGuideLater"));
    ASSERT_NE(later, nullptr);
    road.click(*later);
    ASSERT_TRUE(road.waitUntilOnScreen("shell"));
    ASSERT_NE(road.waitForShown(QStringLiteral("aiInputAppShell")), nullptr);
    road.saveScreenshot("4-shell");

    // "稍后" stores nothing: the next start shows the guide again, not the consent.
    road.restart();
    ASSERT_TRUE(road.waitUntilOnScreen("setup guide"));
    EXPECT_EQ(road.findShown(QStringLiteral("consentAcceptButton")), nullptr) << "consent was stored";
    road.saveScreenshot("5-second-start");
}

// The default service offers the version the product is: the check answers and no dialog opens.
TEST_F(HostWindowRoad, AStartWithConsentAndACompletedGuideShowsTheShellAndNoUpdateDialog) {
    road.storeConsent();
    road.storeGuideCompleted();
    road.start();
    ASSERT_TRUE(road.waitUntilOnScreen("shell"));
    ASSERT_NE(road.waitForShown(QStringLiteral("aiInputAppShell")), nullptr);
    EXPECT_EQ(road.findShown(QStringLiteral("consentAcceptButton")), nullptr);
    EXPECT_EQ(road.findShown(QStringLiteral("macosVoiceSetupPage")), nullptr);
    const auto& state = road.controller()->state();
    ASSERT_TRUE(road.waitFor([&] { return !versionChecks(road.service()).empty() && !state.checkingAppVersion; },
                             "the version check's answer"));
    EXPECT_EQ(road.findShown(QStringLiteral("versionUpdateDialog")), nullptr);
    road.saveScreenshot("shell");
}

// This system cannot install an update in place: the dialog's button leads to
// the release's download address instead of closing silently.
TEST_F(HostWindowRoad, ANewerReleaseOpensTheUpdateDialogWhoseButtonOpensTheDownloadAddress) {
    road.service().offerVersion({.version = "1.0.13", .buildNumber = "44"});
    OpenedUrls browser;
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &browser, "open");
    road.storeConsent();
    road.storeGuideCompleted();
    road.start();
    ASSERT_TRUE(road.waitUntilOnScreen("update dialog"));
    QQuickItem* update = road.waitForShown(QStringLiteral("dialogPrimaryButton"));
    ASSERT_NE(update, nullptr);
    road.saveScreenshot("1-update-dialog");

    road.click(*update);
    ASSERT_TRUE(road.waitFor([&] { return !browser.urls.isEmpty(); }, "the download address opened"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    EXPECT_EQ(browser.urls, QList<QUrl>{QUrl(QStringLiteral("https://downloads.invalid/orvane-1.0.13.zip"))});
    EXPECT_EQ(road.findShown(QStringLiteral("versionUpdateDialog")), nullptr);
    road.saveScreenshot("2-after-update");
}

TEST_F(HostWindowRoad, ASignedInDictationRecordsTheSpeechFileAndEndsInTheCapsuleWhoseCopyFillsTheClipboardAndInTheHistory) {
    const QByteArray speech = audio::PcmSource::sine(523, 0.25, 1100ms).samples;
    road.setAudioInputFile(writeSpeechFile(speech, "standup.wav"));
    road.storeConsent();
    road.storeGuideCompleted();
    road.storeDemoSession();
    road.start();
    ASSERT_TRUE(road.waitUntilOnScreen("shell"));
    ASSERT_NE(road.controller(), nullptr);
    const auto& state = road.controller()->state();
    ASSERT_TRUE(road.waitFor([&] { return state.loaded && state.postPrivacyServicesStarted; }, "the start-up"));

    road.pressKey(Qt::Key_Space, kVoiceShortcut);
    QWidget* capsule = nullptr;
    ASSERT_TRUE(road.waitFor([&] { return (capsule = road.shownNativeWindow("voiceOverlayPanel")) != nullptr; },
                             "the capsule"));
    ASSERT_TRUE(road.waitFor([&] { return state.dictation.recording(); }, "the recording"));
    EXPECT_EQ(state.dictation.recordingMicrophoneLabel(), "standup.wav") << "the capsule names the file's device";
    // The whole file, after the session's lead-in of silence, reaches the service.
    const QByteArray expectedAudio = QByteArray(9600, '\0') + speech;
    ASSERT_TRUE(road.waitFor([&] { return streamedAudio(road.service()).size() >= expectedAudio.size(); },
                             "the whole file at the service"));
    road.saveScreenshot(*capsule, "1-capsule-recording");

    road.pressKey(Qt::Key_Space, kVoiceShortcut);
    ASSERT_TRUE(road.waitFor([&] { return !state.dictation.processing() && !state.history.empty(); }, "the result"));
    const std::string transcript = road.service().settings().transcript.toStdString();
    EXPECT_EQ(state.history.front().outputText, transcript);
    EXPECT_EQ(streamedAudio(road.service()), expectedAudio) << "the lead-in, then exactly the file";
    ASSERT_TRUE(road.waitFor([&] { return (capsule = road.shownNativeWindow("voiceOverlayPanel")) != nullptr &&
                                          capsuleLine(*capsule, "firstLine").contains(QString::fromStdString(transcript)); },
                             "the result in the capsule"));
    road.saveScreenshot(*capsule, "2-capsule-result");

    auto* copy = capsule->findChild<QPushButton*>(QStringLiteral("rightButton"));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->text(), QStringLiteral("复制"));
    QTest::mouseClick(copy, Qt::LeftButton);
    ASSERT_TRUE(road.waitFor([&] { return QGuiApplication::clipboard()->text().toStdString() == transcript; },
                             "the text on the clipboard"));
    road.saveScreenshot("3-window");
    // The next standby connects after a result; the run ends once it has.
    ASSERT_TRUE(road.waitFor([&] { return road.logLinesContaining("dictation standby ready") >= 2; },
                             "the next standby"));
}

// A run may end right after a result, while the next dictation's standby
// stream still connects: that connection outlives the window, the library
// and the scheduler it was opened with, and closes unused once it connects.
TEST_F(HostWindowRoad, ARunThatEndsWhileTheNextStandbyConnectsLeavesThatStandbyToCloseUnused) {
    const QByteArray speech = audio::PcmSource::sine(523, 0.25, 600ms).samples;
    road.setAudioInputFile(writeSpeechFile(speech, "last.wav"));
    road.storeConsent();
    road.storeGuideCompleted();
    road.storeDemoSession();
    road.start();
    ASSERT_TRUE(road.waitUntilOnScreen("shell"));
    ASSERT_NE(road.controller(), nullptr);
    const auto& state = road.controller()->state();
    ASSERT_TRUE(road.waitFor([&] { return state.loaded && state.postPrivacyServicesStarted; }, "the start-up"));

    road.pressKey(Qt::Key_Space, kVoiceShortcut);
    ASSERT_TRUE(road.waitFor([&] { return state.dictation.recording(); }, "the recording"));
    ASSERT_TRUE(road.waitFor([&] { return streamedAudio(road.service()).size() >= speech.size(); },
                             "the file at the service"));
    // Every stream from here on waits for the service's answer to its upgrade.
    const std::size_t streamsBefore = road.service().streams().size();
    road.service().holdStreamUpgrades();
    road.pressKey(Qt::Key_Space, kVoiceShortcut);
    ASSERT_TRUE(road.waitFor([&] { return !state.dictation.processing() && !state.history.empty(); }, "the result"));
    ASSERT_TRUE(road.waitFor([&] { return road.service().heldStreamUpgrades() >= 1; }, "the next standby connecting"));

    road.stop();
    road.service().releaseStreamUpgrades();
    const auto standbys = [&] {
        const auto streams = road.service().streams();
        return std::vector(streams.begin() + std::ptrdiff_t(streamsBefore), streams.end());
    };
    ASSERT_TRUE(road.waitFor(
        [&] {
            const auto held = standbys();
            return std::all_of(held.begin(), held.end(), [](const auto& stream) { return stream.clientClosed; });
        },
        "the standby's close"));
    for (const tools::StreamRecord& standby : standbys())
        EXPECT_TRUE(standby.received.empty()) << "the standby started no recognition";
}

// The real bridge and the real library speak the same contract: start-up and
// one dictation from the shortcut, with everything that crossed the channels
// read back by the channel headers, and the payloads that carry the road
// checked as each side sent them.
TEST_F(HostWindowRoad, EverythingThatCrossesTheChannelsInAStartAndADictationReadsByTheContract) {
    const QByteArray speech = audio::PcmSource::sine(440, 0.25, 600ms).samples;
    road.setAudioInputFile(writeSpeechFile(speech, "contract.wav"));
    road.storeConsent();
    road.storeGuideCompleted();
    road.storeDemoSession();
    road.start();
    ASSERT_TRUE(road.waitUntilOnScreen("shell"));
    ASSERT_NE(road.controller(), nullptr);
    const auto& state = road.controller()->state();
    ASSERT_TRUE(road.waitFor([&] { return state.loaded && state.postPrivacyServicesStarted; }, "the start-up"));
    const auto& traffic = road.channelTraffic();
    ASSERT_TRUE(road.waitFor([&] { return !answersOf<sc::RegisterVoiceShortcuts>(traffic).empty(); },
                             "the shortcuts' registration"));

    road.pressKey(Qt::Key_Space, kVoiceShortcut);
    ASSERT_TRUE(road.waitFor([&] { return state.dictation.recording(); }, "the recording"));
    ASSERT_TRUE(road.waitFor([&] { return streamedAudio(road.service()).size() >= speech.size(); },
                             "the file at the service"));
    road.pressKey(Qt::Key_Space, kVoiceShortcut);
    ASSERT_TRUE(road.waitFor([&] { return !state.dictation.processing() && !state.history.empty(); }, "the result"));
    const std::string transcript = road.service().settings().transcript.toStdString();
    ASSERT_TRUE(road.waitFor(
        [&] {
            for (const sc::OverlayArguments& overlay : argumentsOf<sc::UpdateVoiceStatusOverlay>(traffic))
                if (overlay.text == transcript) return true;
            return false;
        },
        "the result in the capsule"));
    // The next dictation's standby stream is open before the run ends: ending
    // a run while a stream connects is a road of its own.
    ASSERT_TRUE(road.waitForLogLines("dictation standby ready", 2));
    // Every call answered before the traffic is read.
    ASSERT_TRUE(road.waitFor(
        [&] {
            return std::all_of(traffic.begin(), traffic.end(),
                               [](const ChannelExchange& exchange) { return exchange.event || exchange.answer; });
        },
        "every answer"));

    EXPECT_THAT(contractMismatches(traffic), ::testing::IsEmpty());

    // The library registered the preset as it stores it; the bridge read
    // every number and holds exactly the preset, and said so.
    const channels::ShortcutMap preset{.id = "control_option_space",
                                       .preset = "control_option_space",
                                       .label = "⌃⌥ Space",
                                       .triggerType = "keyboard",
                                       .keyCode = 49,
                                       .mouseButton = -1,
                                       .modifiers = 6144};
    const auto registrations = argumentsOf<sc::RegisterVoiceShortcuts>(traffic);
    ASSERT_FALSE(registrations.empty());
    EXPECT_EQ(registrations.back().shortcuts, std::vector{preset});
    EXPECT_THAT(road.window().macosIntegrationBridge()->registeredShortcuts(),
                ::testing::ElementsAre(defaultShortcutPreset()));
    const sc::ShortcutStatus registered = answersOf<sc::RegisterVoiceShortcuts>(traffic).back();
    EXPECT_TRUE(registered.registered);
    EXPECT_EQ(registered.registeredCount, 1);
    ASSERT_EQ(registered.shortcuts.size(), 1u);
    EXPECT_EQ(registered.shortcuts.front().shortcut, shortcutMapOf(defaultShortcutPreset()));
    EXPECT_TRUE(state.setup.macosVoiceShortcutsRegistered()) << "the library read the answer";

    // Both presses went to the library as the preset's, aimed at this window.
    const sc::ShortcutPress press{.shortcutId = "control_option_space", .label = "⌃⌥ Space", .targetIsExternal = false};
    EXPECT_EQ(argumentsOf<sc::ShortcutPressed>(traffic), (std::vector{press, press}));

    // The capsule showed the recording from the file's device, then the text.
    const auto overlays = argumentsOf<sc::UpdateVoiceStatusOverlay>(traffic);
    EXPECT_TRUE(std::any_of(overlays.begin(), overlays.end(), [](const sc::OverlayArguments& overlay) {
        return overlay.visible && overlay.state == "recording" && overlay.microphone == "contract.wav";
    }));
    const auto shown = answersOf<sc::UpdateVoiceStatusOverlay>(traffic);
    EXPECT_EQ(shown.size(), overlays.size());
    EXPECT_TRUE(std::all_of(shown.begin(), shown.end(), [](bool answer) { return answer; }));

    // The start report's device came from the host's description.
    const auto devices = answersOf<im::GetDeviceInfo>(traffic);
    ASSERT_FALSE(devices.empty());
    EXPECT_FALSE(devices.front().deviceModel.empty());
    EXPECT_FALSE(devices.front().osVersion.empty());
}

// Signing in with the demo account from the login page the shell opens, then
// opening "auth" again, now the account page, and signing out through the
// controller's confirmation: "取消" keeps everything, "退出" ends the session.
TEST_F(HostWindowRoad, TheDemoAccountSignsInOnTheLoginPageAndOutThroughTheConfirmation) {
    road.storeConsent();
    road.storeGuideCompleted();
    road.start();
    ASSERT_TRUE(road.waitUntilOnScreen("shell"));
    const auto& state = road.controller()->state();
    ASSERT_TRUE(road.waitFor([&] { return state.loaded && state.postPrivacyServicesStarted; }, "the start-up"));
    road.waitUntilNoToast();

    openAuthPage(road);
    ASSERT_TRUE(road.waitUntilOnScreen("login page"));
    road.click(*road.waitForShown(QStringLiteral("authPasswordTab")));
    QQuickItem* phone = fieldInput(road, "loginPhoneField");
    ASSERT_NE(phone, nullptr);
    road.click(*phone);
    road.typeText(QStringLiteral("13800138000"));
    QQuickItem* password = fieldInput(road, "loginPasswordField");
    ASSERT_NE(password, nullptr);
    road.click(*password);
    road.typeText(QStringLiteral("orvane-demo"));
    road.click(*road.waitForShown(QStringLiteral("agreementCheckBox")));
    ASSERT_TRUE(road.waitFor([&] { return phone->property("text").toString() == QStringLiteral("13800138000") &&
                                          password->property("text").toString() == QStringLiteral("orvane-demo"); },
                             "the typed phone and password"));
    road.saveScreenshot("1-login");

    road.click(*road.waitForShown(QStringLiteral("authPrimaryButton")));
    ASSERT_TRUE(road.waitFor([&] { return state.account.session().has_value(); }, "the session"));
    EXPECT_EQ(state.account.session()->user.phone, "13800138000");
    ASSERT_TRUE(road.waitFor([&] { return toastText(road) == QStringLiteral("登录成功"); }, "the sign-in notice"));
    EXPECT_EQ(road.findShown(QStringLiteral("authLoginPage")), nullptr) << "the page closed";
    road.saveScreenshot("2-signed-in");
    road.waitUntilNoToast();

    openAuthPage(road);
    ASSERT_TRUE(road.waitUntilOnScreen("account page"));
    road.click(*road.waitForShown(QStringLiteral("accountLogoutItem")));
    ASSERT_TRUE(road.waitUntilOnScreen("logout confirmation"));
    QQuickItem* cancel = road.waitForShown(QStringLiteral("dialogSecondaryButton"));
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(road.findShown(QStringLiteral("dialogTitle"))->property("text").toString(), QStringLiteral("退出登录"));
    road.saveScreenshot("3-logout-confirmation");
    road.click(*cancel);
    ASSERT_TRUE(road.waitFor([&] { return road.findShown(QStringLiteral("dangerConfirmDialog")) == nullptr; },
                             "the confirmation to close"));
    EXPECT_NE(road.findShown(QStringLiteral("authAccountPage")), nullptr) << "cancelling keeps the page";
    EXPECT_TRUE(state.account.session().has_value());

    road.click(*road.waitForShown(QStringLiteral("accountLogoutItem")));
    ASSERT_TRUE(road.waitUntilOnScreen("logout confirmation"));
    road.click(*road.waitForShown(QStringLiteral("dialogPrimaryButton")));
    ASSERT_TRUE(road.waitFor([&] { return !state.account.session().has_value(); }, "the sign-out"));
    ASSERT_TRUE(road.waitFor([&] { return road.findShown(QStringLiteral("authAccountPage")) == nullptr; },
                             "the account page to close"));
    ASSERT_TRUE(road.waitFor([&] { return toastText(road) == QStringLiteral("已退出登录"); }, "the sign-out notice"));
    road.saveScreenshot("4-signed-out");
    EXPECT_EQ(road.logLinesContaining("orvane-demo"), 0u) << "the password reached a log line";
}

// A dictation whose stream ends with "login_required" signs out and opens
// the login page over the shell, saying why.
TEST_F(HostWindowRoad, AStreamEndingWithLoginRequiredOpensTheLoginPage) {
    road.setAudioInputFile(writeSpeechFile(audio::PcmSource::sine(440, 0.25, 600ms).samples, "expired.wav"));
    road.storeConsent();
    road.storeGuideCompleted();
    road.storeDemoSession();
    // The first stream is the standby the dictation takes.
    road.service().scriptStream({.afterFinish = std::vector{tools::StreamStep::send(
                                     {{"type", "error"}, {"code", "login_required"}, {"message", "登录已过期，请重新登录"}})}});
    road.start();
    ASSERT_TRUE(road.waitUntilOnScreen("shell"));
    const auto& state = road.controller()->state();
    ASSERT_TRUE(road.waitFor([&] { return state.loaded && state.postPrivacyServicesStarted; }, "the start-up"));
    ASSERT_TRUE(road.waitForLogLines("dictation standby ready", 1));

    road.pressKey(Qt::Key_Space, kVoiceShortcut);
    ASSERT_TRUE(road.waitFor([&] { return state.dictation.recording(); }, "the recording"));
    ASSERT_TRUE(road.waitFor([&] { return !streamedAudio(road.service()).isEmpty(); }, "audio at the service"));
    road.pressKey(Qt::Key_Space, kVoiceShortcut);
    ASSERT_TRUE(road.waitUntilOnScreen("login page"));
    ASSERT_TRUE(road.waitFor([&] { return toastText(road) == QStringLiteral("登录已过期，请重新登录"); }, "the notice"));
    EXPECT_FALSE(state.account.session().has_value());
    EXPECT_NE(road.findShown(QStringLiteral("authLoginPage")), nullptr);
    road.saveScreenshot("login-after-expiry");
    // The next standby connects after a dictation; the run ends once it has.
    ASSERT_TRUE(road.waitFor([&] { return road.logLinesContaining("dictation standby ready") >= 2; },
                             "the next standby"));
}

}  // namespace
}  // namespace orvane::host::testing

#include "host_window_road_test.moc"
