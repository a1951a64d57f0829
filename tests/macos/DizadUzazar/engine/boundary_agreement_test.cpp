// Whether a word placed in the input respects the user's separators.
#include "macos/DizadUzazar/engine/decode/boundary_agreement.h"

#include <gtest/gtest.h>

namespace orvane::engine {
namespace {

struct AgreementCase {
    std::vector<std::string> syllables;
    int start;  // the word's first letter in the input
    std::set<int> boundaries;
    bool agrees;
};

// Input "abcxian": the word xi'an starts at letter 3 and ends at 7.
const AgreementCase agreementCases[] = {
    {{"xi", "an"}, 0, {2}, true},       // a separator between the syllables
    {{"xian"}, 0, {2}, false},          // one inside a syllable
    {{"xi", "an"}, 3, {5}, true},       // the same, for a word further in
    {{"xi", "an"}, 3, {4}, false},
    {{"xi", "an"}, 3, {3, 7}, true},    // separators at the word's edges are outside it
    {{"xi", "an"}, 3, {1, 8}, true},    // and those beyond them too
    {{}, 3, {4}, true},                 // a word without syllables
};

TEST(BoundaryAgreement, ASeparatorInsideTheWordMustFallAtOneOfItsSyllableEnds) {
    for (const auto& testCase : agreementCases) {
        SCOPED_TRACE(::testing::PrintToString(testCase.syllables) + " at " + std::to_string(testCase.start) +
                     " with " + ::testing::PrintToString(testCase.boundaries));
        EXPECT_EQ(agreesWithBoundaries(testCase.syllables, testCase.start, testCase.boundaries), testCase.agrees);
    }
}

}  // namespace
}  // namespace orvane::engine
