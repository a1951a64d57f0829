// The folder rule every program uses to find preference domains.
#include "platform/prefs/preferences_root.h"

#include <gtest/gtest.h>

namespace orvane::prefs {
namespace {

// Checks how the preferences folder is chosen from two optional inputs: a directory given outright
// wins, otherwise Library/Preferences below home is used, otherwise there is none. An empty string
// counts as not given, so an empty directory falls back to home and an empty home yields no
// folder.
struct RootCase {
    std::optional<std::string> preferencesDirectory;
    std::optional<std::string> home;
    std::optional<std::filesystem::path> expected;
};

TEST(PreferencesRootTest, TheVariableWinsThenHomeLibraryPreferences) {
    const RootCase cases[] = {
        {"/tmp/p", "/home/u", "/tmp/p"},
        {std::nullopt, "/home/u", "/home/u/Library/Preferences"},
        {"", "/home/u", "/home/u/Library/Preferences"},
        {std::nullopt, std::nullopt, std::nullopt},
        {std::nullopt, "", std::nullopt},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(preferencesRoot(RootSources{testCase.preferencesDirectory, testCase.home}), testCase.expected);
    }
}

}  // namespace
}  // namespace orvane::prefs
