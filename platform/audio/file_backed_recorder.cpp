// Prepared PCM played at real-time pace as a microphone.
#include "platform/audio/file_backed_recorder.h"

#include "base/qt/sleep.h"
#include "platform/audio/pcm_audio.h"

#include <QFile>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace orvane::audio {
namespace {

// Plays the script's PCM on a repeating timer and treats the bytes handed out as the recording.
// Both starts go through beginRecording(), which resets the counters and arms the timer; a tick
// runs deliverNextChunk(), which appends to delivered_ and, for a stream, calls the chunk handler.
// stop() then writes delivered_ as a WAV or ends the stream, while Amplitude subscriptions measure
// the same buffer. mode_ selects between these paths.
constexpr int kBytesPerSecond = 32000;

// Clears the lowest bit so that the length is a whole number of 16-bit samples: 100 ms gives 3200
// bytes, while 100 us gives 3 and is cut to 2.
std::size_t bytesFor(base::Microseconds duration) {
    return static_cast<std::size_t>(duration.count() * kBytesPerSecond / 1'000'000) & ~std::size_t(1);
}

// Low byte first, in two's complement: -32767 is 0x8001 and goes out as 01 80. Only the low 16
// bits survive, so callers keep values in the 16-bit range.
void appendSample(QByteArray& out, int value) {
    out.append(static_cast<char>(value & 0xff));
    out.append(static_cast<char>((value >> 8) & 0xff));
}

}  // namespace

PcmSource PcmSource::silence(base::Microseconds duration) { return {QByteArray(qsizetype(bytesFor(duration)), '\0')}; }

PcmSource PcmSource::fullScale(base::Microseconds duration) {
    PcmSource source;
    const std::size_t samples = bytesFor(duration) / 2;
    // The sign flips every 8 samples, so one period is 16 samples, which is 1 kHz at 16 kHz.
    for (std::size_t i = 0; i < samples; ++i) appendSample(source.samples, (i / 8) % 2 == 0 ? 32767 : -32767);
    return source;
}

PcmSource PcmSource::sine(double hertz, double amplitude, base::Microseconds duration) {
    PcmSource source;
    const std::size_t samples = bytesFor(duration) / 2;
    for (std::size_t i = 0; i < samples; ++i) {
        // The amplitude is a fraction of full scale; beyond +-1 the result would no longer fit the
        // 16 bits that appendSample() keeps.
        const double value = amplitude * 32767.0 * std::sin(2 * std::numbers::pi * hertz * double(i) / 16000.0);
        appendSample(source.samples, static_cast<int>(std::lround(value)));
    }
    return source;
}

std::optional<PcmSource> PcmSource::fromFile(const std::filesystem::path& path) {
    QFile file(QString::fromStdString(path.string()));
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    const QByteArray bytes = file.readAll();
    if (path.extension() == ".wav") {
        const auto wav = readWav(bytes);
        if (!wav) return std::nullopt;
        return PcmSource{wav->samples};
    }
    return PcmSource{bytes};
}

// Reports the level of what was delivered during each interval, only while
// a recording runs.
class FileBackedRecorder::Amplitude final : public AmplitudeSubscription {
public:
    Amplitude(FileBackedRecorder& owner, base::Microseconds interval, std::function<void(double)> onAmplitude)
        : owner_(owner), alive_(owner.lifetime_.watch()), onAmplitude_(std::move(onAmplitude)) {
        owner_.amplitudes_.push_back(this);
        timer_ = owner_.scheduler_.scheduleRepeating(interval, [this] { tick(); });
    }
    // A subscription may outlive its recorder; the list is touched only while the recorder still
    // exists.
    ~Amplitude() override {
        if (alive_) std::erase(owner_.amplitudes_, this);
    }

private:
    void tick() {
        if (!alive_ || owner_.mode_ == Mode::idle) {
            seen_ = owner_.delivered_.size();
            return;
        }
        const QByteArray& all = owner_.delivered_;
        // beginRecording() empties delivered_, so an offset kept from a longer recording can lie
        // past the end. With seen_ at 6400 and 3200 new bytes, measuring restarts at 0.
        if (seen_ > all.size()) seen_ = 0;
        const auto level = pcm16Dbfs(all.constData() + seen_, std::size_t(all.size() - seen_));
        seen_ = all.size();
        // No level means that no whole sample came since the last tick, for example after the
        // source ran out; that is reported as -160.
        onAmplitude_(level.value_or(-160.0));
    }

    FileBackedRecorder& owner_;
    base::LifetimeWatch alive_;
    std::function<void(double)> onAmplitude_;
    qsizetype seen_ = 0;
    // Declared last, so it is destroyed before the callback and the other members that tick()
    // uses.
    base::TimerHandle timer_;
};

FileBackedRecorder::FileBackedRecorder(base::Scheduler& scheduler) : scheduler_(scheduler) {}

FileBackedRecorder::FileBackedRecorder(base::Scheduler& scheduler, Script initial)
    : script(std::move(initial)), scheduler_(scheduler) {}

FileBackedRecorder::~FileBackedRecorder() { pace_.cancel(); }

int FileBackedRecorder::count(Event::Kind kind) const {
    return static_cast<int>(std::count_if(events_.begin(), events_.end(), [&](const Event& e) { return e.kind == kind; }));
}

QCoro::Task<std::vector<AudioInputDevice>> FileBackedRecorder::listInputDevices() {
    // Logged before the scripted failure, so count() includes calls that throw.
    events_.push_back({Event::Kind::listDevices, std::nullopt, {}});
    if (script.deviceListError) throw AudioRecorderError(*script.deviceListError);
    // A copy: QCoro moves from whatever co_return names.
    std::vector<AudioInputDevice> devices = script.devices;
    co_return devices;
}

QCoro::Task<bool> FileBackedRecorder::isEncoderSupported(AudioEncoder encoder) {
    co_return encoder != AudioEncoder::aacLc && (encoder != AudioEncoder::wav || script.wavSupported);
}

QCoro::Task<> FileBackedRecorder::beginRecording(Mode mode, const RecordConfig& config) {
    // This is a full stop(): it logs its own event, after that of the new start, and ends a
    // running stream or writes the running file.
    if (mode_ != Mode::idle) co_await stop();
    // Taken before the delay because the recorder can be destroyed while this coroutine sleeps;
    // the check after it must come before members are read again.
    const base::LifetimeWatch alive = lifetime_.watch();
    if (script.startDelay.count() > 0) co_await base::sleepFor(scheduler_, script.startDelay);
    if (!alive) throw AudioRecorderError("录音器已释放");
    if (script.startError) throw AudioRecorderError(*script.startError);
    if (script.failWithoutDevices && script.devices.empty()) throw AudioRecorderError(kNoInputDeviceMessage);
    (void)config;
    mode_ = mode;
    position_ = 0;
    chunksSent_ = 0;
    // Cleared here and not in stop(), so the last recording stays readable through delivered()
    // until the next one begins.
    delivered_.clear();
    // A chunk size of 0 counts as 1, otherwise the timer interval would be zero. 3200 bytes give
    // 100000 us.
    const std::size_t chunk = std::max<std::size_t>(script.chunkBytes, 1);
    pace_ = scheduler_.scheduleRepeating(base::Microseconds(std::int64_t(chunk) * 1'000'000 / kBytesPerSecond),
                                         [this] { deliverNextChunk(); });
}

QCoro::Task<> FileBackedRecorder::start(RecordConfig config, std::string path) {
    events_.push_back({Event::Kind::start, config, path});
    co_await beginRecording(Mode::file, config);
    // Opened only to learn now whether the path can be written; the samples are gathered in memory
    // and finishFile() opens the file again.
    QFile file(QString::fromStdString(path));
    // The caller created the file; a recorder never creates the path itself.
    if (!file.open(QIODevice::WriteOnly | QIODevice::ExistingOnly)) {
        // beginRecording() has already armed the timer and set the mode, so a failed start must
        // undo both or the recorder would appear to be running.
        pace_.cancel();
        mode_ = Mode::idle;
        throw AudioRecorderError("无法写入录音文件");
    }
    path_ = std::move(path);
}

QCoro::Task<> FileBackedRecorder::startStream(RecordConfig config, PcmStreamHandlers handlers) {
    events_.push_back({Event::Kind::startStream, config, {}});
    co_await beginRecording(Mode::stream, config);
    handlers_ = std::move(handlers);
}

void FileBackedRecorder::deliverNextChunk() {
    if (mode_ == Mode::idle) return;
    // With a limit of 2, two chunks arrive and the third tick brings the error; with 0 the first
    // tick does.
    if (mode_ == Mode::stream && script.errorAfterChunks && chunksSent_ >= *script.errorAfterChunks) {
        pace_.cancel();
        // Emptying handlers_ before the call keeps the stream to one final callback: mode_ is
        // still stream, but a later stop() finds no onEnd to call.
        auto handlers = std::move(handlers_);
        handlers_ = {};
        if (handlers.onError) handlers.onError(script.streamErrorMessage);
        return;
    }
    const QByteArray& all = script.source.samples;
    // The timer keeps running on an exhausted source, and the recording lasts until stop().
    if (position_ >= std::size_t(all.size())) return;
    // The last chunk may be short: 7000 bytes in chunks of 3200 arrive as 3200, 3200 and 600.
    const std::size_t size = std::min(std::max<std::size_t>(script.chunkBytes, 1), std::size_t(all.size()) - position_);
    const QByteArray chunk = all.mid(qsizetype(position_), qsizetype(size));
    position_ += size;
    ++chunksSent_;
    delivered_.append(chunk);
    // The handler may stop this recorder from inside.
    if (mode_ == Mode::stream && handlers_.onChunk) handlers_.onChunk(chunk);
}

void FileBackedRecorder::finishFile() {
    QFile file(QString::fromStdString(path_));
    if (!file.open(QIODevice::WriteOnly | QIODevice::ExistingOnly | QIODevice::Truncate)) return;
    file.write(wavHeader(std::size_t(delivered_.size()), 16000, 1));
    file.write(delivered_);
}

void FileBackedRecorder::endStream() {
    auto handlers = std::move(handlers_);
    handlers_ = {};
    if (handlers.onEnd) handlers.onEnd();
}

QCoro::Task<std::optional<std::string>> FileBackedRecorder::stop() {
    events_.push_back({Event::Kind::stop, std::nullopt, {}});
    pace_.cancel();
    const Mode was = mode_;
    // Set before endStream() so that an onEnd handler sees the recorder as idle.
    mode_ = Mode::idle;
    if (was == Mode::stream) endStream();
    if (was != Mode::file) co_return std::nullopt;
    finishFile();
    // Must follow finishFile(), which still reads path_.
    std::string path = std::exchange(path_, {});
    // The WAV has been written by now; only the answer is withheld.
    if (script.stopAnswersNoPath) co_return std::nullopt;
    co_return path;
}

std::unique_ptr<AmplitudeSubscription> FileBackedRecorder::onAmplitudeChanged(
    base::Microseconds interval, std::function<void(double)> onAmplitude, std::function<void(const std::string&)>) {
    return std::make_unique<Amplitude>(*this, interval, std::move(onAmplitude));
}

// Unlike stop(), this drops the handlers without calling onEnd and does not write a WAV for a
// running file recording.
void FileBackedRecorder::dispose() {
    events_.push_back({Event::Kind::dispose, std::nullopt, {}});
    pace_.cancel();
    mode_ = Mode::idle;
    handlers_ = {};
}

}  // namespace orvane::audio
