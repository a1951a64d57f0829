// What a harness checks beyond "does not crash".
#pragma once

#include <stdexcept>

namespace orvane::fuzz {

// A property of the parser's answer that failed (a round trip that changed
// the value, a result the format forbids). Harnesses let it escape: the fuzzer
// reports it as a crash and the replay test as a failure naming the input.
class FuzzCheckFailure : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// Throws FuzzCheckFailure(`what`) unless `holds`.
inline void requireThat(bool holds, const char* what) {
    if (!holds) throw FuzzCheckFailure(what);
}

}  // namespace orvane::fuzz
