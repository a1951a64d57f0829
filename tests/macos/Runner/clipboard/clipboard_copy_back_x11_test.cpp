// A copy back on the real X clipboard: the host's own write, and the change
// notice X sends for it, leave nothing for the following cycles to capture;
// another application gets an image in the formats it asks for.
#include "macos/Runner/clipboard/macos_cloud_clipboard_coordinator.h"

#include "base/manual_main_thread_poster.h"
#include "platform/pasteboard/linux_pasteboard.h"
#include "platform/pasteboard/linux_pasteboard_capture_reader.h"
#include "platform/prefs/recording_preference_store.h"
#include "tests/macos/Runner/clipboard/clipboard_images.h"
#include "tests/support/reference_service_fixture.h"

#include <QClipboard>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QProcess>

#include <gtest/gtest.h>

namespace orvane::host {
namespace {

class CopyBackOnX : public orvane::testing::ReferenceServiceFixture {
protected:
    void SetUp() override {
        ReferenceServiceFixture::SetUp();
        const std::string token = service.demoSession().at("access_token").get<std::string>();
        const channels::ValueMap arguments{{"baseUrl", baseUrl}, {"accessToken", token}, {"deviceId", "x11"}};
        coordinator.configure(&arguments);
        settle();
        QGuiApplication::clipboard()->setText(QStringLiteral("the user's own"));  // as another application would
        pumpFor(std::chrono::milliseconds(100));
        nextCycle();
        ASSERT_EQ(service.requestsTo("/v1/clipboard/items").size(), 3u) << "the first capture uploads";
    }

    void settle() {
        pumpUntil([&] {
            mainThread.pump();
            return !coordinator.isSynchronizing();
        });
    }

    void nextCycle() {
        clock.advanceBy(std::chrono::seconds(1));
        coordinator.synchronizeNow();
        settle();
    }

    // Three cycles after a copy back send only their fetches.
    void expectNothingCapturedAfterwards() {
        pumpFor(std::chrono::milliseconds(200));  // X's change notice for our own write arrives
        service.clearRequests();
        for (int cycle = 0; cycle < 3; ++cycle) nextCycle();
        for (const tools::RecordedRequest& request : service.requests()) EXPECT_EQ(request.method, "GET");
        EXPECT_EQ(service.requests().size(), 3u);
    }

    // What another process reads from the clipboard, one line each.
    QStringList readByAnotherApplication() {
        QProcess reader;
        reader.start(QStringLiteral(ORVANE_CLIPBOARD_READER), {});
        // The clipboard is served from this process's loop while the other reads.
        const QDeadlineTimer deadline(10000);
        while (reader.state() != QProcess::NotRunning && !deadline.hasExpired()) pumpFor(std::chrono::milliseconds(10));
        EXPECT_EQ(reader.exitCode(), 0);
        return QString::fromUtf8(reader.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    }

    pasteboard::LinuxPasteboard board;
    pasteboard::LinuxPasteboardCaptureReader contents;
    base::ManualMainThreadPoster mainThread;
    ThreadPoolImagePreparationWorker worker;
    MacosCloudClipboardCapture capture{{board, contents, mainThread, worker, std::make_shared<QtJpegEncoder>()}};
    prefs::RecordingPreferenceStore preferences;
    MacosCloudClipboardConfigurationSource configuration{preferences, "https://built.in.example"};
    MacosCloudClipboardCoordinator coordinator{{scheduler, network, board, capture, mainThread, worker, configuration}};
};

TEST_F(CopyBackOnX, AfterATextTheFollowingCyclesCaptureNothing) {
    ASSERT_TRUE(coordinator.copyToPasteboard(MacosCloudClipboardItem{.id = 5, .text = "从云端复制回来"}));
    expectNothingCapturedAfterwards();
    EXPECT_EQ(board.string(pasteboard::kPlainTextType), "从云端复制回来");
}

TEST_F(CopyBackOnX, AnImageReachesOtherApplicationsInTheirFormatsAndIsNotCaptured) {
    const auto png = host::testing::encoded(host::testing::photograph(40, 30, 8), "png");
    ASSERT_TRUE(coordinator.copyToPasteboard(
        MacosCloudClipboardItem{.id = 6, .kind = MacosCloudClipboardItem::Kind::image, .imageData = png,
                                .mimeType = "image/png"}));
    expectNothingCapturedAfterwards();

    const QStringList read = readByAnotherApplication();
    for (const char* expected : {"image/png", "image/bmp", "image 40x30",
                                 "application/x-com.plaxon.revazodozidir.cloud-clipboard-item"}) {
        EXPECT_TRUE(read.contains(QLatin1String(expected))) << expected << " in " << read.join(u' ').toStdString();
    }
    EXPECT_FALSE(read.contains(QStringLiteral("text/plain")));
}

}  // namespace
}  // namespace orvane::host
