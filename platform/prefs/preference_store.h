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
// every process of the user. Reads see this process's own writes at once and
// another process's writes from the first read after they reached the disk.
// A write changes this process's view at once, whatever happens on disk; the
// result says whether it is also persisted. A domain name that could leave the
// store's folder (empty, ".", "..", a path separator) is refused: reads answer
// nothing and writes fail without changing anything.
//
// Threads: every method may be called from any thread at the same time.
class PreferenceStore {
public:
    virtual ~PreferenceStore() = default;

    virtual std::optional<Value> value(std::string_view domain, std::string_view key) = 0;
    // Every key of the domain (empty when the domain is empty, missing or refused).
    virtual Dictionary values(std::string_view domain) = 0;
    virtual WriteResult setValue(std::string_view domain, std::string_view key, Value value) = 0;
    // Removing a key that is not there succeeds.
    virtual WriteResult removeValue(std::string_view domain, std::string_view key) = 0;
    // Retries whatever an earlier failed write left unpersisted and picks up
    // other processes' changes; ok when everything this process wrote is on disk.
    virtual WriteResult synchronize(std::string_view domain) = 0;

    // Typed reads: empty when the key is missing or holds another type.
    std::optional<std::string> text(std::string_view domain, std::string_view key);
    std::optional<bool> boolean(std::string_view domain, std::string_view key);
    std::optional<std::int64_t> integer(std::string_view domain, std::string_view key);
    std::optional<double> real(std::string_view domain, std::string_view key);
};

}  // namespace orvane::prefs
