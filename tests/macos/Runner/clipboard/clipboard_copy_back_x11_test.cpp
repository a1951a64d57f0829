// A copy back on the real X clipboard: the host's own write, and the change
// notice X sends for it, leave nothing for the following cycles to capture.
#include "macos/Runner/clipboard/macos_cloud_clipboard_coordinator.h"

#include "base/manual_main_thread_poster.h"
#include "platform/pasteboard/linux_pasteboard.h"
#include "platform/pasteboard/linux_pasteboard_capture_reader.h"
#include "platform/prefs/recording_preference_store.h"
#include "tests/support/reference_service_fixture.h"

#include <QClipboard>
#include <QGuiApplication>

#include <gtest/gtest.h>

namespace orvane::host {
namespace {

using CopyBackOnX = orvane::testing::ReferenceServiceFixture;

TEST_F(CopyBackOnX, TheFollowingCyclesCaptureNothing) {
    pasteboard::LinuxPasteboard board;
    pasteboard::LinuxPasteboardCaptureReader contents;
    base::ManualMainThreadPoster mainThread;
    ThreadPoolImagePreparationWorker worker;
    MacosCloudClipboardCapture capture{{board, contents, mainThread, worker, std::make_shared<QtJpegEncoder>()}};
    prefs::RecordingPreferenceStore preferences;
    MacosCloudClipboardConfigurationSource configuration{preferences, "https://built.in.example"};
    MacosCloudClipboardCoordinator coordinator{{scheduler, network, board, capture, mainThread, worker, configuration}};
    const auto settle = [&] {
        pumpUntil([&] {
            mainThread.pump();
            return !coordinator.isSynchronizing();
        });
    };
    const std::string token = service.demoSession().at("access_token").get<std::string>();
    const channels::ValueMap arguments{{"baseUrl", baseUrl}, {"accessToken", token}, {"deviceId", "x11"}};
    coordinator.configure(&arguments);
    settle();
    QGuiApplication::clipboard()->setText(QStringLiteral("the user's own"));  // as another application would
    pumpFor(std::chrono::milliseconds(100));
    clock.advanceBy(std::chrono::seconds(1));
    coordinator.synchronizeNow();
    settle();
    ASSERT_EQ(service.requestsTo("/v1/clipboard/items").size(), 3u) << "the first capture uploads";

    ASSERT_TRUE(coordinator.copyToPasteboard(MacosCloudClipboardItem{.id = 5, .text = "从云端复制回来"}));
    pumpFor(std::chrono::milliseconds(200));  // X's change notice for our own write arrives
    EXPECT_EQ(board.string(pasteboard::kPlainTextType), "从云端复制回来");
    service.clearRequests();
    for (int cycle = 0; cycle < 3; ++cycle) {
        clock.advanceBy(std::chrono::seconds(1));
        coordinator.synchronizeNow();
        settle();
    }
    for (const tools::RecordedRequest& request : service.requests()) EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(service.requests().size(), 3u);
}

}  // namespace
}  // namespace orvane::host
