// The audio recorder: input devices, recording to a file or to a stream of
// 16-bit PCM chunks, stop, and amplitude updates.
#pragma once

#include "base/instant.h"

#include <QByteArray>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace orvane::audio {

// One input device as the recorder lists it. The id is what a start names to
// open that device (on Linux the sound server's source name).
struct AudioInputDevice {
    std::string id;
    std::string label;
    bool operator==(const AudioInputDevice&) const = default;
};

enum class AudioEncoder { pcm16bits, wav, aacLc };
enum class InterruptionMode { pause, none };

// Everything a start carries. Automatic gain, echo cancellation, noise
// suppression and the interruption mode are requests: an implementation that
// cannot apply one records it and goes on.
struct RecordConfig {
    AudioEncoder encoder = AudioEncoder::pcm16bits;
    int bitRate = 128000;
    int sampleRate = 16000;
    int numChannels = 1;
    std::optional<AudioInputDevice> device;  // none: the system's default input
    bool autoGain = false;
    bool echoCancel = false;
    bool noiseSuppress = false;
    InterruptionMode audioInterruption = InterruptionMode::pause;
    bool operator==(const RecordConfig&) const = default;
};

// Where a PCM stream goes: chunks of s16le mono samples, then one end or one
// error. Nothing arrives after stop() or dispose().
struct PcmStreamHandlers {
    std::function<void(const QByteArray& chunk)> onChunk;
    std::function<void()> onEnd;
    std::function<void(const std::string& message)> onError;
};

// A failed start, stop or device read; the message is shown to the user.
class AudioRecorderError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The message of a start that finds no input device at all.
inline constexpr const char* kNoInputDeviceMessage = "未检测到可用的物理麦克风，请先连接麦克风";

// An amplitude subscription; destroying it stops the updates.
class [[nodiscard]] AmplitudeSubscription {
public:
    virtual ~AmplitudeSubscription() = default;
};

// Thread use: the main thread. At most one recording (file or stream) runs at
// a time; a start while one runs stops it first.
class AudioRecorder {
public:
    virtual ~AudioRecorder() = default;

    virtual QCoro::Task<std::vector<AudioInputDevice>> listInputDevices() = 0;
    virtual QCoro::Task<bool> isEncoderSupported(AudioEncoder encoder) = 0;
    // Records to the file at `path`, which the caller has created empty.
    virtual QCoro::Task<> start(RecordConfig config, std::string path) = 0;
    virtual QCoro::Task<> startStream(RecordConfig config, PcmStreamHandlers handlers) = 0;
    // Ends the recording: the file's path, or none (no file recording ran).
    // A running stream ends (onEnd) first.
    virtual QCoro::Task<std::optional<std::string>> stop() = 0;
    // Updates in dBFS every `interval` while a recording runs.
    virtual std::unique_ptr<AmplitudeSubscription> onAmplitudeChanged(
        base::Microseconds interval, std::function<void(double dbfs)> onAmplitude,
        std::function<void(const std::string& message)> onError) = 0;
    virtual void dispose() = 0;
};

}  // namespace orvane::audio
