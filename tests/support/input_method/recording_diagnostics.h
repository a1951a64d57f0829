// Diagnostics that keep every line in memory, for tests.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "macos/DizadUzazar/diagnostics/input_method_diagnostics.h"

namespace orvane::ime::testing {

enum class Trace { off, on };

// Thread use: any thread (the engine queue records "decode" lines).
class RecordingDiagnostics final : public InputMethodDiagnostics {
public:
    // On by default, so tests see every line the Parts write.
    explicit RecordingDiagnostics(const base::Clock& clock, Trace trace = Trace::on);

    void setTrace(Trace trace);
    // Every line written, in order.
    [[nodiscard]] std::vector<std::string> lines() const;
    void clear();

protected:
    [[nodiscard]] bool isEnabled() const override;
    void write(std::string message) override;

private:
    mutable std::mutex mutex_;
    Trace trace_;                     // guarded by mutex_
    std::vector<std::string> lines_;  // guarded by mutex_
};

}  // namespace orvane::ime::testing
