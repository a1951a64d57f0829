// A recorder that plays prepared PCM as if it were a microphone: the
// recording fake of tests and the program's microphone for demos. Chunks come
// at real-time pace on the Scheduler (a chunk of n bytes every n/32 ms at
// 16 kHz mono); a file recording writes a real WAV of what was delivered.
#pragma once

#include "base/lifetime_guard.h"
#include "base/scheduler.h"
#include "platform/audio/audio_recorder.h"

#include <QByteArray>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace orvane::audio {

// What the microphone "hears": s16le mono samples at 16 kHz. After the last
// byte nothing more comes until stop, as from a microphone gone quiet.
struct PcmSource {
    QByteArray samples;

    static PcmSource silence(base::Microseconds duration);
    static PcmSource fullScale(base::Microseconds duration);  // a square wave at +-32767
    static PcmSource sine(double hertz, double amplitude, base::Microseconds duration);
    // A WAV (16-bit PCM) or, for any other name, raw s16le. None when unreadable.
    static std::optional<PcmSource> fromFile(const std::filesystem::path& path);
};

// Thread use: the main thread (the Scheduler's).
class FileBackedRecorder final : public AudioRecorder {
public:
    // The script; change it between recordings.
    struct Script {
        std::vector<AudioInputDevice> devices = {AudioInputDevice{"BuiltInMicrophoneDevice", "MacBook Pro 麦克风"}};
        std::optional<std::string> deviceListError;  // listInputDevices throws this
        PcmSource source;
        std::size_t chunkBytes = 3200;              // 100 ms; odd sizes allowed
        base::Microseconds startDelay{0};           // both starts answer this much later
        std::optional<std::string> startError;      // both starts fail with this (after the delay)
        std::optional<int> errorAfterChunks;        // the stream fails after this many chunks
        std::string streamErrorMessage = "录音设备错误";
        bool wavSupported = true;
        bool stopAnswersNoPath = false;
        bool failWithoutDevices = true;             // no listed device: starts fail at once
    };

    struct Event {
        enum class Kind { listDevices, start, startStream, stop, dispose };
        Kind kind;
        std::optional<RecordConfig> config;
        std::string path;
    };

    explicit FileBackedRecorder(base::Scheduler& scheduler);
    FileBackedRecorder(base::Scheduler& scheduler, Script script);
    ~FileBackedRecorder() override;

    Script script;

    const std::vector<Event>& events() const { return events_; }
    int count(Event::Kind kind) const;
    bool isRecording() const { return mode_ != Mode::idle; }
    // Bytes delivered by the running or last recording.
    const QByteArray& delivered() const { return delivered_; }

    QCoro::Task<std::vector<AudioInputDevice>> listInputDevices() override;
    QCoro::Task<bool> isEncoderSupported(AudioEncoder encoder) override;
    QCoro::Task<> start(RecordConfig config, std::string path) override;
    QCoro::Task<> startStream(RecordConfig config, PcmStreamHandlers handlers) override;
    QCoro::Task<std::optional<std::string>> stop() override;
    std::unique_ptr<AmplitudeSubscription> onAmplitudeChanged(
        base::Microseconds interval, std::function<void(double dbfs)> onAmplitude,
        std::function<void(const std::string& message)> onError) override;
    void dispose() override;

private:
    enum class Mode { idle, file, stream };
    class Amplitude;

    QCoro::Task<> beginRecording(Mode mode, const RecordConfig& config);
    void deliverNextChunk();
    void finishFile();
    void endStream();

    base::Scheduler& scheduler_;
    std::vector<Event> events_;
    Mode mode_ = Mode::idle;
    std::size_t position_ = 0;
    int chunksSent_ = 0;
    QByteArray delivered_;
    std::string path_;
    PcmStreamHandlers handlers_;
    base::TimerHandle pace_;
    std::vector<Amplitude*> amplitudes_;
    base::LifetimeGuard lifetime_;
};

}  // namespace orvane::audio
