// The fingerprint text: the time's shortest exact form, and the missing parts.
#include <gtest/gtest.h>

#include <fstream>

#include <fcntl.h>
#include <sys/stat.h>

#include "macos/Runner/installer/payload_fingerprint.h"
#include "tests/support/test_environment.h"

namespace orvane::runner {
namespace {

// The last two rows differ on purpose. Attributes that were read but hold neither size nor time
// still give a full fingerprint with zeros, while absent attributes give an empty string instead
// of a partial one.
TEST(PayloadFingerprint, JoinsVersionBuildSizeAndTheShortestTime) {
    struct Case {
        std::string version, build;
        std::optional<ArchiveAttributes> attributes;
        std::string fingerprint;
    };
    const Case cases[] = {
        {"1.4", "7", ArchiveAttributes{512, 12.0}, "1.4:7:512:12.0"},
        {"1.4", "7", ArchiveAttributes{512, 12.25}, "1.4:7:512:12.25"},
        {"1.4", "7", ArchiveAttributes{512, 1700000000.0}, "1.4:7:512:1700000000.0"},  // never "1.7e+09"
        {"1.4", "7", ArchiveAttributes{512, 0.1}, "1.4:7:512:0.1"},
        {"", "", ArchiveAttributes{512, 12.0}, "::512:12.0"},  // no version or build in the host's Info.plist
        {"1.4", "7", ArchiveAttributes{std::nullopt, std::nullopt}, "1.4:7:0:0.0"},
        {"1.4", "7", std::nullopt, ""},  // attributes unreadable
    };
    for (const auto& c : cases) {
        EXPECT_EQ(payloadFingerprint(c.version, c.build, c.attributes), c.fingerprint) << c.fingerprint;
    }
}

TEST(PayloadFingerprint, ARealFilesNanosecondTimeReadsBackExactly) {
    const auto archive = orvane::testing::testHome() / "VernioInputMethod.zip";
    // The temporary stream is flushed and closed at the end of this statement, so no later write
    // can move the time set below.
    std::ofstream(archive) << "0123456789";
    // The first entry is the access time, left alone by UTIME_OMIT, and the second is the
    // modification time.
    const timespec times[2] = {{0, UTIME_OMIT}, {1700000000, 123456789}};
    ASSERT_EQ(::utimensat(AT_FDCWD, archive.c_str(), times, 0), 0);
    const auto attributes = readArchiveAttributes(archive);
    ASSERT_TRUE(attributes.has_value());
    EXPECT_EQ(attributes->size, 10);
    const std::string fingerprint = payloadFingerprint("1.4", "7", attributes);
    const std::string time = fingerprint.substr(fingerprint.rfind(':') + 1);
    EXPECT_EQ(fingerprint, "1.4:7:10:" + time);
    // A double near 1.7e9 has steps of about 2.4e-7 s, so the nanoseconds are rounded; the
    // expected value goes through the same rounding.
    EXPECT_EQ(std::stod(time), 1700000000.0 + 123456789 / 1e9);
    EXPECT_EQ(std::stod(time), *attributes->modificationSeconds);
    EXPECT_FALSE(readArchiveAttributes(orvane::testing::testHome() / "missing.zip").has_value());
    // Here a regular file stands where a folder should be, a different failure from a missing
    // name.
    EXPECT_FALSE(readArchiveAttributes(archive / "below-a-file").has_value());
}

}  // namespace
}  // namespace orvane::runner
