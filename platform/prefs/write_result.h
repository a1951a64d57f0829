// The outcome of a preference write or synchronisation, and what a failed persistence left.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace orvane::prefs {

// setValue and removeValue answer from memory: Done means the change is in
// this process's view and will reach the disk shortly. NotPersisted means the
// same, except that the domain's last persistence failed, so this change may
// not reach the disk either until the cause is gone. Refused means the request
// itself was invalid and nothing changed. synchronize() answers Done only when
// everything this process wrote to the domain is on disk.
class [[nodiscard]] WriteResult {
public:
    enum class Status {
        Done,          // accepted (setValue) or on disk (synchronize)
        NotPersisted,  // accepted in memory; the domain's persistence failed and is retried
        Refused,       // an invalid domain name, key or value; nothing changed
    };

    static WriteResult done() { return WriteResult(Status::Done, std::string()); }
    static WriteResult notPersisted(std::string reason) { return WriteResult(Status::NotPersisted, std::move(reason)); }
    static WriteResult refused(std::string reason) { return WriteResult(Status::Refused, std::move(reason)); }

    Status status() const { return status_; }
    bool ok() const { return status_ == Status::Done; }
    explicit operator bool() const { return ok(); }
    bool wasRefused() const { return status_ == Status::Refused; }
    // Empty when ok(). Never holds a stored value, so it is safe to log.
    const std::string& reason() const { return reason_; }

private:
    WriteResult(Status status, std::string reason) : status_(status), reason_(std::move(reason)) {
        if (status_ != Status::Done && reason_.empty()) reason_ = "the write failed";
    }
    Status status_;
    std::string reason_;
};

// Why a domain's changes are not on disk, while they are not.
struct PersistenceFailure {
    std::string reason;             // safe to log: names files and errors, never values
    std::vector<std::string> keys;  // the keys waiting to be written, sorted
    friend bool operator==(const PersistenceFailure&, const PersistenceFailure&) = default;
};

}  // namespace orvane::prefs
