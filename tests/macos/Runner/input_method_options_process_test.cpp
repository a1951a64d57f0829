// The input method's domain shared with another program: values that program
// writes are read as the library expects, and the host's writes reach the disk.
#include "macos/Runner/input_method_options.h"
#include "platform/prefs/file_preference_store.h"
#include "platform/prefs/preferences_root.h"
#include "tests/macos/Runner/host_fixture.h"
#include "tests/platform/prefs/child_process.h"

namespace orvane::host::testing {
namespace {

using channels::Value;
using channels::ValueMap;

// Runs the host's bridge on a file-backed preference store while a second program reads and writes
// the same domain. One test carries values from that program to the host, the other from the host
// to that program. The child's exit code is checked at each step, so a failed tool run is not
// mistaken for a wrong value.
const std::string kSharedDomainName(InputMethodOptions::kPinyinSchemePreferencesDomain);

class SharedOptionsDomain : public HostFixture {
protected:
    void SetUp() override {
        files = std::make_unique<prefs::FilePreferenceStore>(prefs::preferencesRootOfThisProcess().value());
        // The fixture borrows this pointer while files keeps ownership, and it is set before the
        // bridge starts.
        preferenceStore = files.get();
        startBridge();
    }
    void TearDown() override {
        // The store is released last, since preferenceStore still points at it while the base
        // class tears down.
        HostFixture::TearDown();
        files.reset();
    }

    static orvane::testing::Finished prefsTool(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), ORVANE_PREFS_TOOL);
        return orvane::testing::runProgram(arguments);
    }

    std::unique_ptr<prefs::FilePreferenceStore> files;
};

TEST_F(SharedOptionsDomain, AnotherProgramsSchemeReadsAsFullPinyinUnlessSupported) {
    ASSERT_EQ(prefsTool({"set", kSharedDomainName, "pinyin.input_scheme.v1", "string", "shuangpin"}).exitCode, 0);
    EXPECT_EQ(answerOf<im::GetPinyinInputScheme>(), Value("full_pinyin"));
    // The same bridge stays up across this write, so a scheme cached at the first query would
    // still answer full_pinyin.
    ASSERT_EQ(prefsTool({"set", kSharedDomainName, "pinyin.input_scheme.v1", "string", "double_pinyin_flypy"}).exitCode, 0);
    EXPECT_EQ(answerOf<im::GetPinyinInputScheme>(), Value("double_pinyin_flypy"));
}

TEST_F(SharedOptionsDomain, TheHostsWritesAreOnDiskWhenItAnswers) {
    EXPECT_EQ(answerOf<im::SetPinyinInputScheme>(ValueMap{{"scheme", "double_pinyin_natural"}}), Value(true));
    EXPECT_EQ(answerOf<im::SetInputPreference>(ValueMap{{"key", "numberSelectsCandidates"}, {"enabled", false}})
                  .asMapOrEmpty()
                  .get("saved"),
              Value(true));
    // Nothing flushes between the answer and this read in another process, so a value held only in
    // host memory would fail here.
    const auto scheme = prefsTool({"get", kSharedDomainName, "pinyin.input_scheme.v1"});
    EXPECT_EQ(scheme.exitCode, 0);
    EXPECT_NE(scheme.output.find("double_pinyin_natural"), std::string::npos) << scheme.output;
    const auto option = prefsTool({"get", kSharedDomainName, "input.number_selects_candidates.v1"});
    EXPECT_EQ(option.exitCode, 0);
    EXPECT_NE(option.output.find("false"), std::string::npos) << option.output;
}

}  // namespace
}  // namespace orvane::host::testing
