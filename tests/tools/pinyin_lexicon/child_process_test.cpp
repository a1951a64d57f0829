/*
 * Runs real child programs and checks how their outcome is reported, first through runChildProcess
 * and then through SimplifiedConverter. An empty result from runChildProcess means success;
 * otherwise its message names the cause. The converter is pointed at a small script that the test
 * writes into its home folder.
 */
#include "tools/pinyin_lexicon/child_process.h"
#include "tools/pinyin_lexicon/simplified_converter.h"
#include "tests/support/test_environment.h"

#include <gtest/gtest.h>

#include <fstream>

#include <sys/stat.h>

namespace orvane::tools {
namespace {

namespace fs = std::filesystem;

TEST(ChildProcess, ReportsHowAProgramFailed) {
    EXPECT_FALSE(runChildProcess("/bin/true", {}).has_value());
    const auto exitFailure = runChildProcess("/bin/sh", {"-c", "exit 3"});
    ASSERT_TRUE(exitFailure.has_value());
    EXPECT_NE(exitFailure->message.find("exit status 3"), std::string::npos);
    // The shell kills itself ($$ is its own process id), so it ends by a signal and has no exit
    // status.
    const auto killed = runChildProcess("/bin/sh", {"-c", "kill -9 $$"});
    ASSERT_TRUE(killed.has_value());
    EXPECT_NE(killed->message.find("signal 9"), std::string::npos);
    const auto missing = runChildProcess("/no/such/program", {});
    ASSERT_TRUE(missing.has_value());
    EXPECT_NE(missing->message.find("/no/such/program"), std::string::npos);
}

TEST(ChildProcess, PassesArgumentsWithoutAShell) {
    // A shell would split this name at the semicolon and try to run x.
    const fs::path marker = orvane::testing::testHome() / "a;b $(x)";
    ASSERT_FALSE(runChildProcess("/usr/bin/touch", {marker.string()}).has_value());
    EXPECT_TRUE(fs::exists(marker));
}

// A stand-in converter program: writes the input back with one line missing, as a
// broken conversion would.
fs::path writeLossyConverter() {
    const fs::path script = orvane::testing::testHome() / "lossy-opencc";
    // The temporary stream closes at the end of this statement, so the script is complete before
    // it is made executable. $4 and $6 are the input and output paths.
    std::ofstream(script) << "#!/bin/sh\n# -c config -i in -o out\nhead -n 1 \"$4\" > \"$6\"\n";
    ::chmod(script.c_str(), 0755);
    return script;
}

TEST(SimplifiedConverter, RefusesAnAnswerWithTheWrongNumberOfLines) {
    const SimplifiedConverter converter(writeLossyConverter(), "t2s.json", orvane::testing::testHome());
    // One word survives the script, which shows that the refusal below comes from the line count
    // alone.
    const auto one = converter.convert({"銀行"});
    ASSERT_TRUE(std::holds_alternative<std::vector<std::string>>(one));
    EXPECT_EQ(std::get<std::vector<std::string>>(one), std::vector<std::string>{"銀行"});
    const auto two = converter.convert({"銀行", "綠色"});
    ASSERT_TRUE(std::holds_alternative<ConversionError>(two));
    EXPECT_NE(std::get<ConversionError>(two).message.find("1 lines for 2 words"), std::string::npos);
}

}  // namespace
}  // namespace orvane::tools
