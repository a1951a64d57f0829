// Inputs found by fuzzing, minimised and kept as
// tests/fixtures/fuzz/<harness>/<file>, one folder per fuzzed entry point, so
// the normal suites replay them.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace orvane::testing {

std::filesystem::path fuzzFixtureFolder(std::string_view harness);

// Every regular file in the harness's folder, by name; fails the calling test
// when the folder holds none.
std::vector<std::filesystem::path> fuzzFixtures(std::string_view harness);

// The whole file; throws std::runtime_error when it cannot be read.
std::string readFuzzFixture(const std::filesystem::path& file);

}  // namespace orvane::testing
