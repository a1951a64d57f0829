// Throughput of the standard codecs on a typical channel message, and of a
// whole method call through the in-process messenger link.
#include "platform/channels/messenger_link.h"
#include "platform/channels/method_channel.h"
#include "platform/channels/standard_message_codec.h"
#include "platform/channels/standard_method_codec.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <string>

namespace {

using namespace orvane::channels;

// Shaped like a cloud-clipboard snapshot: a state map and twenty items of
// mixed text, numbers, flags and a small thumbnail. About 5 KB encoded.
Value typicalMessage() {
    ValueList items;
    // Items 0, 4, 8, 12 and 16 are images with a 64-byte thumbnail and the other fifteen carry a
    // null there, so each encoding meets byte buffers and nulls as well as text, integers, doubles
    // and flags.
    for (std::int32_t i = 0; i < 20; ++i) {
        items.push_back(ValueMap{
            {"id", std::int64_t{1'700'000'000'000} + i},
            {"type", i % 4 == 0 ? "image" : "text"},
            {"text", "今天下午三点在会议室讨论语音输入的识别效果 item " + std::to_string(i)},
            {"createdAt", std::int64_t{1'765'000'000} + i * 60},
            {"pinned", i % 5 == 0},
            {"score", 0.5 + i / 40.0},
            {"thumbnail", i % 4 == 0 ? Value(ByteBuffer(64, static_cast<std::uint8_t>(i))) : Value()},
        });
    }
    return ValueMap{
        {"state", ValueMap{{"enabled", true}, {"syncing", false}, {"message", "已同步"}, {"lastSync", std::int64_t{1'765'000'123}}}},
        {"items", std::move(items)},
        {"tags", ValueList{"work", "personal", std::int32_t{3}}},
    };
}

// Call this after the loop, when the iteration count is final. The message counts once per
// iteration, so a benchmark that both encodes and decodes it reports half the bytes it really
// handles.
void reportThroughput(benchmark::State& state, std::size_t messageBytes) {
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * messageBytes));
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
    state.counters["message_bytes"] = static_cast<double>(messageBytes);
}

void BM_EncodeTypicalMessage(benchmark::State& state) {
    const Value message = typicalMessage();
    std::size_t size = 0;
    for (auto _ : state) {
        ByteBuffer bytes = StandardMessageCodec::encode(message);
        size = bytes.size();
        // Marking the buffer's pointer as used keeps the compiler from dropping the encoding,
        // whose result is otherwise needed only for its size.
        benchmark::DoNotOptimize(bytes.data());
    }
    reportThroughput(state, size);
}
BENCHMARK(BM_EncodeTypicalMessage);

void BM_DecodeTypicalMessage(benchmark::State& state) {
    // Encoded once before the loop, so only decoding is timed.
    const ByteBuffer bytes = StandardMessageCodec::encode(typicalMessage());
    for (auto _ : state) {
        auto decoded = StandardMessageCodec::decode(bytes);
        // A decoder that gave up early would look very fast, so a failure is reported as an error
        // and not as a timing.
        if (!decoded.ok()) state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(decoded);
    }
    reportThroughput(state, bytes.size());
}
BENCHMARK(BM_DecodeTypicalMessage);

void BM_EncodeDecodeTypicalMessage(benchmark::State& state) {
    const Value message = typicalMessage();
    std::size_t size = 0;
    for (auto _ : state) {
        const ByteBuffer bytes = StandardMessageCodec::encode(message);
        auto decoded = StandardMessageCodec::decode(bytes);
        if (!decoded.ok()) state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(decoded);
        size = bytes.size();
    }
    reportThroughput(state, size);
}
BENCHMARK(BM_EncodeDecodeTypicalMessage);

// A map of `count` string keys to small integers: the duplicate-key check
// must stay linear in the keys, not in their pairs.
void BM_DecodeLargeMap(benchmark::State& state) {
    ValueMap map;
    const auto count = static_cast<std::int32_t>(state.range(0));
    // The index at the end of each key keeps the keys distinct, so the decoder's duplicate check
    // has to go through all of them without finding a match.
    for (std::int32_t i = 0; i < count; ++i) map.appendNew("key " + std::to_string(i), i);
    const ByteBuffer bytes = StandardMessageCodec::encode(map);
    for (auto _ : state) {
        auto decoded = StandardMessageCodec::decode(bytes);
        if (!decoded.ok()) state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(decoded);
    }
    reportThroughput(state, bytes.size());
    state.counters["keys"] = static_cast<double>(count);
}
// The second size has 50 times the keys of the first: linear work takes about 50 times as long,
// work on pairs about 2500 times.
BENCHMARK(BM_DecodeLargeMap)->Arg(1'000)->Arg(50'000)->Unit(benchmark::kMillisecond);

// Call and answer through the link: two codec round trips and two event-loop
// hops per iteration.
void BM_MethodCallThroughLink(benchmark::State& state) {
    // Declared before the two channels built on its ends, so it is destroyed after them.
    MessengerLink link;
    MethodChannel host(link.host(), "bench");
    MethodChannel app(link.application(), "bench");
    // Echoes the arguments, so the answer carries the whole message back and costs about as much
    // to encode and decode as the call did.
    host.setMethodCallHandler([](MethodCall call, MethodResponder responder) { responder.success(std::move(call.arguments)); });
    const Value message = typicalMessage();
    const std::size_t size = StandardMethodCodec::encodeMethodCall({"configure", message}).size();
    for (auto _ : state) {
        // The callback writes to this local by reference. That is valid because the iteration does
        // not end until the callback has set it, and the callback runs only as posted events are
        // delivered below.
        bool answered = false;
        app.invokeMethod("configure", message, [&answered](MethodResponse response) {
            answered = response.isSuccess();
        });
        while (!answered) QCoreApplication::sendPostedEvents();
    }
    reportThroughput(state, size);
}
BENCHMARK(BM_MethodCallThroughLink);

}  // namespace

// The application object has to exist before the link benchmark can have posted events delivered,
// which is why the program has its own main. Initialize takes the benchmark's flags out of argv.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
