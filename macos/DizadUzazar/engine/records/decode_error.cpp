// The engine's preparation error and its textual description.
#include "macos/DizadUzazar/engine/records/decode_error.h"

namespace orvane::engine {

DecodeError::DecodeError(Case errorCase, std::string message)
    : std::runtime_error("invalid(\"" + message + "\")"), case_(errorCase), message_(std::move(message)) {}

DecodeError DecodeError::invalid(std::string message) { return DecodeError(Case::invalid, std::move(message)); }

}  // namespace orvane::engine
