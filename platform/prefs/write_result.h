// The outcome of a preference write: persisted, or why not.
#pragma once

#include <string>

namespace orvane::prefs {

// A failed write still changed the in-process view (unless the request itself
// was refused, e.g. an invalid domain name); `reason` says why it is not on disk.
class WriteResult {
public:
    static WriteResult persisted() { return WriteResult(std::string()); }
    static WriteResult failed(std::string reason) {
        if (reason.empty()) reason = "the write failed";
        return WriteResult(std::move(reason));
    }

    bool ok() const { return reason_.empty(); }
    explicit operator bool() const { return ok(); }
    // Empty when ok(). Never holds a stored value, so it is safe to log.
    const std::string& reason() const { return reason_; }

private:
    explicit WriteResult(std::string reason) : reason_(std::move(reason)) {}
    std::string reason_;
};

}  // namespace orvane::prefs
