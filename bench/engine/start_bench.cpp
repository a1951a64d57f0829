// Cold start of the engine as a user meets it: a new process prepares the
// shared resources and answers one decode. Each sample is a new process (this
// program started again with --sample); the parent prints the median and p99
// of the time from prepare() to ready and of the resident and anonymous
// memory after the first decode, against the targets, and the time of the
// very first preparation (no initials index, no derived cache yet).
//
//   engine_start_bench [--resources=DIR] [--samples=N]
#include "bench/support/sample_summary.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "bench/engine/resource_argument.h"
#include "tools/pinyin_decode/engine_session.h"

namespace {

// Measures the start of the engine by running this program as its own child. The parent spawns one
// child at a time; the child prepares a session, decodes once and prints three numbers, which the
// parent reads back from a file in the shared home folder. The first child fills the caches there
// and is reported apart; the later ones find them built, and their figures go through report().
// The targets only choose the wording of the output and leave the exit status alone.
constexpr double kReadyTargetMs = 150;
constexpr double kResidentTargetMb = 100;
constexpr double kAnonymousTargetMb = 50;

struct Sample {
    double readyMs = 0;
    double residentMb = 0;
    double anonymousMb = 0;
};

// A field of /proc/self/status in MB ("VmRSS", "RssAnon").
double statusMegabytes(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        // A line looks like "VmRSS:   51200 kB": the colon keeps longer names from matching, and
        // stod skips the blanks and stops before the unit, giving 51200 / 1024 = 50.
        if (line.rfind(field + ":", 0) == 0) return std::stod(line.substr(field.size() + 1)) / 1024.0;
    }
    return -1;
}

// One sample in this process: prints "readyMs residentMb anonymousMb".
int runSample(const std::filesystem::path& resources) {
    // Read before the session is constructed, so its construction counts; starting the process and
    // parsing the arguments do not.
    const auto start = std::chrono::steady_clock::now();
    orvane::tools::EngineSession session(resources, orvane::tools::EngineSession::TolerantStages::on);
    if (const auto failure = session.prepare()) {
        std::cerr << *failure << '\n';
        return 1;
    }
    const double readyMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    const auto snapshot = session.decode("nihao", 1);
    if (snapshot.candidates.empty()) {
        std::cerr << "no answer for nihao\n";
        return 1;
    }
    std::printf("%.3f %.3f %.3f\n", readyMs, statusMegabytes("VmRSS"), statusMegabytes("RssAnon"));
    return 0;
}

// Starts this program again for one sample with HOME at `home`.
std::optional<Sample> sampleInNewProcess(const std::string& self, const std::filesystem::path& resources,
                                         const std::filesystem::path& home) {
    const std::filesystem::path output = home / "sample.txt";
    // The folder goes in as a flag because the child's environment, set out below, holds HOME and
    // LANG and nothing inherited.
    std::vector<std::string> arguments{self, "--sample", "--resources=" + resources.string()};
    std::vector<char*> argv;
    // By reference: the pointers must lead into `arguments`, which may not change until the spawn
    // is done.
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    std::vector<std::string> environment{"HOME=" + home.string(), "LANG=C.UTF-8"};
    std::vector<char*> envp;
    for (auto& variable : environment) envp.push_back(variable.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // O_TRUNC drops the previous sample's numbers; the folder itself must exist already.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, self.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return std::nullopt;
    int status = 0;
    // Waiting here keeps samples from overlapping and lets the child finish the file before it is
    // read. A child ended by a signal counts as failed too.
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    std::ifstream in(output);
    Sample sample;
    if (!(in >> sample.readyMs >> sample.residentMb >> sample.anonymousMb)) return std::nullopt;
    return sample;
}

using orvane::bench::loadAverage;
using orvane::bench::percentile;

void report(const char* what, const std::vector<double>& values, const char* unit, double target) {
    const double median = percentile(values, 0.5);
    const double p99 = percentile(values, 0.99);
    // Against 150 ms, a p99 of 140 is "met"; a p99 of 170 with a median of 120 is "median met"; a
    // median of 160 with a p99 above it is "missed".
    std::printf("%-34s median %8.1f %s  p99 %8.1f %s  target <= %.0f %s: %s\n", what, median, unit, p99, unit, target,
                unit, p99 <= target ? "met" : (median <= target ? "median met" : "missed"));
}

}  // namespace

int main(int argc, char** argv) {
    const auto resources = orvane::engine::takeResourceFolder(argc, argv).value_or(ORVANE_BUILT_RESOURCES_DIR);
    bool sample = false;
    int samples = 20;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--sample") sample = true;
        // Ten is the length of "--samples=". atoi gives 0 for text that is not a number, which max
        // turns into one sample.
        if (argument.rfind("--samples=", 0) == 0) samples = std::max(1, std::atoi(argument.c_str() + 10));
    }
    // Has to return before the part below, or each child would spawn children of its own.
    if (sample) return runSample(resources);

    // posix_spawn does not search PATH, so a bare name in argv[0] might not lead back to this
    // program.
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const auto home = std::filesystem::temp_directory_path() / ("engine_start_bench." + std::to_string(getpid()));
    // A folder left by an earlier process with the same number could hold caches and spoil the
    // figure of the first preparation.
    std::filesystem::remove_all(home);
    std::filesystem::create_directories(home);
    const std::string loadBefore = loadAverage();
    const auto first = sampleInNewProcess(self, resources, home);
    if (!first) {
        std::cerr << "engine_start_bench: the first preparation failed\n";
        return 1;
    }
    std::printf("first preparation (no caches yet)  %.1f ms, resident %.1f MB, anonymous %.1f MB\n", first->readyMs,
                first->residentMb, first->anonymousMb);
    std::vector<double> ready, resident, anonymous;
    for (int i = 0; i < samples; ++i) {
        const auto next = sampleInNewProcess(self, resources, home);
        if (!next) {
            std::cerr << "engine_start_bench: sample " << i << " failed\n";
            return 1;
        }
        ready.push_back(next->readyMs);
        resident.push_back(next->residentMb);
        anonymous.push_back(next->anonymousMb);
    }
    std::printf("%d new processes, caches built (load average %s before, %s after):\n", samples, loadBefore.c_str(),
                loadAverage().c_str());
    report("prepare() to ready", ready, "ms", kReadyTargetMs);
    report("resident after the first decode", resident, "MB", kResidentTargetMb);
    report("anonymous after the first decode", anonymous, "MB", kAnonymousTargetMb);
    std::filesystem::remove_all(home);
    return 0;
}
