// Locating and reading the kept fuzzing inputs.
#include "tests/support/fuzz_fixtures.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <gtest/gtest.h>

namespace orvane::testing {

// Finds the kept inputs of one harness under the fixture root set at build time and reads them as
// raw bytes.
std::filesystem::path fuzzFixtureFolder(std::string_view harness) {
    return std::filesystem::path(ORVANE_FUZZ_FIXTURES) / harness;
}

std::vector<std::filesystem::path> fuzzFixtures(std::string_view harness) {
    std::vector<std::filesystem::path> files;
    std::error_code error;
    // With the error code, a folder that cannot be opened gives an empty range and no exception;
    // the check below then reports it.
    for (const auto& entry : std::filesystem::directory_iterator(fuzzFixtureFolder(harness), error)) {
        if (entry.is_regular_file()) files.push_back(entry.path());
    }
    // Directory order is unspecified, so sorting keeps runs alike.
    std::sort(files.begin(), files.end());
    EXPECT_FALSE(files.empty()) << "no fuzzing inputs in " << fuzzFixtureFolder(harness);
    return files;
}

std::string readFuzzFixture(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + file.string());
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

}  // namespace orvane::testing
