// The probe's switch test, record and queued owner-only write.
#include "macos/DizadUzazar/controller/smart_editing_probe.h"

#include <charconv>
#include <cmath>
#include <utility>

#include <nlohmann/json.hpp>

#include "macos/DizadUzazar/diagnostics/owner_only_trace_file.h"

namespace orvane::ime {
namespace {

// More than any expiry needs; a larger switch file is not one of ours.
constexpr std::size_t kSwitchFileLimit = 256;

double secondsSinceEpoch(base::Instant when) {
    return static_cast<double>(when.microsecondsSinceEpoch()) / 1'000'000.0;
}

bool isTrimmedSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

}  // namespace

SmartEditingProbe::Paths SmartEditingProbe::Paths::standard() {
    return {.until = "/tmp/orvane-smart-editing-probe-until", .trace = "/tmp/orvane-smart-editing-probe.jsonl"};
}

SmartEditingProbe::SmartEditingProbe(const base::Clock& clock, engine::JobQueue& queue, Paths paths)
    : clock_(clock), queue_(queue), paths_(std::move(paths)) {}

std::optional<double> SmartEditingProbe::parseExpiry(std::string_view text) {
    while (!text.empty() && isTrimmedSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isTrimmedSpace(text.back())) text.remove_suffix(1);
    double expiry = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), expiry);
    // "nan" would pass every later comparison by failing it: only finite numbers count.
    if (text.empty() || error != std::errc{} || end != text.data() + text.size() || !std::isfinite(expiry)) {
        return std::nullopt;
    }
    return expiry;
}

std::string SmartEditingProbe::recordLine(std::string_view stage, base::Instant when, const Fields& fields) {
    nlohmann::json record = nlohmann::json::object();  // keys sorted
    for (const auto& [name, value] : fields) record[name] = value == imk::kNotFound ? -1 : value;
    record["stage"] = std::string(stage);
    // Whole seconds: "2025-01-31T08:15:02Z".
    record["time"] = base::Instant::fromSecondsSinceEpoch(when.secondsSinceEpoch()).toIso8601().substr(0, 19) + "Z";
    return record.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::optional<double> SmartEditingProbe::switchExpiry() const {
    const auto text = readOwnRegularFile(paths_.until, kSwitchFileLimit);
    if (!text) return std::nullopt;
    return parseExpiry(*text);
}

// The positive condition, so that nothing unordered passes.
bool SmartEditingProbe::isOpen(double expiry) const {
    if (!(secondsSinceEpoch(clock_.now()) < expiry)) return false;
    return expiry <= secondsSinceEpoch(clock_.now()) + kLongestWindowSeconds;
}

void SmartEditingProbe::record(std::string_view stage, imk::TextInputClient* client, const FieldsBuilder& fields) {
    const std::optional<double> expiry = switchExpiry();
    if (!expiry || !isOpen(*expiry)) return;
    if (client == nullptr || client->bundleIdentifier() != kTracedBundleIdentifier) return;
    const Fields values = fields ? fields() : Fields{};
    std::string line = recordLine(stage, clock_.now(), values);
    line.push_back('\n');
    // The write holds no reference to the probe: the queue may finish after it.
    queue_.post([&clock = clock_, paths = paths_, line = std::move(line), expiry = *expiry] {
        // The switch may have gone or expired since the record was made.
        if (!isOwnRegularFile(paths.until) || !(secondsSinceEpoch(clock.now()) < expiry)) return;
        (void)appendToOwnerOnlyFile(paths.trace, line);
    });
}

}  // namespace orvane::ime
