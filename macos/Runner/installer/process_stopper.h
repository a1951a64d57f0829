// Stopping programs by name, only the current user's.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/processes/process_runner.h"

namespace orvane::runner {

// killall alone stops the named programs of every user it may signal, so run
// as root it would stop other users' input methods and menu agents too. The
// stopper names the user ("killall -u <user> <name>"); without a user name it
// stops nothing, as it does when the tool is missing.
struct ProcessStopper {
    std::filesystem::path tool;  // killall
    std::string user;            // the login name whose programs are stopped

    // The tool's status; nothing when it did not run.
    std::optional<processes::TerminationStatus> stop(processes::ProcessRunner& processes, std::string_view name) const;
};

// The login name of the user this process runs as; empty when the user
// database has no entry for it.
std::string currentUserName();

}  // namespace orvane::runner
