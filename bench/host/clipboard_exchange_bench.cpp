// The cloud clipboard's heaviest reply and snapshot: reading a fetch reply of
// 30 images of 262,144 bytes, and rendering the same 30 items as the
// library's snapshot (Base64 of every image, made once per image).
#include "macos/Runner/clipboard/macos_cloud_clipboard_coordinator.h"

#include <QByteArray>

#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

namespace {

using namespace orvane;
using Coordinator = host::MacosCloudClipboardCoordinator;

constexpr std::int64_t kNowMs = 1'800'000'000'000;

QByteArray fullImageReply() {
    nlohmann::ordered_json items = nlohmann::ordered_json::array();
    for (int id = 1; id <= 30; ++id) {
        const QByteArray image(262'144, static_cast<char>(id));
        items.push_back({{"id", id}, {"created_at_ms", kNowMs - id * 1000}, {"item_type", "image"},
                         {"image_base64", image.toBase64().toStdString()}, {"mime_type", "image/png"},
                         {"content_size", 262'144}, {"platform", "android"}});
    }
    return QByteArray::fromStdString(nlohmann::ordered_json{{"items", items}}.dump());
}

void BM_ParseThirtyImageReply(benchmark::State& state) {
    const QByteArray reply = fullImageReply();
    const auto now = base::Instant::fromMillisecondsSinceEpoch(kNowMs);
    for (auto _ : state) {
        auto items = Coordinator::parseItems(reply, now);
        benchmark::DoNotOptimize(items);
    }
    state.counters["reply_bytes"] = static_cast<double>(reply.size());
}
BENCHMARK(BM_ParseThirtyImageReply)->Unit(benchmark::kMillisecond);

// Argument 0: images never rendered before (each snapshot encodes them);
// 1: the same images again (their Base64 is kept with their bytes).
void BM_SnapshotOfThirtyImages(benchmark::State& state) {
    const bool rendered = state.range(0) == 1;
    auto items = Coordinator::parseItems(fullImageReply(), base::Instant::fromMillisecondsSinceEpoch(kNowMs));
    std::size_t base64Bytes = 0;
    for (auto _ : state) {
        if (!rendered) {
            state.PauseTiming();
            for (auto& item : items) item.imageData = host::SharedImageBytes(item.imageData->toVector());
            state.ResumeTiming();
        }
        channels::ValueList list;
        list.reserve(items.size());
        for (const auto& item : items) list.emplace_back(Coordinator::itemMap(item));
        base64Bytes = 0;
        for (const auto& entry : list) base64Bytes += entry.asMap()->get("image_base64").asString()->size();
        benchmark::DoNotOptimize(list);
    }
    state.counters["items"] = static_cast<double>(items.size());
    state.counters["base64_bytes"] = static_cast<double>(base64Bytes);
}
BENCHMARK(BM_SnapshotOfThirtyImages)->ArgName("rendered_before")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
