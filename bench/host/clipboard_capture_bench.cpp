// From a pasteboard holding a copied picture to the signed upload: capture,
// compression (ladder step and encodings reported) and signature; and the
// duplicate test of a capture against a full list of listed images.
#include "base/manual_main_thread_poster.h"
#include "macos/Runner/clipboard/compressed_image_upload.h"
#include "macos/Runner/clipboard/macos_cloud_clipboard_capture.h"
#include "macos/Runner/clipboard/macos_cloud_clipboard_item_list.h"
#include "platform/pasteboard/fake_pasteboard_capture_reader.h"
#include "tests/macos/Runner/clipboard/clipboard_images.h"

#include <QGuiApplication>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <atomic>

namespace {

using namespace orvane;
using host::testing::Bytes;

// Runs the preparation at once on the calling thread: the figure is the work,
// not the hop.
class InlineWorker final : public host::ImagePreparationWorker {
public:
    // The task has ended when this returns, so its work falls inside the timed part of
    // signedUpload and before the pump() there.
    void run(Task task) override { task(); }
};

// Qt's encoder, counting encodings and remembering the last step tried.
class CountingEncoder final : public host::JpegEncoder {
public:
    std::optional<Bytes> encode(const QImage& image, double quality) const override {
        ++encodings;
        // Each call overwrites this, so after a ladder the values describe its last attempt; 4000
        // by 3000 gives 4000.
        lastSide = std::max(image.width(), image.height());
        lastQuality = quality;
        return host::QtJpegEncoder().encode(image, quality);
    }
    mutable std::atomic<int> encodings = 0;
    mutable std::atomic<int> lastSide = 0;
    mutable std::atomic<double> lastQuality = 0;
};

// A photograph with sensor noise and fine texture, so that its JPEG is as
// large as a camera's (about 4-6 MB at 12 megapixels).
QImage cameraPhotograph(int width, int height) {
    QImage image = host::testing::photograph(width, height, 42);
    const QImage grain = host::testing::noise(width, height, 43);
    for (int y = 0; y < height; ++y) {
        // Reading the lines as QRgb needs 32 bits per pixel in both images, and the grain must be
        // at least as large as the photograph.
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        const auto* noise = reinterpret_cast<const QRgb*>(grain.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            // random % 29 is 0 to 28, so the shift is -14 to 14. The clamp keeps a channel in
            // range: 250 with a shift of 14 is 264 and becomes 255.
            const auto jitter = [&](int value, int random) { return std::clamp(value + (random % 29) - 14, 0, 255); };
            line[x] = qRgb(jitter(qRed(line[x]), qRed(noise[x])), jitter(qGreen(line[x]), qGreen(noise[x])),
                           jitter(qBlue(line[x]), qBlue(noise[x])));
        }
    }
    return image;
}

// Encodes for real, then answers with an output over every limit, so the
// whole ladder runs: the cost of the 88 encodings no image here needs.
class OversizeEncoder final : public host::JpegEncoder {
public:
    std::optional<Bytes> encode(const QImage& image, double quality) const override {
        ++encodings;
        std::optional<Bytes> output = host::QtJpegEncoder().encode(image, quality);
        // Grows a smaller output to one byte over the limit and leaves a larger one as it is; a
        // failed encoding is passed on as a failure.
        if (output) output->resize(std::max<std::size_t>(output->size(), host::kFallbackBytes + 1));
        return output;
    }
    mutable std::atomic<int> encodings = 0;
};

// A desktop screenshot: window chrome, lines of text, coloured panels and a
// photograph in a window, as a 12-megapixel display shows them.
QImage screenshot(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(246, 246, 246));
    QPainter painter(&image);
    painter.fillRect(0, 0, width, 90, QColor(222, 226, 232));
    painter.fillRect(0, 90, width / 5, height - 90, QColor(236, 238, 242));
    QFont font = painter.font();
    font.setPixelSize(26);
    painter.setFont(font);
    painter.setPen(QColor(40, 40, 48));
    // At a height of 3000 this is 2860 / 40 = 71 lines, the last with its baseline at 2940, still
    // inside the picture.
    for (int line = 0; line < (height - 140) / 40; ++line) {
        const QString text = QStringLiteral("第%1行 The quick brown fox jumps over the lazy dog 语音输入 %2")
                                 .arg(line)
                                 .arg(line * 7919 % 100000);
        painter.drawText(width / 5 + 60, 140 + line * 40, text);
    }
    // At a width of 4000 the boxes run from x = 840 to 2480, over the text drawn before them; the
    // hues go from 0 to 250.
    for (int box = 0; box < 6; ++box) {
        painter.fillRect(width / 5 + 40 + box * 280, height - 400, 240, 180, QColor::fromHsv(box * 50, 160, 220));
    }
    painter.drawImage(QRect(width / 2, 200, 1600, 1200), host::testing::photograph(1600, 1200, 8));
    return image;
}

// The capture object and its fakes live across all iterations; only the content of the pasteboard
// is renewed. The encoder's counters describe the last iteration, not a sum.
void signedUpload(benchmark::State& state, const Bytes& data, std::string_view type) {
    pasteboard::FakePasteboardCaptureReader contents;
    base::ManualMainThreadPoster mainThread;
    InlineWorker worker;
    auto encoder = std::make_shared<CountingEncoder>();
    host::MacosCloudClipboardCapture capture({contents.pasteboard(), contents, mainThread, worker, encoder});
    std::int64_t observed = -1;
    std::size_t outputBytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Outside the timing, the same data is copied anew, so that each capture meets a
        // pasteboard just written to.
        contents.simulateExternalCopy({.types = {{std::string(type), data}}});
        encoder->encodings = 0;
        state.ResumeTiming();
        std::string signature;
        capture.captureChangedPasteboard(observed, [&](std::optional<host::MacosCloudClipboardUpload> upload) {
            // Without an upload outputBytes keeps its value: a counter of 0 means that no
            // iteration produced any output.
            if (!upload) return;
            outputBytes = upload->asImage()->data.size();
            signature = upload->signature();
        });
        // Has to run in the same iteration: the callback writes to `signature`, which ends with
        // the loop body.
        mainThread.pump();
        benchmark::DoNotOptimize(signature);
    }
    state.counters["encodings"] = encoder->encodings.load();
    state.counters["side"] = encoder->lastSide.load();
    state.counters["quality"] = encoder->lastQuality.load();
    state.counters["outputBytes"] = static_cast<double>(outputBytes);
    state.counters["inputBytes"] = static_cast<double>(data.size());
}

// The picture is static and made before the loop: the library may call a benchmark function
// several times while it settles the iteration count, and the picture is then built once and never
// timed.
void cameraJpeg12Mp(benchmark::State& state) {
    static const Bytes jpeg = host::testing::encoded(cameraPhotograph(4000, 3000), "jpeg", 92);
    signedUpload(state, jpeg, "public.jpeg");
}

void screenshotPng12Mp(benchmark::State& state) {
    static const Bytes png = host::testing::encoded(screenshot(4000, 3000), "png");
    signedUpload(state, png, "public.png");
}

// Random pixels compress poorly, as PNG and as JPEG, which makes this a hard picture to bring
// under a size limit.
void noisePng12Mp(benchmark::State& state) {
    static const Bytes png = host::testing::encoded(host::testing::noise(4000, 3000, 7), "png");
    signedUpload(state, png, "public.png");
}

// Calls the compression directly, so no pasteboard work or separate signature call is in this
// figure.
void noisePngWholeLadder(benchmark::State& state) {
    static const Bytes png = host::testing::encoded(host::testing::noise(4000, 3000, 7), "png");
    const OversizeEncoder encoder;
    for (auto _ : state) {
        encoder.encodings = 0;
        benchmark::DoNotOptimize(host::compressedImageUpload(png, "image/png", encoder));
    }
    state.counters["encodings"] = encoder.encodings.load();
}

// 30 listed images of about 256 KiB, none matching the capture: the whole
// list is decoded and signed at the first test; later tests reuse the
// signatures kept with the items.
const std::vector<host::MacosCloudClipboardItem>& thirtyListedImages() {
    static const std::vector<host::MacosCloudClipboardItem> items = [] {
        std::vector<host::MacosCloudClipboardItem> made;
        for (int index = 0; index < 30; ++index) {
            // The last argument of photograph() runs from 100 to 129, one value per item; the
            // times fall from 1000 to 971, newest first.
            made.push_back({.id = index + 1, .kind = host::MacosCloudClipboardItem::Kind::image, .text = {},
                            .imageData = host::testing::encoded(host::testing::photograph(1200, 900, 100 + index), "jpeg", 95),
                            .mimeType = "image/jpeg", .contentSize = 0, .createdAtMs = 1000 - index, .platform = "ios"});
        }
        return made;
    }();
    return items;
}

// Made with 99, outside the 100 to 129 of the list, and at another size, so that no listed image
// should match and end the test early.
const host::MacosCloudClipboardUpload& unlistedCapture() {
    static const auto capture = host::MacosCloudClipboardUpload::image(
        host::testing::encoded(host::testing::photograph(1100, 825, 99), "jpeg", 80), "image/jpeg");
    return capture;
}

void reportListedSize(benchmark::State& state) {
    double bytes = 0;
    for (const auto& item : thirtyListedImages()) bytes += static_cast<double>(item.imageData->size());
    // The 30 in the division below must stay equal to the number of items made in
    // thirtyListedImages().
    state.counters["meanListedKiB"] = bytes / 30 / 1024;
}

void containsKnownUploadFirstTest(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        // A fresh list each round, filled while the clock is stopped, so the timed call is that
        // list's first test.
        host::MacosCloudClipboardItemList list;
        list.replace(thirtyListedImages());
        state.ResumeTiming();
        benchmark::DoNotOptimize(list.containsKnownUpload(unlistedCapture()));
    }
    reportListedSize(state);
}

void containsKnownUploadLaterTests(benchmark::State& state) {
    host::MacosCloudClipboardItemList list;
    list.replace(thirtyListedImages());
    // Untimed: builds the static capture if need be and lets the list sign its images, so that the
    // loop meets neither.
    benchmark::DoNotOptimize(list.containsKnownUpload(unlistedCapture()));
    for (auto _ : state) benchmark::DoNotOptimize(list.containsKnownUpload(unlistedCapture()));
    reportListedSize(state);
}

// These lines run before main, but only register the functions; the pictures are drawn when a
// benchmark first runs, with the QGuiApplication that drawing text needs already there.
BENCHMARK(cameraJpeg12Mp)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(screenshotPng12Mp)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(noisePng12Mp)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(noisePngWholeLadder)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(containsKnownUploadFirstTest)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(containsKnownUploadLaterTests)->Unit(benchmark::kMillisecond)->MinTime(2);

}  // namespace

int main(int argc, char** argv) {
    // Read when the application object is constructed, so it must be set first; offscreen needs no
    // display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
