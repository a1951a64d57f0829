// The built host bundle: its layout, what the one bundle reader finds in it,
// and the start line the host prints from it.
#include "macos/Runner/started_line.h"
#include "platform/bundle_info/bundle_info.h"
#include "platform/bundle_info/bundle_layout.h"
#include "platform/system_info/linux_system_info.h"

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
    EXPECT_EQ(info.shortVersion(), ORVANE_PRODUCT_VERSION);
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

// Scripts match the line's first words, "Orvane <version> started".
TEST(HostStartedLine, NamesTheProductsVersionAndBuild) {
    struct Case {
        system_info::BundleIdentity bundle;
        std::string line;
    };
    const std::vector<Case> cases = {
        {{.shortVersion = "1.0.12", .buildVersion = "43"}, "Orvane 1.0.12 (43) started"},
        {{.shortVersion = " 2.1 ", .buildVersion = ""}, "Orvane 2.1 started"},
    };
    for (const Case& row : cases) EXPECT_EQ(startedLine(row.bundle), row.line) << row.bundle.shortVersion;

    // The built bundle's own, not the application library's version.
    const system_info::LinuxSystemInfo built({.infoPlist = kBundle / "Contents" / "Info.plist"});
    const std::string fromBundle = startedLine(built.bundle());
    EXPECT_TRUE(fromBundle.starts_with("Orvane " ORVANE_PRODUCT_VERSION " (")) << fromBundle;
    EXPECT_TRUE(fromBundle.ends_with(") started")) << fromBundle;
    // Run outside its bundle: the product version built into the library.
    EXPECT_EQ(startedLine({}), fromBundle);
}

}  // namespace
}  // namespace orvane::host
