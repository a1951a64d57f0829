// The preference store interface: typed values in named, cross-process domains.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/prefs/value.h"
#include "platform/prefs/write_result.h"

namespace orvane::prefs {

// What every preference store does, whoever backs it.
//
// A domain is a named set of keys ("com.plaxon.inputmethod.vernio"), shared by
// every process of the user. Reads and writes are answered from memory: a read
// sees this process's own writes at once, and another process's writes from
// the first read after they reached the disk. A write changes this process's
// view at once and reaches the disk shortly after (the implementation says
// when); its result says whether the request was accepted (see WriteResult),
// not whether it is on disk yet. Writing the value a key already holds changes
// nothing. A domain name that could leave the store's folder (empty, ".", "..",
// a path separator) is refused: reads answer nothing and writes are refused.
//
// Threads: every method may be called from any thread at the same time.
class PreferenceStore {
public:
    virtual ~PreferenceStore() = default;

    virtual std::optional<Value> value(std::string_view domain, std::string_view key) = 0;
    // Every key of the domain (empty when the domain is empty, missing or refused).
    virtual Dictionary values(std::string_view domain) = 0;
    virtual WriteResult setValue(std::string_view domain, std::string_view key, Value value) = 0;
    // Removing a key that is not there succeeds and changes nothing.
    virtual WriteResult removeValue(std::string_view domain, std::string_view key) = 0;
    // Writes everything this process changed in the domain and waits for it
    // (retrying what an earlier persistence could not write), and picks up other
    // processes' changes; Done when all of it is on disk. Call it before another
    // process must see a change, and at exit.
    virtual WriteResult synchronize(std::string_view domain) = 0;
    // synchronize() of every domain this store changed; the first failure, if any.
    virtual WriteResult synchronizeAll() = 0;
    // Why the domain's changes are not on disk, while the last attempt to write
    // them failed; nothing once a later one succeeded.
    virtual std::optional<PersistenceFailure> persistenceFailure(std::string_view domain) const = 0;

    // Typed reads: empty when the key is missing or holds another type.
    std::optional<std::string> text(std::string_view domain, std::string_view key);
    std::optional<bool> boolean(std::string_view domain, std::string_view key);
    std::optional<std::int64_t> integer(std::string_view domain, std::string_view key);
    std::optional<double> real(std::string_view domain, std::string_view key);
};

}  // namespace orvane::prefs
