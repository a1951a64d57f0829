// The service announces itself with "listening on <base URL>".
#include "tests/support/product/reference_service_program.h"

#include <stdexcept>

namespace orvane::testing {
namespace {

// Starts the service as a child process, learns its address from the first output line with the
// expected prefix, and scripts replies by running curl against that address. The process has to be
// constructed before the address, whose initializer waits on the process's output.
constexpr std::string_view kListening = "listening on ";
constexpr auto kStartLimit = std::chrono::seconds(20);

std::string baseUrlOf(const RunningProcess& service) {
    const auto line = service.output().waitFor(
        [](std::string_view text) { return text.starts_with(kListening); }, kStartLimit);
    if (!line) throw std::runtime_error("the reference service did not start; its errors:\n" + service.errors().text());
    return line->text.substr(kListening.size());
}

constexpr auto kRequestLimit = std::chrono::seconds(20);

}  // namespace

ReferenceServiceProgram::ReferenceServiceProgram(const std::filesystem::path& program)
    : process_({.command = {program.string(), "--port", "0"}, .environment = environmentWith({})}),
      baseUrl_(baseUrlOf(process_)) {}

void ReferenceServiceProgram::scriptNextReply(std::string_view path, int status, std::string_view jsonBody) const {
    // `jsonBody` goes in unquoted, so it must itself be a JSON value: status 503 with {} ends in
    // "status": 503, "body": {}}.
    const std::string script = R"({"path": ")" + std::string(path) + R"(", "status": )" + std::to_string(status) +
                               R"(, "body": )" + std::string(jsonBody) + "}";
    // --noproxy keeps a proxy set in the inherited environment out of this loopback request;
    // --fail turns an HTTP error status into a nonzero exit code.
    const int exitCode = RunningProcess::run(
        {.command = {"/usr/bin/curl", "--noproxy", "*", "--silent", "--show-error", "--fail", "--request", "POST", "--header",
                     "Content-Type: application/json", "--data-binary", script, baseUrl_ + "/__reference/script"},
         .environment = environmentWith({})},
        kRequestLimit);
    if (exitCode != 0) throw std::runtime_error("the reference service refused the script " + script);
}

}  // namespace orvane::testing
