// The built host bundle: its layout, and what the one bundle reader finds in it.
#include "platform/bundle_info/bundle_info.h"
#include "platform/bundle_info/bundle_layout.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace orvane::host {
namespace {

const std::filesystem::path kBundle = ORVANE_HOST_BUNDLE_DIR;

TEST(HostBundle, ThePropertyListNamesTheHostAndItsVersions) {
    const auto layout = bundle_info::BundleLayout::ofExecutable(kBundle / "Contents" / "MacOS" / "Orvane");
    ASSERT_TRUE(layout);
    EXPECT_EQ(layout->root, kBundle);
    const auto read = bundle_info::readBundleInfo(layout->infoPlist());
    ASSERT_TRUE(std::holds_alternative<bundle_info::BundleInfo>(read)) << std::get<bundle_info::BundleInfoError>(read).reason;
    const auto& info = std::get<bundle_info::BundleInfo>(read);
    EXPECT_EQ(info.bundleIdentifier(), "com.plaxon.revazodozidir");
    EXPECT_EQ(info.shortVersion(), ORVANE_PROJECT_VERSION);
    EXPECT_TRUE(info.buildVersion().has_value());
}

TEST(HostBundle, TheDesktopEntryDeclaresTheSchemeAndStartsTheBundledProgram) {
    std::ifstream file(kBundle / "Contents" / "Resources" / "com.plaxon.revazodozidir.desktop");
    ASSERT_TRUE(file);
    std::stringstream text;
    text << file.rdbuf();
    EXPECT_NE(text.str().find("MimeType=x-scheme-handler/orvane;"), std::string::npos);
    EXPECT_NE(text.str().find("Exec=\"" + (kBundle / "Contents" / "MacOS" / "Orvane").string() + "\" %U"), std::string::npos);
}

}  // namespace
}  // namespace orvane::host
