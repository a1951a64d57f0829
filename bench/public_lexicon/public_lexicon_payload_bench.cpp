// validatePayload (every check, the canonical SHA-256 included) on the
// largest payload a download lets through: 500 terms, about 2 MiB, most of it
// in an extra key per term that the digest covers.
#include <benchmark/benchmark.h>

#include "app/services/lexicon/public_lexicon_service.h"
#include "base/canonical_json.h"
#include "base/sha256.h"

namespace {

using orvane::base::Json;

Json largePayload() {
    Json terms = Json::array();
    for (int i = 0; i < 500; ++i) {
        // About 4,100 bytes per term: Chinese text with quotes and tabs to escape.
        std::string note;
        for (int j = 0; j < 400; ++j) note += "说明\"\t";
        terms.push_back(Json{{"term", "公开词库" + std::to_string(i)},
                             {"reading", "gong'kai'ci'ku"},
                             {"weight", 1 + i % 1000},
                             {"note", note}});
    }
    return Json{{"schema_version", 1},
                {"version", "bench"},
                {"active_count", 500},
                {"terms", terms},
                {"sha256", orvane::base::sha256Hex(orvane::base::canonicalJsonText(terms))}};
}

void BM_ValidateLargePayload(benchmark::State& state) {
    const Json payload = largePayload();
    state.counters["payload_bytes"] = static_cast<double>(payload.dump().size());
    for (auto _ : state) {
        benchmark::DoNotOptimize(orvane::app::PublicLexiconService::validatePayload(payload));
    }
}
BENCHMARK(BM_ValidateLargePayload)->Unit(benchmark::kMillisecond);

}  // namespace
