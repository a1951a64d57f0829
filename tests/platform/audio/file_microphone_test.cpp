// A speech file as the only microphone: the one device it lists as audio
// hardware is the one its recorder lists, and a recording hears exactly the
// file; a file that cannot be played is refused with its path.
#include "platform/audio/file_microphone.h"

#include "base/virtual_clock.h"
#include "base/virtual_scheduler.h"
#include "platform/audio/pcm_audio.h"
#include "tests/support/test_environment.h"
#include "tests/support/virtual_time.h"

#include <QFile>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace orvane::audio {
namespace {

using namespace std::chrono_literals;
using ::testing::HasSubstr;

// Returns the path so that a call can stand directly inside a constructor argument or a list of
// cases. The QFile closes when it goes out of scope, which puts the bytes on disk before anyone
// reads them.
std::filesystem::path writeFile(const std::filesystem::path& path, const QByteArray& bytes) {
    QFile file(QString::fromStdString(path.string()));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    return path;
}

// Gives each test a folder, a short piece of speech and a virtual clock. The speech is 300 ms, or
// 9600 bytes, cut to 9000. Tests write it to a file, as a WAV or as raw samples, and build a
// FileMicrophone from the path. That object answers device queries itself and makes the recorder
// that plays the file, so the tests compare the two sides with each other and the sound with the
// bytes written.
class FileMicrophoneTest : public ::testing::Test {
protected:
    const std::filesystem::path folder = orvane::testing::newTestFolder("file-microphone");
    // 0.3 s of an odd-length-in-chunks sine, so the last chunk is short.
    const QByteArray speech = PcmSource::sine(220, 0.4, 300ms).samples.left(9000);
    base::VirtualClock clock;
    base::VirtualScheduler scheduler{clock};
};

TEST_F(FileMicrophoneTest, ListsOneDefaultDeviceNamedAfterTheFile) {
    // The header is given the length of the samples that follow it, with 16000 samples a second
    // and one channel. The name mixes Chinese characters and a space to show that both survive in
    // the uid and the name.
    const FileMicrophone microphone(writeFile(folder / "会议 speech.wav", wavHeader(std::size_t(speech.size()), 16000, 1) + speech));
    const std::string uid = std::string(FileMicrophone::kUidPrefix) + (folder / "会议 speech.wav").string();
    EXPECT_EQ(microphone.device(), (AudioInputDevice{uid, "会议 speech.wav"}));

    EXPECT_EQ(microphone.deviceIds(), std::vector<AudioDeviceId>{FileMicrophone::kDeviceId});
    EXPECT_EQ(microphone.defaultInputDevice(), FileMicrophone::kDeviceId);
    // A local copy, so that id + 1 below can stand for a device that does not exist.
    const AudioDeviceId id = FileMicrophone::kDeviceId;
    EXPECT_EQ(microphone.isAlive(id), true);
    // The size of a configuration with a single buffer, which agrees with the single channel count
    // on the next line.
    EXPECT_EQ(microphone.inputStreamConfigurationSize(id), kOneBufferStreamConfigurationSize);
    EXPECT_EQ(microphone.inputBufferChannelCounts(id), std::vector<std::uint32_t>{1});
    EXPECT_EQ(microphone.transportType(id), kTransportBuiltIn) << "never virtual, which the host leaves out";
    EXPECT_EQ(microphone.uid(id), uid);
    EXPECT_EQ(microphone.name(id), "会议 speech.wav");
    // No other device answers.
    EXPECT_EQ(microphone.uid(id + 1), std::nullopt);
    EXPECT_EQ(microphone.isAlive(0), std::nullopt);
}

TEST_F(FileMicrophoneTest, TheSameFileGivesTheSameUidWhicheverWayItIsNamed) {
    const auto path = writeFile(folder / "a.pcm", speech);
    // Goes into the folder, up to its parent and back down by name, so the text differs while the
    // file is the same. The uid has to come from the resolved path for the two devices to be
    // equal.
    const std::filesystem::path roundabout = folder / "." / ".." / folder.filename() / "a.pcm";
    EXPECT_EQ(FileMicrophone(path).device(), FileMicrophone(roundabout).device());
}

TEST_F(FileMicrophoneTest, ItsRecorderListsThatDeviceAndHearsExactlyTheFile) {
    struct Case {
        const char* name;
        QByteArray contents;
    };
    // Both files hold the same samples, so one expected value serves both. If the WAV header were
    // played as sound, the first case would come out longer than speech.
    const Case cases[] = {
        {"speech.wav", wavHeader(std::size_t(speech.size()), 16000, 1) + speech},
        {"speech.pcm", speech},  // raw s16le as it is
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FileMicrophone microphone(writeFile(folder / c.name, c.contents));
        const std::unique_ptr<FileBackedRecorder> recorder = microphone.makeRecorder(scheduler);
        // The recorder must list the very device the microphone describes; otherwise a device
        // chosen from the hardware list could not be found again when recording.
        EXPECT_EQ(orvane::testing::runWithVirtualTime(scheduler, recorder->listInputDevices()),
                  std::vector<AudioInputDevice>{microphone.device()});
        // The second take uses the same recorder, so a play position kept from the first would
        // leave it with nothing to hear.
        for (int take = 0; take < 2; ++take) {
            QByteArray heard;
            const RecordConfig config{.device = microphone.device()};
            orvane::testing::runWithVirtualTime(
                scheduler, recorder->startStream(config, {.onChunk = [&](const QByteArray& chunk) { heard += chunk; }}));
            // Well beyond the speech, which at 9000 / 32 lasts about 281 ms, so the short last
            // chunk has arrived before the stop.
            scheduler.advanceBy(1s);
            orvane::testing::runWithVirtualTime(scheduler, recorder->stop());
            EXPECT_EQ(heard, speech) << "take " << take << " plays the file from its start";
        }
    }
}

TEST_F(FileMicrophoneTest, AFileThatCannotBePlayedIsRefusedWithItsPath) {
    // The first file is never written. The second starts with the RIFF mark but has no valid WAV
    // behind it, and must be refused rather than played as raw samples.
    const std::filesystem::path cases[] = {
        folder / "missing.wav",
        writeFile(folder / "not-a-wave.wav", "RIFF but nothing more"),
    };
    for (const std::filesystem::path& path : cases) {
        SCOPED_TRACE(path.string());
        // The constructor is what refuses, so no microphone exists for a bad file. The exception
        // is caught by hand because its text is checked for both the path and the reason.
        try {
            const FileMicrophone microphone(path);
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error& error) {
            EXPECT_THAT(error.what(), HasSubstr(path.string()));
            EXPECT_THAT(error.what(), HasSubstr("is not a readable 16-bit PCM WAV or raw 16 kHz mono PCM file"));
        }
    }
}

}  // namespace
}  // namespace orvane::audio
