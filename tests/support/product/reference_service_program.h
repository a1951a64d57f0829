// The reference service program on a free loopback port, for starting the
// product against it in another process.
#pragma once

#include "tests/support/product/running_process.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace orvane::testing {

class ReferenceServiceProgram {
public:
    // Starts `program` on port 0 and reads its address from its first line;
    // throws std::runtime_error when it does not come within the time limit.
    explicit ReferenceServiceProgram(const std::filesystem::path& program);

    // "http://127.0.0.1:PORT"
    const std::string& baseUrl() const { return baseUrl_; }

    // Makes the next request for `path` get `status` and `jsonBody` (through
    // the program's test-only scripting endpoint). Throws when it refuses.
    void scriptNextReply(std::string_view path, int status, std::string_view jsonBody) const;

private:
    RunningProcess process_;
    std::string baseUrl_;
};

}  // namespace orvane::testing
