// killall restricted to one user, and who that user is.
#include "macos/Runner/installer/process_stopper.h"

#include <vector>

#include <pwd.h>
#include <unistd.h>

namespace orvane::runner {

std::optional<processes::TerminationStatus> ProcessStopper::stop(processes::ProcessRunner& processes,
                                                                 std::string_view name) const {
    if (user.empty() || !processes.fileExists(tool)) return std::nullopt;
    return processes.runAndWait(tool, {"-u", user, std::string(name)});
}

std::string currentUserName() {
    // getpwuid_r stores the entry's strings in this buffer; an entry that does not fit fails the
    // call and ends as an empty name.
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    // A user without an entry is reported as success with found left null, so the return value
    // alone does not tell.
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr ||
        found->pw_name == nullptr) {
        return {};
    }
    // pw_name points into buffer, so it is copied into the result before the buffer goes.
    return found->pw_name;
}

}  // namespace orvane::runner
