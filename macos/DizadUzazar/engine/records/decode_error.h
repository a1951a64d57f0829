// The one error type of the engine's preparation.
#pragma once

#include <stdexcept>
#include <string>

namespace orvane::engine {

// Thrown only while preparing; decoding never throws. Known inside the engine as
// MacOSPinyinDecoder::DecodeError. Its description, which becomes the engine's
// failure reason, is the case name and the quoted message: invalid("…").
class DecodeError : public std::runtime_error {
public:
    enum class Case { invalid };

    static DecodeError invalid(std::string message);

    Case errorCase() const { return case_; }
    const std::string& message() const { return message_; }
    // Same text as what().
    std::string description() const { return what(); }

private:
    DecodeError(Case errorCase, std::string message);

    Case case_;
    std::string message_;
};

// A file the preparation needs could not be read, created or moved; carries
// the system's reason. Kept apart from DecodeError, whose messages are fixed.
class FileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace orvane::engine
