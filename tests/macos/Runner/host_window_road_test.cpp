// Roads a user takes from the first start, in the product's own window: the
// consent dialog over the splash, declining and reviewing it, the setup
// guide, the shell, and a second start. Screenshots of each step.
#include "platform/audio/pcm_audio.h"
#include "tests/support/test_environment.h"
#include "tests/support/host_window/host_window_harness.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>

namespace orvane::host::testing {
namespace {

using orvane::testing::HostWindowHarness;
using namespace std::chrono_literals;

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

class HostWindowRoad : public ::testing::Test {
protected:
    HostWindowHarness road;
};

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

}  // namespace
}  // namespace orvane::host::testing

#include "host_window_road_test.moc"
