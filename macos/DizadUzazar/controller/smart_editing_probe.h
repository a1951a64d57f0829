// The time-limited trace of smart editing: switched on from outside by an
// expiry time in a switch file, it appends one JSON line per event of one
// client application to a trace file, never the client's text.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "base/clock.h"
#include "macos/DizadUzazar/engine/worker/job_queue.h"
#include "platform/input_method_kit/text_input_client.h"

namespace orvane::ime {

// The switch holds seconds since 1970 (UTC); the probe records while
// now < expiry <= now + 900. Switch and trace sit in the shared /tmp, so the
// switch counts only as our own regular file (not a link) and the trace is
// written only as our own owner-only file (owner_only_trace_file.h).
//
// Thread use: record on the main thread; the writes run on the probe's queue.
class SmartEditingProbe {
public:
    using Fields = std::map<std::string, std::int64_t>;
    // Computed only for a record that will be written (it may query the client).
    using FieldsBuilder = std::function<Fields()>;

    struct Paths {
        std::filesystem::path until;
        std::filesystem::path trace;

        // "/tmp/orvane-smart-editing-probe-until" and "/tmp/orvane-smart-editing-probe.jsonl".
        static Paths standard();
    };

    static constexpr const char* kQueueName = "com.plaxon.inputmethod.vernio.smart-probe";
    // The one client application traced.
    static constexpr std::string_view kTracedBundleIdentifier = "com.openai.codex";
    // The longest an expiry may lie ahead.
    static constexpr double kLongestWindowSeconds = 900;

    // `queue` must outlive the probe, `clock` every write queued.
    SmartEditingProbe(const base::Clock& clock, engine::JobQueue& queue, Paths paths);

    // One record of `stage` for `client` (absent: nothing is recorded).
    void record(std::string_view stage, imk::TextInputClient* client, const FieldsBuilder& fields = {});

    // The expiry a switch text names: trimmed, a finite decimal number; none otherwise.
    static std::optional<double> parseExpiry(std::string_view text);
    // {"a":1,"stage":"key","time":"2025-01-31T08:15:02Z"}: sorted keys, kNotFound as -1.
    static std::string recordLine(std::string_view stage, base::Instant when, const Fields& fields);

private:
    std::optional<double> switchExpiry() const;
    bool isOpen(double expiry) const;

    const base::Clock& clock_;
    engine::JobQueue& queue_;
    Paths paths_;
};

}  // namespace orvane::ime
