// Spawning a built program for end-to-end tests.
#include "tests/tools/pinyin_decode/program_run.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

// Passed to the child below, so it inherits this process's variables, including those a test sets
// just before the call.
extern char** environ;

namespace orvane::testing {
namespace {

// Gives an empty string when the file cannot be opened.
std::string readWhole(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream contents;
    contents << file.rdbuf();
    return contents.str();
}

}  // namespace

// Blocks until the program ends. Its three stream files in scratch are overwritten by each run, so
// runs at the same time need different folders.
ProgramRun runProgram(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                      const std::string& input, const std::filesystem::path& scratch) {
    std::filesystem::create_directories(scratch);
    const auto inPath = scratch / "stdin.txt";
    const auto outPath = scratch / "stdout.txt";
    const auto errPath = scratch / "stderr.txt";
    // The temporary stream closes at the end of this statement, so the input is on disk before the
    // child opens it.
    std::ofstream(inPath, std::ios::binary) << input;

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, inPath.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);

    std::vector<std::string> argv{program.string()};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::vector<char*> pointers;
    // These pointers lead into argv's strings, so argv must not change until the spawn is done.
    // The list must end with a null.
    for (auto& argument : argv) pointers.push_back(argument.data());
    pointers.push_back(nullptr);

    pid_t child = 0;
    const int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, pointers.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) throw std::runtime_error("cannot start " + program.string());
    int status = 0;
    waitpid(child, &status, 0);

    ProgramRun run;
    // A child ended by a signal has no exit code and gives -1, which no normal exit can produce.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = readWhole(outPath);
    run.err = readWhole(errPath);
    return run;
}

}  // namespace orvane::testing
