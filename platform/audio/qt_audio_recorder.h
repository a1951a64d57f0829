// The recorder on Linux: Qt Multimedia's audio source (which talks to the
// sound server) in 16-bit, 16000 Hz, mono.
#pragma once

#include "base/scheduler.h"
#include "platform/audio/audio_recorder.h"

#include <QFile>
#include <QObject>

#include <memory>

class QAudioSource;
class QIODevice;

namespace orvane::audio {

// Device ids are QAudioDevice::id(), the sound server's source name; the host
// answers the same names for "listAudioInputDeviceUIDs". AAC-LC is not
// offered, so uploads are WAV. Automatic gain, echo cancellation, noise
// suppression and the interruption mode are recorded in the config only. A
// source that disappears mid-stream reports nothing here (the server moves
// the stream or the data stops); an error Qt does report fails the stream.
//
// Thread use: the main thread, with a Q(Core|Gui)Application.
class QtAudioRecorder final : public AudioRecorder {
public:
    explicit QtAudioRecorder(base::Scheduler& scheduler);
    ~QtAudioRecorder() override;

    QCoro::Task<std::vector<AudioInputDevice>> listInputDevices() override;
    QCoro::Task<bool> isEncoderSupported(AudioEncoder encoder) override;
    QCoro::Task<> start(RecordConfig config, std::string path) override;
    QCoro::Task<> startStream(RecordConfig config, PcmStreamHandlers handlers) override;
    QCoro::Task<std::optional<std::string>> stop() override;
    std::unique_ptr<AmplitudeSubscription> onAmplitudeChanged(
        base::Microseconds interval, std::function<void(double dbfs)> onAmplitude,
        std::function<void(const std::string& message)> onError) override;
    void dispose() override;

    // The config of the running or last recording.
    const RecordConfig& lastConfig() const { return config_; }

private:
    class Amplitude;
    void open(const RecordConfig& config);
    void readAvailable();
    void onStateChanged();
    void close();

    base::Scheduler& scheduler_;
    RecordConfig config_;
    std::unique_ptr<QObject> connections_;  // context of the source's signals
    std::unique_ptr<QAudioSource> source_;
    QIODevice* input_ = nullptr;  // owned by source_
    std::unique_ptr<QFile> file_;
    qint64 fileDataBytes_ = 0;
    PcmStreamHandlers handlers_;
    double squareSum_ = 0;  // since the last amplitude update
    qint64 sampleCount_ = 0;
};

}  // namespace orvane::audio
