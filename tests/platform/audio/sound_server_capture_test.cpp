// Capture through a real sound server, in its own process: a private
// PulseAudio daemon with a null sink and a source remapped from its monitor
// (Qt lists no monitor sources), speech from espeak-ng played into the sink,
// recorded through the Qt recorder. Skips, saying why, when the daemon or
// the tools are missing.
#include "base/qt/qt_scheduler.h"
#include "base/system_clock.h"
#include "platform/audio/pcm_audio.h"
#include "platform/audio/qt_audio_recorder.h"

#include <QAudioDevice>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMediaDevices>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace orvane::audio {
namespace {

using Clock = std::chrono::steady_clock;

// Drives asynchronous Qt code from a plain test thread, turning the event loop in short slices
// until a condition holds or a deadline passes. The two await helpers rest on this pump to make a
// coroutine look like a blocking call. The fixture writes the server's script, redirects the
// environment and starts the daemon, in that order and before a recorder exists. The test then
// makes a speech file, waits for the source to be listed, records while a player runs, and stops
// before it judges the collected bytes.
template <typename Predicate>
bool pumpUntil(Predicate done, std::chrono::milliseconds limit) {
    const auto giveUp = Clock::now() + limit;
    while (!done() && Clock::now() < giveUp) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // Asked once more, so a condition that came true in the last slice still counts.
    return done();
}

// Runs the task inside a small wrapper coroutine that leaves its result or exception in local
// variables, and pumps events until one of them is set. The optional lets T be a type without a
// default constructor.
template <typename T>
T await(QCoro::Task<T> task) {
    std::optional<T> value;
    std::exception_ptr error;
    // Everything is passed as a parameter, not captured: parameters live in the coroutine frame,
    // while captures would go with the temporary lambda at the end of this statement.
    [](QCoro::Task<T> inner, std::optional<T>& value, std::exception_ptr& error) -> QCoro::Task<> {
        try {
            // This engages the outer optional even when T is itself an empty optional, as with the
            // recorder's stop().
            value.emplace(co_await std::move(inner));
        } catch (...) {
            error = std::current_exception();
        }
    }(std::move(task), value, error);
    pumpUntil([&] { return value.has_value() || error; }, std::chrono::seconds(5));
    if (error) std::rethrow_exception(error);
    return std::move(*value);
}

// With no result to look for, a flag marks the end. It is set after success and after an exception
// alike, so either one ends the pumping.
void awaitVoid(QCoro::Task<> task) {
    bool done = false;
    std::exception_ptr error;
    [](QCoro::Task<> inner, bool& done, std::exception_ptr& error) -> QCoro::Task<> {
        try {
            co_await std::move(inner);
        } catch (...) {
            error = std::current_exception();
        }
        done = true;
    }(std::move(task), done, error);
    pumpUntil([&] { return done; }, std::chrono::seconds(5));
    if (error) std::rethrow_exception(error);
}

class SoundServerCaptureTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip here leaves SetUp and the test body does not run, but TearDown still does.
        for (const char* tool : {"pulseaudio", "espeak-ng", "paplay"})
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
                GTEST_SKIP() << tool << " is not installed (scripts/packages.txt lists it)";
        ASSERT_TRUE(folder.isValid());
        const QString runtime = folder.filePath("run");
        QDir().mkpath(runtime);
        // Owner-only access is what the XDG rules ask of a runtime directory.
        QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QFile script(folder.filePath("default.pa"));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        // The order matters: the remapped source names speech.monitor, which exists once the null
        // sink is loaded. The test uses the names "speech" and "speech_input" again.
        script.write("load-module module-native-protocol-unix\n"
                     "load-module module-null-sink sink_name=speech\n"
                     "load-module module-remap-source source_name=speech_input master=speech.monitor\n");
        // Closing flushes the script to disk before the daemon reads it.
        script.close();
        // Before Qt's sound-server connection is first made.
        qputenv("XDG_RUNTIME_DIR", runtime.toUtf8());
        // Child processes inherit both variables, so the daemon and the player use this folder
        // too.
        qputenv("HOME", folder.path().toUtf8());
        daemon.setProgram(QStringLiteral("pulseaudio"));
        // "-n" leaves out the default script and "-F" loads the one above. Staying in the
        // foreground keeps the server itself under this QProcess, and -1 turns off the exit when
        // idle.
        daemon.setArguments({"-n", "-F", script.fileName(), "--daemonize=no", "--exit-idle-time=-1"});
        // Error output joins standard output, so the skip message below can show it.
        daemon.setProcessChannelMode(QProcess::MergedChannels);
        daemon.start();
        if (!daemon.waitForStarted(5000)) GTEST_SKIP() << "pulseaudio did not start: " << daemon.errorString().toStdString();
        const QString socket = runtime + "/pulse/native";
        // The wait also ends when the daemon exits, so its state is tested again afterwards to
        // tell a ready server from a dead one.
        if (!pumpUntil([&] { return QFile::exists(socket) || daemon.state() == QProcess::NotRunning; },
                       std::chrono::seconds(10)) ||
            daemon.state() == QProcess::NotRunning)
            GTEST_SKIP() << "pulseaudio gave no socket: " << daemon.readAll().toStdString();
    }

    void TearDown() override {
        // A skip may have come before the daemon was started, and then there is nothing to end.
        if (daemon.state() != QProcess::NotRunning) {
            daemon.terminate();
            if (!daemon.waitForFinished(5000)) daemon.kill();
        }
    }

    // Declared before the daemon so that it is destroyed after it: the folder holds the server's
    // socket and script.
    QTemporaryDir folder;
    QProcess daemon;
};

TEST_F(SoundServerCaptureTest, SpeechPlayedIntoTheSinkArrivesAsSixteenKilohertzMonoPcm) {
    const QString speech = folder.filePath("speech.wav");
    ASSERT_EQ(QProcess::execute("espeak-ng", {"-w", speech, "one two three four five six seven eight"}), 0);

    base::SystemClock clock;
    base::QtScheduler scheduler(clock);
    QtAudioRecorder recorder(scheduler);
    std::vector<AudioInputDevice> devices;
    // The socket can appear before the source is listed, so the list is fetched again on each
    // pass. The last one fetched is what the assertion below examines.
    pumpUntil([&] {
        devices = await(recorder.listInputDevices());
        return std::any_of(devices.begin(), devices.end(), [](const auto& d) { return d.id == "speech_input"; });
    }, std::chrono::seconds(10));
    ASSERT_TRUE(std::any_of(devices.begin(), devices.end(), [](const auto& d) { return d.id == "speech_input"; }))
        << "the remapped source is listed by its sound-server name";

    // The handlers refer to these two variables, so both must outlive the stream.
    QByteArray heard;
    int ends = 0;
    PcmStreamHandlers handlers{.onChunk = [&](const QByteArray& chunk) { heard += chunk; },
                               .onEnd = [&] { ++ends; },
                               .onError = [](const std::string& message) { ADD_FAILURE() << message; }};
    // Recording starts before the player does, so the first words are not missed.
    awaitVoid(recorder.startStream({.device = AudioInputDevice{"speech_input", ""}}, std::move(handlers)));
    QProcess player;
    player.start("paplay", {"--device=speech", speech});
    pumpUntil([&] { return player.state() == QProcess::NotRunning; }, std::chrono::seconds(15));
    // The condition is never true, so this just pumps events for 300 ms and lets the last buffered
    // audio arrive before the stop.
    pumpUntil([] { return false; }, std::chrono::milliseconds(300));
    EXPECT_EQ(await(recorder.stop()), std::nullopt);
    EXPECT_EQ(ends, 1);
    // 16000 samples of 2 bytes on one channel make 32000 bytes a second.
    EXPECT_GT(heard.size(), 32000) << "at least a second of 16 kHz mono PCM";
    // An odd count would mean that a sample was cut in half.
    EXPECT_EQ(heard.size() % 2, 0);
    EXPECT_EQ(recorder.lastConfig().sampleRate, 16000);
    EXPECT_EQ(recorder.lastConfig().numChannels, 1);
    // A source can deliver silence too, so the amount of data alone would not show that the speech
    // arrived.
    const auto level = pcm16Dbfs(heard.constData(), std::size_t(heard.size()));
    ASSERT_TRUE(level.has_value());
    EXPECT_GT(*level, -50.0) << "speech, not silence";
}

}  // namespace
}  // namespace orvane::audio
