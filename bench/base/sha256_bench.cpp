// SHA-256 throughput on a 64 MiB file, read from disk as the engine and the
// crash reporter do.
#include "base/sha256.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Writes whole 1 MiB blocks, so a size that is no multiple of that is rounded up. The stream
// closes on return, before the caller reads the file.
std::filesystem::path makeFile(std::size_t bytes) {
    const auto path = std::filesystem::temp_directory_path() / "orvane-sha256-bench.bin";
    std::ofstream out(path, std::ios::binary);
    std::string block(1 << 20, '\0');
    // Spreads the index over the bytes by multiplying and keeping bits 24 to 31: index 1 gives
    // 158.
    for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>(i * 2654435761u >> 24);
    for (std::size_t written = 0; written < bytes; written += block.size()) out.write(block.data(), block.size());
    return path;
}

void BM_Sha256File64MiB(benchmark::State& state) {
    constexpr std::size_t kBytes = 64u << 20;
    const auto path = makeFile(kBytes);
    for (auto _ : state) benchmark::DoNotOptimize(orvane::base::sha256HexOfFile(path));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBytes));
    std::filesystem::remove(path);
}
BENCHMARK(BM_Sha256File64MiB)->Unit(benchmark::kMillisecond);

void BM_Sha256Buffer(benchmark::State& state) {
    const std::string buffer(static_cast<std::size_t>(state.range(0)), 'a');
    for (auto _ : state) benchmark::DoNotOptimize(orvane::base::sha256Hex(buffer));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * buffer.size()));
}
// The 64-byte input shows the cost of a short call: padding alone makes SHA-256 process a second
// block. The 65536-byte input shows the steady rate.
BENCHMARK(BM_Sha256Buffer)->Arg(64)->Arg(1 << 16);

}  // namespace
