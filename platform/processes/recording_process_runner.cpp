// The scripted process runner.
#include "platform/processes/recording_process_runner.h"

namespace orvane::processes {

// Plays back scripted answers: each run is stored before its handler is looked up by exact
// executable path, and a path without a handler answers 0, whether or not the tool was marked
// installed.
TerminationStatus RecordingProcessRunner::runAndWait(const std::filesystem::path& executable,
                                                     const std::vector<std::string>& arguments) {
    runs_.push_back(Run{executable, arguments});
    const auto found = handlers_.find(executable);
    return found != handlers_.end() ? found->second(arguments) : 0;
}

void RecordingProcessRunner::answer(const std::filesystem::path& executable, TerminationStatus status) {
    handle(executable, [status](const std::vector<std::string>&) { return status; });
}

// Arguments are joined without quoting, so one argument "a b" and two arguments "a" and "b" give
// the same line; runs() tells them apart.
std::vector<std::string> RecordingProcessRunner::runLines() const {
    std::vector<std::string> lines;
    for (const auto& run : runs_) {
        std::string line = run.executable.string();
        for (const auto& argument : run.arguments) line += " " + argument;
        lines.push_back(std::move(line));
    }
    return lines;
}

}  // namespace orvane::processes
