// A scripted process runner for tests: records every run, answers as told.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/processes/process_runner.h"

namespace orvane::processes {

// Every tool is missing and every run answers 0 until scripted. A handler
// stands in for a tool's work (the fake unpacker writes files) and answers
// its status. Main thread only.
class RecordingProcessRunner final : public ProcessRunner {
public:
    struct Run {
        std::filesystem::path executable;
        std::vector<std::string> arguments;
        friend bool operator==(const Run&, const Run&) = default;
    };
    using Handler = std::function<TerminationStatus(const std::vector<std::string>& arguments)>;

    TerminationStatus runAndWait(const std::filesystem::path& executable,
                                 const std::vector<std::string>& arguments) override;
    bool fileExists(const std::filesystem::path& path) override { return installed_.contains(path); }

    // --- scripting ---
    void installTool(std::filesystem::path path) { installed_.insert(std::move(path)); }
    void answer(const std::filesystem::path& executable, TerminationStatus status);
    void handle(const std::filesystem::path& executable, Handler handler) { handlers_[executable] = std::move(handler); }

    const std::vector<Run>& runs() const { return runs_; }
    // The runs as "executable arg1 arg2".
    std::vector<std::string> runLines() const;

private:
    std::set<std::filesystem::path> installed_;
    std::map<std::filesystem::path, Handler> handlers_;
    std::vector<Run> runs_;
};

}  // namespace orvane::processes
