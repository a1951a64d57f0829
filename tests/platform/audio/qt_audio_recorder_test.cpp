// The Qt recorder where no sound server answers: the test environment has
// none, so nothing is listed and a start fails at once with the message the
// device choice shows. (A capture through a private sound server is not
// covered here.)
#include "platform/audio/qt_audio_recorder.h"

#include "base/virtual_clock.h"
#include "base/virtual_scheduler.h"
#include "tests/support/virtual_time.h"

#include <QAudioDevice>
#include <QMediaDevices>

#include <gtest/gtest.h>

namespace orvane::audio {
namespace {

TEST(QtAudioRecorderTest, WithoutInputsNothingIsListedAndAStartFailsAtOnce) {
    if (!QMediaDevices::audioInputs().isEmpty()) GTEST_SKIP() << "this machine has audio inputs";
    base::VirtualClock clock;
    base::VirtualScheduler scheduler{clock};
    QtAudioRecorder recorder(scheduler);
    EXPECT_TRUE(orvane::testing::runWithVirtualTime(scheduler, recorder.listInputDevices()).empty());
    EXPECT_TRUE(orvane::testing::runWithVirtualTime(scheduler, recorder.isEncoderSupported(AudioEncoder::wav)));
    EXPECT_FALSE(orvane::testing::runWithVirtualTime(scheduler, recorder.isEncoderSupported(AudioEncoder::aacLc)));
    try {
        orvane::testing::runWithVirtualTime(scheduler, recorder.startStream({}, {}));
        ADD_FAILURE() << "started without an input";
    } catch (const AudioRecorderError& error) {
        EXPECT_STREQ(error.what(), kNoInputDeviceMessage);
    }
    EXPECT_EQ(orvane::testing::runWithVirtualTime(scheduler, recorder.stop()), std::nullopt);
}

}  // namespace
}  // namespace orvane::audio
