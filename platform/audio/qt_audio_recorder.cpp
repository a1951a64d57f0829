// Capture through QAudioSource.
#include "platform/audio/qt_audio_recorder.h"

#include "platform/audio/pcm_audio.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSource>
#include <QMediaDevices>

#include <cmath>

namespace orvane::audio {

// Captures 16-bit samples from an input device, sends them to a WAV file or to stream handlers,
// and measures their level on the side. Both start and startStream go through open, which creates
// the source and connects its signals; readAvailable then moves each chunk on and adds it to a
// square sum and a sample count. The amplitude timer takes and clears those two totals at each
// tick. stop drains the remaining data and completes the WAV header before close releases the
// source and file.
class QtAudioRecorder::Amplitude final : public AmplitudeSubscription {
public:
    Amplitude(QtAudioRecorder& owner, base::Microseconds interval, std::function<void(double)> onAmplitude)
        : owner_(owner), onAmplitude_(std::move(onAmplitude)) {
        timer_ = owner_.scheduler_.scheduleRepeating(interval, [this] { tick(); });
    }

private:
    void tick() {
        // Both totals are taken before the early return, so a tick covers just the samples since
        // the previous one.
        const qint64 count = std::exchange(owner_.sampleCount_, 0);
        const double sum = std::exchange(owner_.squareSum_, 0.0);
        // Only while recording: an idle controller must not wake up.
        if (!owner_.source_ || count == 0) return;
        // Samples all at 16384 give 0.5, about -6 dBFS. Without the floor, silence would reach
        // log10(0), minus infinity.
        const double rms = std::max(std::sqrt(sum / double(count)) / 32768.0, 1e-9);
        onAmplitude_(20.0 * std::log10(rms));
    }

    // Must outlive the subscription, since tick reads its fields.
    QtAudioRecorder& owner_;
    std::function<void(double)> onAmplitude_;
    // Declared last, so it is destroyed before the callback that tick uses.
    base::TimerHandle timer_;
};

QtAudioRecorder::QtAudioRecorder(base::Scheduler& scheduler) : scheduler_(scheduler) {}

QtAudioRecorder::~QtAudioRecorder() { close(); }

QCoro::Task<std::vector<AudioInputDevice>> QtAudioRecorder::listInputDevices() {
    std::vector<AudioInputDevice> devices;
    for (const QAudioDevice& device : QMediaDevices::audioInputs())
        devices.push_back({QString::fromUtf8(device.id()).toStdString(), device.description().toStdString()});
    co_return devices;
}

QCoro::Task<bool> QtAudioRecorder::isEncoderSupported(AudioEncoder encoder) { co_return encoder != AudioEncoder::aacLc; }

void QtAudioRecorder::open(const RecordConfig& config) {
    close();
    config_ = config;
    const QList<QAudioDevice> inputs = QMediaDevices::audioInputs();
    if (inputs.isEmpty()) throw AudioRecorderError(kNoInputDeviceMessage);
    QAudioDevice chosen = QMediaDevices::defaultAudioInput();
    if (config.device) {
        // Ids are compared in the form listInputDevices returns; an id that matches nothing leaves
        // the default device chosen.
        for (const QAudioDevice& device : inputs)
            if (QString::fromUtf8(device.id()).toStdString() == config.device->id) chosen = device;
    }
    if (chosen.isNull()) chosen = inputs.front();
    QAudioFormat format;
    format.setSampleRate(config.sampleRate);
    format.setChannelCount(config.numChannels);
    format.setSampleFormat(QAudioFormat::Int16);
    // Destroying this object drops the connections made with it as context, so no signal reaches
    // the lambdas after close().
    connections_ = std::make_unique<QObject>();
    source_ = std::make_unique<QAudioSource>(chosen, format);
    QObject::connect(source_.get(), &QAudioSource::stateChanged, connections_.get(), [this] { onStateChanged(); });
    input_ = source_->start();
    if (input_ == nullptr || source_->error() != QAudio::NoError) {
        close();
        throw AudioRecorderError(kNoInputDeviceMessage);
    }
    QObject::connect(input_, &QIODevice::readyRead, connections_.get(), [this] { readAvailable(); });
}

QCoro::Task<> QtAudioRecorder::start(RecordConfig config, std::string path) {
    // Kept local until open() has returned, because open() calls close(), which resets file_. A
    // path that cannot be written throws before the device is touched.
    auto file = std::make_unique<QFile>(QString::fromStdString(path));
    // The caller created the file; never create or follow another path here.
    if (!file->open(QIODevice::WriteOnly | QIODevice::ExistingOnly)) throw AudioRecorderError("无法写入录音文件");
    open(config);
    // Holds the header's place with a data size of 0; stop() overwrites it with one of the same
    // length.
    file->write(wavHeader(0, config.sampleRate, config.numChannels));
    file_ = std::move(file);
    fileDataBytes_ = 0;
    co_return;
}

QCoro::Task<> QtAudioRecorder::startStream(RecordConfig config, PcmStreamHandlers handlers) {
    open(config);
    handlers_ = std::move(handlers);
    co_return;
}

void QtAudioRecorder::readAvailable() {
    if (input_ == nullptr) return;
    const QByteArray chunk = input_->readAll();
    if (chunk.isEmpty()) return;
    const qint64 samples = chunk.size() / 2;
    for (qint64 i = 0; i < samples; ++i) {
        // The unsigned casts stop a low byte from sign-extending over the high one: FF 00 gives
        // 255, and 00 80 gives -32768.
        const auto value = static_cast<std::int16_t>(std::uint8_t(chunk[2 * i]) | (std::uint8_t(chunk[2 * i + 1]) << 8));
        squareSum_ += double(value) * double(value);
    }
    sampleCount_ += samples;
    if (file_) {
        file_->write(chunk);
        fileDataBytes_ += chunk.size();
    }
    if (handlers_.onChunk) handlers_.onChunk(chunk);
}

void QtAudioRecorder::onStateChanged() {
    if (!source_ || source_->error() == QAudio::NoError) return;
    const std::string message = "录音设备错误 (" + std::to_string(int(source_->error())) + ")";
    // Taking the handlers out first means an error is reported once, and a later stop() does not
    // also call onEnd.
    auto handlers = std::exchange(handlers_, {});
    if (handlers.onError) handlers.onError(message);
}

QCoro::Task<std::optional<std::string>> QtAudioRecorder::stop() {
    // Fetches what the source still buffers, so that it is counted in the header sizes below.
    readAvailable();
    std::optional<std::string> path;
    if (file_) {
        // The sizes in the header are known only now.
        file_->seek(0);
        file_->write(wavHeader(std::size_t(fileDataBytes_), config_.sampleRate, config_.numChannels));
        path = file_->fileName().toStdString();
    }
    // onEnd runs after close(), so a recording started from inside it is not torn down here.
    auto handlers = std::exchange(handlers_, {});
    close();
    if (handlers.onEnd) handlers.onEnd();
    co_return path;
}

void QtAudioRecorder::close() {
    // Goes first, so that stopping the source cannot call back into onStateChanged.
    connections_.reset();
    if (source_) source_->stop();
    source_.reset();
    input_ = nullptr;
    file_.reset();
    squareSum_ = 0;
    sampleCount_ = 0;
}

std::unique_ptr<AmplitudeSubscription> QtAudioRecorder::onAmplitudeChanged(
    base::Microseconds interval, std::function<void(double)> onAmplitude, std::function<void(const std::string&)>) {
    return std::make_unique<Amplitude>(*this, interval, std::move(onAmplitude));
}

void QtAudioRecorder::dispose() {
    // Dropped without a call: unlike stop(), this ends a stream with no onEnd.
    handlers_ = {};
    close();
}

}  // namespace orvane::audio
