// The Linux workspace refuses the other platform's settings pages.
#include "platform/workspace/linux_workspace.h"

#include <gtest/gtest.h>

namespace orvane::workspace {
namespace {

TEST(LinuxWorkspace, SettingsPagesOfTheOtherPlatformDoNotOpen) {
    int activations = 0;
    LinuxWorkspace workspace([&activations] { ++activations; });
    for (const std::string url : {"x-apple.systempreferences:com.apple.preference.security?Privacy_Microphone",
                                  "X-Apple.SystemPreferences:com.apple.preference.keyboard"}) {
        EXPECT_TRUE(isSystemSettingsUrl(url)) << url;
        EXPECT_FALSE(workspace.openUrl(url)) << url;
    }
    EXPECT_FALSE(isSystemSettingsUrl("https://x-apple.systempreferences.example"));
    EXPECT_FALSE(isSystemSettingsUrl("x-apple"));
    workspace.activateIgnoringOtherApps();
    EXPECT_EQ(activations, 1);
}

}  // namespace
}  // namespace orvane::workspace
