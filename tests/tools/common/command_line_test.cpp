/*
 * Checks a command-line parser from the outside: a small helper turns a list of strings into an
 * argv, hands it to parseCommandLine and returns what landed in a struct. Two required paths are
 * stored through pointers, while the optional count goes through a handler that can refuse a
 * value. The tests compare the stored values, then the exact text of each refusal, and finally the
 * exit status runBuilder derives from what its callback throws.
 */
#include "tools/common/command_line.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace orvane::tools {
namespace {

struct Parsed {
    std::filesystem::path input;
    std::filesystem::path output;
    // "unset" is never passed by a test, so finding it afterwards proves that the --count handler
    // did not run.
    std::string count = "unset";
};

// Parses `arguments` (after the program name) for --input, --output and --count.
Parsed parse(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "builder");
    // The pointers lead into the strings' own buffers, so the program name must be inserted before
    // they are taken: a later insert could move the strings.
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    Parsed parsed;
    parseCommandLine(static_cast<int>(argv.size()), argv.data(),
                     {.requiredPaths = {{"--input", &parsed.input}, {"--output", &parsed.output}},
                      .values = {{"--count", [&parsed](const std::string& value) {
                                      // Throwing from the handler has to reach parse()'s caller
                                      // with its message unchanged; the "--count 0" case below
                                      // relies on it.
                                      if (value == "0") throw UsageError("--count needs at least 1");
                                      parsed.count = value;
                                  }}}});
    return parsed;
}

TEST(CommandLine, StoresPathsAndHandsValuesToTheirHandler) {
    const Parsed parsed = parse({"--output", "out.db", "--count", "3", "--input", "in.txt"});
    EXPECT_EQ(parsed.input, "in.txt");
    EXPECT_EQ(parsed.output, "out.db");
    EXPECT_EQ(parsed.count, "3");
    EXPECT_EQ(parse({"--input", "a", "--output", "b"}).count, "unset") << "a value option may be left out";
}

TEST(CommandLine, RefusesEachBadCommandLineWithItsReason) {
    struct Case {
        std::vector<std::string> arguments;
        const char* message;
    };
    // An empty value for a required path counts as absent: `--input ""` gives the same "is
    // required" reason as leaving the option out.
    const std::array cases = {
        Case{{"--input", "a", "--output"}, "--output needs a value"},
        Case{{"--input", "a", "--colour", "red", "--output", "b"}, "unknown option --colour"},
        Case{{"--input", "a"}, "--output is required"},
        Case{{"--input", "", "--output", "b"}, "--input is required"},
        Case{{"--input", "a", "--output", "b", "--count", "0"}, "--count needs at least 1"},
    };
    for (const Case& c : cases) {
        try {
            parse(c.arguments);
            // Reached when parse() returned normally. ADD_FAILURE does not end the test, so the
            // remaining cases still run.
            ADD_FAILURE() << "accepted a command line that should fail with: " << c.message;
        } catch (const UsageError& error) {
            EXPECT_STREQ(error.what(), c.message);
        }
    }
}

TEST(CommandLine, ExitStatusTellsABadCommandLineFromAFailedBuild) {
    // Status 0 means the callback returned, 2 that it threw UsageError, and 1 that it threw
    // another runtime error.
    EXPECT_EQ(runBuilder("builder", [] {}), 0);
    EXPECT_EQ(runBuilder("builder", [] { throw UsageError("--input is required"); }), 2);
    EXPECT_EQ(runBuilder("builder", [] { throw std::runtime_error("cannot open in.txt"); }), 1);
}

}  // namespace
}  // namespace orvane::tools
