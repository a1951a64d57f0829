// The file-backed microphone: pace, chunking, scripted failures, the WAV of
// a file recording and the amplitude updates.
#include "platform/audio/file_backed_recorder.h"

#include "base/virtual_clock.h"
#include "base/virtual_scheduler.h"
#include "platform/audio/pcm_audio.h"
#include "tests/support/test_environment.h"
#include "tests/support/virtual_time.h"

#include <QFile>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

namespace orvane::audio {
namespace {

using namespace std::chrono_literals;

// Runs a recorder that plays scripted samples on a virtual clock, so pace can be checked to the
// millisecond without waiting. A test fills in recorder.script first, since the source, chunk
// size, delays and failures come from there, then starts the recorder and advances the scheduler
// to let chunks arrive. Starting and stopping are asynchronous and go through runWithVirtualTime,
// which carries them to their result on the same scheduler.
class FileBackedRecorderTest : public ::testing::Test {
protected:
    // Keeps the chunk sizes beside the joined bytes, so a test can check how the audio was cut as
    // well as what it contained.
    struct Heard {
        std::vector<qsizetype> sizes;
        QByteArray bytes;
        int ends = 0;
        std::vector<std::string> errors;
    };

    // The handlers hold heard by reference, so it must outlive the stream they are given to.
    PcmStreamHandlers handlersInto(Heard& heard) {
        return {.onChunk = [&heard](const QByteArray& chunk) { heard.sizes.push_back(chunk.size()); heard.bytes += chunk; },
                .onEnd = [&heard] { ++heard.ends; },
                .onError = [&heard](const std::string& message) { heard.errors.push_back(message); }};
    }

    void advance(base::Microseconds by) { scheduler.advanceBy(by); }

    base::VirtualClock clock;
    base::VirtualScheduler scheduler{clock};
};

TEST_F(FileBackedRecorderTest, PlaysOddSizedChunksAtRealTimePaceThenGoesQuiet) {
    FileBackedRecorder recorder(scheduler);
    recorder.script.source = PcmSource::sine(300, 0.5, 500ms);  // 16000 bytes
    // An odd size on purpose: samples are two bytes long, so chunk borders fall in the middle of a
    // sample and the receiver has to join them.
    recorder.script.chunkBytes = 3001;
    Heard heard;
    orvane::testing::runWithVirtualTime(scheduler, recorder.startStream({}, handlersInto(heard)));
    advance(90ms);
    EXPECT_TRUE(heard.sizes.empty()) << "3001 bytes take 93.8 ms";
    // Now at 95 ms. At 16000 samples of two bytes a second, 32 bytes pass each millisecond, and
    // 3001 / 32 is about 93.8 ms.
    advance(5ms);
    EXPECT_EQ(heard.sizes.size(), 1u);
    advance(2s);
    EXPECT_EQ(heard.bytes, recorder.script.source.samples);
    // Five full chunks make 15005 bytes, so the last one holds the remaining 995. It is delivered
    // short, neither padded nor dropped.
    EXPECT_EQ(heard.sizes.back(), 16000 - 5 * 3001);
    EXPECT_EQ(heard.ends, 0) << "a microphone does not end by itself";
    // A stream has no file, so stopping answers without a path. It is also what triggers onEnd.
    EXPECT_EQ(orvane::testing::runWithVirtualTime(scheduler, recorder.stop()), std::nullopt);
    EXPECT_EQ(heard.ends, 1);
    advance(1s);
    EXPECT_EQ(heard.bytes.size(), 16000);
}

TEST_F(FileBackedRecorderTest, AScriptedErrorFailsTheStreamAfterNChunks) {
    FileBackedRecorder recorder(scheduler);
    recorder.script.source = PcmSource::silence(1s);
    // A second of audio would give more chunks than this, so the count of 2 below comes from the
    // error and not from the source running out.
    recorder.script.errorAfterChunks = 2;
    Heard heard;
    orvane::testing::runWithVirtualTime(scheduler, recorder.startStream({}, handlersInto(heard)));
    advance(1s);
    EXPECT_EQ(heard.sizes.size(), 2u);
    ASSERT_EQ(heard.errors.size(), 1u);
    // A failed stream reports its error and does not report an end as well.
    EXPECT_EQ(heard.ends, 0);
}

TEST_F(FileBackedRecorderTest, StartsFailAsScriptedAndWithoutDevices) {
    FileBackedRecorder recorder(scheduler);
    recorder.script.startDelay = 300ms;
    recorder.script.startError = "设备忙";
    Heard heard;
    const base::Instant before = clock.now();
    EXPECT_THROW(orvane::testing::runWithVirtualTime(scheduler, recorder.startStream({}, handlersInto(heard))),
                 AudioRecorderError);
    // The scripted delay passes before the error is thrown, as with a device that takes a while to
    // refuse.
    EXPECT_GE(clock.now() - before, 300ms);
    // Clears the delay and the error together; a leftover startError would hide the failure for
    // the missing device.
    recorder.script = {};
    recorder.script.devices.clear();
    // Caught by hand because the message matters here, and EXPECT_THROW checks only the type.
    try {
        orvane::testing::runWithVirtualTime(scheduler, recorder.startStream({}, handlersInto(heard)));
        ADD_FAILURE() << "started without a device";
    } catch (const AudioRecorderError& error) {
        EXPECT_STREQ(error.what(), kNoInputDeviceMessage);
    }
    EXPECT_FALSE(recorder.isRecording());
}

TEST_F(FileBackedRecorderTest, AFileRecordingIsAWavOfWhatWasDeliveredAndTheConfigIsRecorded) {
    FileBackedRecorder recorder(scheduler);
    recorder.script.source = PcmSource::fullScale(1s);
    const std::string path = (orvane::testing::testHome() / "take.wav").string();
    ::close(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600));
    const RecordConfig config{.encoder = AudioEncoder::wav, .device = AudioInputDevice{"usb", "USB"}, .autoGain = true};
    orvane::testing::runWithVirtualTime(scheduler, recorder.start(config, path));
    advance(450ms);
    // A file recording answers with the path it was given, unlike a stream.
    EXPECT_EQ(orvane::testing::runWithVirtualTime(scheduler, recorder.stop()), path);
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const auto wav = readWav(file.readAll());
    ASSERT_TRUE(wav.has_value());
    // 450 ms is 14400 bytes of audio, but only whole chunks of 3200 had been delivered: four of
    // them, 12800 bytes. The unfinished fifth is not in the file.
    EXPECT_EQ(wav->samples, recorder.script.source.samples.left(4 * 3200));
    ASSERT_EQ(recorder.count(FileBackedRecorder::Event::Kind::start), 1);
    EXPECT_EQ(recorder.events().front().config, config);

    // The recording itself goes as before; just the answer of stop changes, for callers that must
    // cope without a path.
    recorder.script.stopAnswersNoPath = true;
    orvane::testing::runWithVirtualTime(scheduler, recorder.start(config, path));
    EXPECT_EQ(orvane::testing::runWithVirtualTime(scheduler, recorder.stop()), std::nullopt);
    recorder.script.wavSupported = false;
    EXPECT_FALSE(orvane::testing::runWithVirtualTime(scheduler, recorder.isEncoderSupported(AudioEncoder::wav)));
    EXPECT_FALSE(orvane::testing::runWithVirtualTime(scheduler, recorder.isEncoderSupported(AudioEncoder::aacLc)));
}

TEST_F(FileBackedRecorderTest, AmplitudeComesOnlyWhileRecording) {
    FileBackedRecorder recorder(scheduler);
    recorder.script.source = PcmSource::fullScale(2s);
    std::vector<double> levels;
    // Subscribed before anything records, so the same subscription is seen through idle, recording
    // and stopped.
    const auto subscription = recorder.onAmplitudeChanged(180ms, [&](double dbfs) { levels.push_back(dbfs); }, {});
    // More than five intervals of 180 ms, so silence here is not a matter of too little time.
    advance(1s);
    EXPECT_TRUE(levels.empty()) << "an idle recorder sends nothing";
    Heard heard;
    orvane::testing::runWithVirtualTime(scheduler, recorder.startStream({}, handlersInto(heard)));
    advance(1s);
    ASSERT_FALSE(levels.empty());
    // Levels are relative to full scale, so a full-scale source reads 0 dB.
    EXPECT_NEAR(levels.back(), 0.0, 0.01);
    orvane::testing::runWithVirtualTime(scheduler, recorder.stop());
    // Counted after stop, so an update sent while stopping would not disturb the comparison.
    const std::size_t count = levels.size();
    advance(1s);
    EXPECT_EQ(levels.size(), count);
}

}  // namespace
}  // namespace orvane::audio
