// The running version's readings and the version check's records.
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "app/app_runtime_version.h"
#include "app/app_version_info.h"
#include "app/version_check_result.h"

namespace orvane::app {
namespace {

using Version = std::optional<AppRuntimeVersion>;

// Feeds text, XML and JSON to the version readers and compares the results with tables of expected
// values. A running version can be read from separate parts, one combined text or a manifest,
// while the JSON records describe a release and the outcome of an update check. Input that cannot
// be used gives nullopt, an empty string, zero or false depending on the reader, but some JSON
// fields of the wrong type throw instead. The tests share no state, and their loops print the
// input so that a failing row can be identified.
TEST(AppRuntimeVersion, DisplayAndTheReadingsOfPartsAndVersionTexts) {
    // The plus sign appears only when there is a build number to follow it.
    EXPECT_EQ((AppRuntimeVersion{"1.2.0", "57"}).display(), "1.2.0+57");
    EXPECT_EQ((AppRuntimeVersion{"2.0", ""}).display(), "2.0");
    EXPECT_EQ(AppRuntimeVersion::fallback(), (AppRuntimeVersion{"1.0.12", "43"}));

    struct PartsCase {
        const char* version;
        const char* build;
        Version expected;
    };
    // Both parts are trimmed first, and nothing is returned only if both are then blank. A build
    // without a version borrows the fallback's version, giving 1.0.12 with 58; a version without a
    // build keeps the build empty and does not borrow 43.
    const PartsCase parts[] = {
        {"", "", std::nullopt},
        {" \t", " ", std::nullopt},
        {" 1.2.0 ", " 57 ", AppRuntimeVersion{"1.2.0", "57"}},
        {"", "58", AppRuntimeVersion{"1.0.12", "58"}},
        {"3.1", "", AppRuntimeVersion{"3.1", ""}},
    };
    for (const auto& c : parts) {
        EXPECT_EQ(AppRuntimeVersion::fromParts(c.version, c.build), c.expected) << c.version << "|" << c.build;
    }

    struct TextCase {
        const char* text;
        Version expected;
    };
    // The version ends at the first plus and the build starts after the last one, so "1+2+3" gives
    // 1 and 3 and drops the 2. Each side is trimmed separately, and a trailing plus means an empty
    // build.
    const TextCase texts[] = {
        {"1.0.12+43", AppRuntimeVersion{"1.0.12", "43"}},
        {"2.0", AppRuntimeVersion{"2.0", ""}},
        {" 1.3.0 + 60 ", AppRuntimeVersion{"1.3.0", "60"}},
        {"1+2+3", AppRuntimeVersion{"1", "3"}},
        {"1.0+", AppRuntimeVersion{"1.0", ""}},
        {"   ", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : texts) EXPECT_EQ(AppRuntimeVersion::fromVersionText(c.text), c.expected) << c.text;
}

TEST(AppRuntimeVersion, ManifestLines) {
    struct Case {
        const char* manifest;
        Version expected;
    };
    // Spaces around the key and the colon are accepted, and the first version line wins, so
    // 9.9.9+1 is never used. A trailing comment is not stripped: it makes the value unreadable.
    // The key must match as a whole, which rules out "myversion".
    const Case cases[] = {
        {"name: orvane\nversion : 1.3.0+60\n", AppRuntimeVersion{"1.3.0", "60"}},
        {"  version:\t2.0  \nversion: 9.9.9+1\n", AppRuntimeVersion{"2.0", ""}},
        {"version: 1.0 # comment\n", std::nullopt},
        {"myversion: 1.0\n", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(AppRuntimeVersion::fromManifest(c.manifest), c.expected) << c.manifest;
}

TEST(XmlPlistStringValue, FindsTheStringAfterTheKey) {
    // The strings follow their keys on the next line, on the same line or after mixed whitespace,
    // since the reader must accept each layout.
    const std::string plist =
        "<plist><dict>\n"
        "  <key>CFBundleVersion</key>\n  <string> 57 </string>\n"
        "  <key>CFBundleShortVersionString</key><string>1.2.0</string>\n"
        "  <key>a.b*c</key> \n\t <string>regex &amp;lt; &lt;tag&gt; &quot;q&quot; &apos;s&apos; &amp;</string>\n"
        "  <key>axbxc</key><string>wrong</string>\n"
        "  <key>Flag</key><true/>\n"
        "</dict></plist>\n";
    struct Case {
        const char* key;
        const char* expected;
    };
    // Keys are matched literally: as a pattern, "a.b.c" would find "axbxc" and return "wrong".
    // Entities are decoded once, so "&amp;lt;" becomes "&lt;" and not "<". Flag is followed by a
    // boolean element, so it has no string to return.
    const Case cases[] = {
        {"CFBundleVersion", "57"},
        {"CFBundleShortVersionString", "1.2.0"},
        {"a.b*c", "regex &lt; <tag> \"q\" 's' &"},
        {"a.b.c", ""},
        {"Flag", ""},
        {"Missing", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(xmlPlistStringValue(plist, c.key), c.expected) << c.key;
    // When a key is repeated, its first occurrence decides.
    EXPECT_EQ(xmlPlistStringValue("<key>k</key><string>first</string><key>k</key><string>second</string>", "k"),
              "first");
}

TEST(AppVersionInfo, FromJson) {
    // The file size arrives as text and is stored as the number 1024. The platform, update time
    // and force flag are present in the input but add nothing to the record compared below.
    const auto info = AppVersionInfo::fromJson(base::Json::parse(R"({
        "name": "Spring", "version": "1.2.0", "build_number": "57", "release_notes": "notes",
        "download_url": "https://example.test/a.zip", "macos_ed_signature": "sig", "macos_file_size": "1024",
        "updated_at": "2025-03-14T10:00:00Z", "platform": "macos", "force_update": 1})"));
    EXPECT_EQ(info, (AppVersionInfo{"Spring", "1.2.0", "57", "notes", "https://example.test/a.zip", "sig", 1024}));

    struct SizeCase {
        const char* json;
        std::int64_t size;
    };
    // The size is lenient: a whole number or its text is used, and everything else here becomes 0
    // without throwing. A fraction is rejected outright, so 12.5 gives 0 and not 12.
    const SizeCase sizes[] = {
        {R"({"macos_file_size": 1024})", 1024}, {R"({"macos_file_size": "1024"})", 1024},
        {R"({"macos_file_size": 12.5})", 0},    {R"({"macos_file_size": "12.5"})", 0},
        {R"({"macos_file_size": null})", 0},    {R"({})", 0},
        {R"({"macos_file_size": true})", 0},    {R"({"macos_file_size": "x"})", 0},
    };
    for (const auto& c : sizes) EXPECT_EQ(AppVersionInfo::fromJson(base::Json::parse(c.json)).macosFileSize, c.size) << c.json;

    // These fields are strict about their type, including platform and updated_at, which left no
    // trace in the record above.
    for (const char* wrong : {R"({"name": 3})", R"({"version": true})", R"({"platform": 1})",
                              R"({"windows_installer_sha256": []})", R"({"updated_at": 5})"}) {
        EXPECT_THROW(AppVersionInfo::fromJson(base::Json::parse(wrong)), base::JsonTypeError) << wrong;
    }
    // A null name is not a type error, and force_update may hold text without causing one.
    EXPECT_NO_THROW(AppVersionInfo::fromJson(base::Json::parse(R"({"force_update": "yes", "name": null})")));

    // A name made only of whitespace counts as missing, so the version is shown in its place.
    EXPECT_EQ((AppVersionInfo{.name = " \t", .version = "1.2.0"}).displayName(), "1.2.0");
    EXPECT_EQ((AppVersionInfo{.name = "Spring", .version = "1.2.0"}).displayName(), "Spring");
}

TEST(VersionCheckResult, FromJson) {
    struct Case {
        const char* json;
        bool update;
        bool force;
        bool hasVersion;
    };
    // Only a JSON true sets a flag; the text "true" and the number 1 read as false without
    // throwing. Likewise a version that is text or null, and not an object, leaves the version
    // unset.
    const Case cases[] = {
        {R"({"update_available": true, "force_update": true, "version": {"version": "1.2.0"}})", true, true, true},
        {R"({"update_available": "true", "force_update": 1})", false, false, false},
        {R"({"update_available": true, "version": "1.2.0"})", true, false, false},
        {R"({"version": null, "current_version": "1.0.12", "current_build_number": null})", false, false, false},
        {R"({})", false, false, false},
    };
    for (const auto& c : cases) {
        const auto result = VersionCheckResult::fromJson(base::Json::parse(c.json));
        EXPECT_EQ(result.updateAvailable, c.update) << c.json;
        EXPECT_EQ(result.forceUpdate, c.force) << c.json;
        EXPECT_EQ(result.version.has_value(), c.hasVersion) << c.json;
    }
    // The nested version is kept even though no update flag accompanies it.
    EXPECT_EQ(VersionCheckResult::fromJson(base::Json::parse(R"({"version": {"version": "1.2.0"}})")).version->version,
              "1.2.0");
    // Unlike the flags, current_version throws on a wrong type.
    EXPECT_THROW(VersionCheckResult::fromJson(base::Json::parse(R"({"current_version": 2})")), base::JsonTypeError);
}

}  // namespace
}  // namespace orvane::app
