// The microphone of a run: with a speech file set, the bridge lists exactly
// that file's device and the library is handed a recorder of the same device;
// unset or unreadable, the system's devices stay and the library keeps its own.
#include "macos/Runner/host_microphone.h"

#include "platform/audio/pcm_audio.h"
#include "tests/macos/Runner/host_fixture.h"
#include "tests/support/recording_log_sink.h"
#include "tests/support/test_environment.h"
#include "tests/support/virtual_time.h"

#include <QFile>

#include <gmock/gmock.h>

namespace orvane::host::testing {
namespace {

using channels::Value;
using channels::ValueList;
using ::testing::HasSubstr;

class HostMicrophoneTest : public HostFixture {
protected:
    std::string writeSpeech(const char* name) {
        const std::filesystem::path path = orvane::testing::newTestFolder("host-microphone") / name;
        QFile file(QString::fromStdString(path.string()));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(audio::wavHeader(std::size_t(speech.size()), 16000, 1) + speech);
        return path.string();
    }

    const QByteArray speech = audio::PcmSource::sine(300, 0.3, std::chrono::milliseconds(200)).samples;
    // Outlives the bridge, which TearDown ends.
    std::unique_ptr<HostMicrophone> microphone;
};

TEST_F(HostMicrophoneTest, ASetFileIsTheOnlyDeviceTheHostListsAndTheLibrarysRecorder) {
    // A real microphone on the fake hardware, which the file must hide.
    audio.add(7, {.uid = std::string("BuiltInMicrophoneDevice"), .name = std::string("Built-in")});
    audio.defaultInput = 7;
    const std::string path = writeSpeech("dictation.wav");
    microphone = std::make_unique<HostMicrophone>(path, scheduler);
    ASSERT_NE(microphone->file(), nullptr);
    ASSERT_NE(microphone->recorder(), nullptr);
    audioHardware = &microphone->hardware();
    startBridge();

    const audio::AudioInputDevice& device = microphone->file()->device();
    EXPECT_EQ(device.label, "dictation.wav");
    EXPECT_EQ(answerOf<sc::ListAudioInputDeviceUIDs>(), Value(ValueList{device.id}));
    EXPECT_EQ(answerOf<sc::DefaultAudioInputDeviceUID>(), Value(device.id));
    EXPECT_EQ(orvane::testing::runWithVirtualTime(scheduler, microphone->recorder()->listInputDevices()),
              std::vector<audio::AudioInputDevice>{device});
}

TEST_F(HostMicrophoneTest, WithoutAPlayableFileTheSystemsDevicesStay) {
    struct Case {
        const char* name;
        std::string variable;
        bool warns;
    };
    const Case cases[] = {
        {"unset", "", false},
        {"missing", (orvane::testing::testHome() / "no-such-speech.wav").string(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        orvane::testing::LogCapture logs;
        const HostMicrophone system(c.variable, scheduler);
        EXPECT_EQ(system.file(), nullptr);
        EXPECT_EQ(system.recorder(), nullptr) << "the library keeps the system microphone";
        EXPECT_NE(dynamic_cast<const audio::LinuxAudioHardware*>(&system.hardware()), nullptr);
        if (c.warns) {
            EXPECT_THAT(logs.allMessages(), HasSubstr("ORVANE_AUDIO_INPUT_FILE: " + c.variable +
                                                      " is not a readable 16-bit PCM WAV or raw 16 kHz mono PCM "
                                                      "file; using the system microphone"));
        } else {
            EXPECT_EQ(logs.allMessages(), "");
        }
    }
}

}  // namespace
}  // namespace orvane::host::testing
