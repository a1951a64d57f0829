// Import runs over a folder of fixture reports, with links, FIFOs and
// oversized files among them.
#include "shared/crash/report_import.h"

#include "base/json_reader.h"
#include "base/virtual_clock.h"
#include "shared/crash/diagnostic_report.h"
#include "tests/shared/crash/crash_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <sys/stat.h>
#include <unistd.h>

namespace orvane::crash {
namespace {

using namespace orvane::crash::testing;

// Runs importSystemReports over a fresh copy of the fixture reports and checks what it leaves in
// the queue folder. An event is written as <event id>.json; a .seen marker, named by the hash of
// the report's file name, keeps that report from being read again, and a .sent marker, named by
// the hash of the event id, keeps a delivered event from being written again. Tests change the
// folders between two imports to play out the next launch.
const std::string kVernioEvent = "macos-" + crashHash("5D1F0C2E-1111-4A6B-9C3D-000000000001");
const std::string kAppEvent = "macos-" + crashHash("HEADER-ONLY-INCIDENT");

// The names are made from hashes, whose order cannot be told from the source, so the expected list
// is sorted before it is compared element by element.
std::vector<std::string> sorted(std::vector<std::string> names) {
    std::sort(names.begin(), names.end());
    return names;
}

class ReportImport : public ::testing::Test {
protected:
    void SetUp() override {
        reports_ = freshFolder("reports");
        // Tests add and overwrite reports, so they work on a copy. It has to be recursive because
        // the input method's report lies in the Retired subfolder.
        std::filesystem::copy(fixtureFolder(), reports_, std::filesystem::copy_options::recursive);
        queue_ = freshFolder("queue");
    }

    // Uses the same folders and clock on each call, so only the files left in the queue carry
    // state from one run to the next.
    void importOnce() {
        importSystemReports({.queueFolder = queue_, .reportFolders = {reports_}, .installation = "install-1",
                             .homeFolder = "/Users/tester"},
                            clock_);
    }

    // A valid report of ours with its own incident, for the odd-file cases.
    std::string reportWithIncident(const std::string& incident) const {
        // An empty header and an empty exception object are enough for an event. Its id is
        // "macos-" and the hash of the incident, which is how the tests find the file.
        return "{}\n{\"incident\":\"" + incident +
               "\",\"bundleInfo\":{\"CFBundleIdentifier\":\"com.plaxon.revazodozidir\"},\"exception\":{}}";
    }

    std::filesystem::path reports_;
    std::filesystem::path queue_;
    base::VirtualClock clock_;
};

TEST_F(ReportImport, QueuesOurReportsOnceAndMarksThemSeen) {
    importOnce();
    EXPECT_EQ(namesEndingWith(queue_, ".json"), sorted({kAppEvent + ".json", kVernioEvent + ".json"}));
    // The marker hashes the bare file name: the input method's report was found in Retired, yet
    // the folder is not part of what is hashed.
    EXPECT_EQ(namesEndingWith(queue_, ".seen"), sorted({crashHash("Orvane AI 输入法-2024-06-02-080000.ips") + ".seen",
                                                        crashHash("VernioInputMethod-2024-05-01-102029.ips") + ".seen"}));
    const auto record = base::Json::parse(readFile(queue_ / (kVernioEvent + ".json")));
    EXPECT_EQ(record["component"], "input_method");
    EXPECT_EQ(record["installation_id"], "install-1");
    struct stat status {};
    ASSERT_EQ(::stat((queue_ / (kVernioEvent + ".json")).c_str(), &status), 0);
    // The mask leaves out the file type; what remains must let only the owner read and write.
    EXPECT_EQ(status.st_mode & 0777, 0600u);

    // Seen reports are not read again: a changed record stays as it is.
    writeFile(queue_ / (kVernioEvent + ".json"), "{\"event_id\":\"kept\"}");
    // The record goes but its .seen marker stays. That it does not come back shows that the marker
    // decides, not the presence of the record.
    std::filesystem::remove(queue_ / (kAppEvent + ".json"));
    importOnce();
    EXPECT_EQ(readFile(queue_ / (kVernioEvent + ".json")), "{\"event_id\":\"kept\"}");
    EXPECT_FALSE(std::filesystem::exists(queue_ / (kAppEvent + ".json")));
}

TEST_F(ReportImport, DeliveredEventIsNotWrittenAgainButItsReportIsMarked) {
    // Placed before the first import, so the report itself is still unseen while its event already
    // counts as delivered.
    writeFile(queue_ / (crashHash(kVernioEvent) + ".sent"), "1714530000");
    importOnce();
    EXPECT_FALSE(std::filesystem::exists(queue_ / (kVernioEvent + ".json")));
    EXPECT_TRUE(std::filesystem::exists(queue_ / (crashHash("VernioInputMethod-2024-05-01-102029.ips") + ".seen")));
}

TEST_F(ReportImport, UnusableReportsAreSkippedWithoutMarkersAndWithoutStoppingTheRun) {
    importOnce();
    // Malformed, foreign and exception-less reports leave no marker and are
    // looked at again; the two good ones went through regardless.
    EXPECT_EQ(namesEndingWith(queue_, ".seen").size(), 2u);
    EXPECT_EQ(namesEndingWith(queue_, ".json").size(), 2u);
}

// parseIPS throws for the deep report, which earns it a marker, and gives an empty result for the
// short one, which does not, because that file may still be growing.
TEST_F(ReportImport, AReportThatCanNeverBeReadIsMarkedSeenAndNotReadAgain) {
    const std::string deepName = "VernioInputMethod-2024-08-01-000000.ips";
    const std::string endsEarlyName = "VernioInputMethod-2024-08-02-000000.ips";
    const std::string deep = std::string(60000, '[') + std::string(60000, ']');
    writeFile(reports_ / deepName, "{}\n{\"bundleInfo\":{\"CFBundleIdentifier\":\"com.plaxon.revazodozidir\"},"
                                   "\"exception\":{\"signal\":" + deep + "}}");
    // The first 40 bytes end just after the key "bundleInfo", in the middle of the body.
    writeFile(reports_ / endsEarlyName, reportWithIncident("ENDS-EARLY").substr(0, 40));
    importOnce();
    EXPECT_TRUE(std::filesystem::exists(queue_ / (crashHash(deepName) + ".seen")));
    EXPECT_FALSE(std::filesystem::exists(queue_ / (crashHash(endsEarlyName) + ".seen")));
    // Both events come from the fixtures; neither of the files added here gives one yet.
    EXPECT_EQ(namesEndingWith(queue_, ".json").size(), 2u);

    // At the next launch the refused report is not read at all, while the
    // one that ended early is, now that it is whole.
    writeFile(reports_ / deepName, reportWithIncident("SAME-NAME"));
    writeFile(reports_ / endsEarlyName, reportWithIncident("ENDS-EARLY"));
    importOnce();
    EXPECT_FALSE(std::filesystem::exists(queue_ / ("macos-" + crashHash("SAME-NAME") + ".json")));
    EXPECT_TRUE(std::filesystem::exists(queue_ / ("macos-" + crashHash("ENDS-EARLY") + ".json")));
}

TEST_F(ReportImport, IgnoresLinksFifosAndOversizedFiles) {
    const auto outside = freshFolder("outside");
    // The target lies outside the report folder, so the import could reach it only by following
    // the link.
    writeFile(outside / "target.ips", reportWithIncident("VIA-LINK"));
    std::filesystem::create_symlink(outside / "target.ips", reports_ / "Runner-2024-07-02-000000.ips");
    // Opening a FIFO for reading would wait for a writer for ever.
    ASSERT_EQ(::mkfifo((reports_ / "VernioInputMethod-2024-07-01-000000.ips").c_str(), 0600), 0);
    std::string big = reportWithIncident("TOO-BIG");
    big.resize(kReportSizeLimit, ' ');  // trailing spaces keep it a valid report
    writeFile(reports_ / "talvoro-2024-07-03-000000.ips", big);
    std::string justUnder = reportWithIncident("JUST-UNDER");
    // One byte below the limit is accepted while exactly the limit is refused, so the limit itself
    // is already too much.
    justUnder.resize(kReportSizeLimit - 1, ' ');
    writeFile(reports_ / "talvoro-2024-07-04-000000.ips", justUnder);

    importOnce();
    EXPECT_FALSE(std::filesystem::exists(queue_ / ("macos-" + crashHash("VIA-LINK") + ".json")));
    EXPECT_FALSE(std::filesystem::exists(queue_ / ("macos-" + crashHash("TOO-BIG") + ".json")));
    EXPECT_TRUE(std::filesystem::exists(queue_ / ("macos-" + crashHash("JUST-UNDER") + ".json")));
    // Two events from the fixtures and JUST-UNDER.
    EXPECT_EQ(namesEndingWith(queue_, ".json").size(), 3u);
}

TEST_F(ReportImport, MissingFoldersContributeNothing) {
    importSystemReports({.queueFolder = queue_, .reportFolders = {reports_ / "absent"}, .installation = "i"}, clock_);
    // An empty ending matches every name, so neither events nor markers may be there.
    EXPECT_TRUE(namesEndingWith(queue_, "").empty());
}

}  // namespace
}  // namespace orvane::crash
