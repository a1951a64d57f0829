// Every fuzz seed and every kept finding (a minimised input) replayed through
// the entry point its harness fuzzes.
#include "fuzz/fuzz_harnesses.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace orvane::fuzz {
namespace {

namespace fs = std::filesystem;

// Replays stored inputs through the fuzz harnesses as ordinary tests. Each harness name becomes
// one test parameter and is also the name of its subfolder under both roots. The test looks the
// harness up again by that name, gathers its seed files and then its findings, and hands the bytes
// of each file to the harness in turn.
const fs::path kSeeds = ORVANE_FUZZ_SEEDS_DIR;
const fs::path kFindings = ORVANE_FUZZ_FIXTURES_DIR;

std::vector<fs::path> fixtureFiles(const fs::path& folder) {
    std::vector<fs::path> files;
    // A missing folder counts as empty, so a harness may have no findings yet; for seeds the
    // caller turns an empty list into a failure.
    if (!fs::is_directory(folder)) return files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.is_regular_file()) files.push_back(entry.path());
    }
    // Directory iteration has no fixed order; sorting makes each replay run in the same one.
    std::sort(files.begin(), files.end());
    return files;
}

std::string readBytes(const fs::path& file) {
    std::ifstream stream(file, std::ios::binary);
    // Stream buffer iterators copy every byte, whitespace and zeros included, where formatted
    // reading would skip some.
    return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

std::vector<std::string> harnessNames() {
    std::vector<std::string> names;
    for (const FuzzHarness& harness : fuzzHarnesses()) names.emplace_back(harness.name);
    return names;
}

class FuzzReplay : public ::testing::TestWithParam<std::string> {};

// A crash ends the test's process; a failed check or an escaping exception
// fails it naming the file.
TEST_P(FuzzReplay, SeedsAndFindingsRunClean) {
    // The begin and end come from separate calls, so fuzzHarnesses() must hand out the same
    // container each time.
    const auto harness = std::find_if(fuzzHarnesses().begin(), fuzzHarnesses().end(),
                                      [&](const FuzzHarness& h) { return h.name == GetParam(); });
    ASSERT_NE(harness, fuzzHarnesses().end());
    std::vector<fs::path> files = fixtureFiles(kSeeds / GetParam());
    EXPECT_FALSE(files.empty()) << "no seeds in " << (kSeeds / GetParam());
    const std::vector<fs::path> findings = fixtureFiles(kFindings / GetParam());
    files.insert(files.end(), findings.begin(), findings.end());
    for (const fs::path& file : files) {
        const std::string bytes = readBytes(file);
        // The try block is inside the loop, so one throwing file is reported and the rest still
        // run.
        try {
            harness->fuzzOne(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
        } catch (const std::exception& error) {
            ADD_FAILURE() << file << ": " << error.what();
        } catch (...) {
            ADD_FAILURE() << file << ": an exception that is not a std::exception";
        }
    }
}

// GoogleTest accepts only letters, digits and underscores in these names, and no duplicates, which
// binds the harness names as well.
INSTANTIATE_TEST_SUITE_P(Harnesses, FuzzReplay, ::testing::ValuesIn(harnessNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
}  // namespace orvane::fuzz
