// Preparing the input method over the real channels, on virtual time: the
// host's status moves as the system takes the input method up; the scheme
// and the options go through the host.
#include "tests/app/controller/controller_scenario.h"

#include "base/qt/detach.h"
#include "platform/channels/channel_names.h"

#include <gmock/gmock.h>

namespace orvane::app::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// Starts the controller against a fake host with consent, guide and accessibility already settled,
// so the tests begin at a loaded home. They call home->inputMethod(), move the virtual clock, and
// then compare the host's recorded calls, the setup state and the toasts. The index kept in from
// separates the calls a test caused from those of start-up.
class InputMethodSetupTest : public ControllerScenario {
protected:
    // Consent, the completed guide and the accessibility grant have to be in place before
    // startController(), because start-up acts on them. The wait and settle() then let start-up's
    // own host calls land before the index is taken.
    void SetUp() override {
        ControllerScenario::SetUp();
        storeConsent();
        storeGuideCompleted();
        host->accessibilityGranted = true;
        startController();
        waitFor([&] { return state().loaded && state().postPrivacyServicesStarted; }, "the load");
        settle();
        // Comes last on purpose: taken any earlier, start-up's own input-method calls would be
        // counted as part of a test's preparation.
        from = host->records().size();
    }

    // The preparation's calls on the input-method channel since the set-up.
    std::vector<FakeHost::Record> preparationCalls() const {
        std::vector<FakeHost::Record> calls;
        for (std::size_t i = from; i < host->records().size(); ++i) {
            // The filter goes by method name alone and keeps the recorded order and times, so
            // other host traffic in between does not disturb the expected sequences.
            const FakeHost::Record& record = host->records()[i];
            if (record.method == "isInputMethodInstalled" || record.method == "prepareInputMethod" ||
                record.method == "installInputMethod" || record.method == "selectInputMethod")
                calls.push_back(record);
        }
        return calls;
    }
    // Repeated calls are kept, so a test can check how often a method was called as well as the
    // order.
    std::vector<std::string> preparationMethods() const {
        std::vector<std::string> names;
        for (const FakeHost::Record& record : preparationCalls()) names.push_back(record.method);
        return names;
    }

    // An index into host->records(), not a count of calls. A test with several cases may move it
    // forward to start counting afresh.
    std::size_t from = 0;
};

// Each row pairs the fake host's readiness setting with the calls that must follow from it. A row
// with fewer than six polls cannot have a second selection.
struct PollCase {
    const char* name;
    int readsUntilReady;
    int polls;           // status reads after the first selection
    bool selectedAgain;  // after the sixth wait
    bool ready;
};

class InputMethodPollTest : public InputMethodSetupTest, public ::testing::WithParamInterface<PollCase> {};

TEST_P(InputMethodPollTest, NotInstalledIsInstalledSelectedAndPolledOnVirtualTime) {
    const PollCase& c = GetParam();
    host->inputMethodInstalled = false;
    host->inputMethodReadsUntilReady = c.readsUntilReady;
    // Detached, because the preparation waits on virtual time and the test itself has to move that
    // clock on.
    base::detach(home->inputMethod().ensureMacosInputMethodReady());
    // Twelve polls of 350 ms take 4.2 s, so 6 s covers the longest row and leaves 1.8 s in which a
    // thirteenth poll would show up.
    advance(std::chrono::seconds(6), std::chrono::milliseconds(350));

    // The state is read once before the installation and once after it. Both reads come before the
    // first selection and do not count as polls.
    std::vector<std::string> expected{"isInputMethodInstalled", "prepareInputMethod", "installInputMethod",
                                      "isInputMethodInstalled", "selectInputMethod"};
    for (int poll = 1; poll <= c.polls; ++poll) {
        expected.push_back("isInputMethodInstalled");
        // The second selection follows the sixth read and precedes the seventh. With 3 polls the
        // loop ends before this point; with 8 or 12 it is expected once.
        if (poll == 6 && c.selectedAgain) expected.push_back("selectInputMethod");
    }
    EXPECT_THAT(preparationMethods(), ElementsAreArray(expected));
    // Each poll 350 ms after the one before, the first 350 ms after the selection.
    std::optional<base::Instant> previous;
    for (const FakeHost::Record& record : preparationCalls()) {
        // Until the first selection previous is empty, so the two earlier reads are not measured.
        // The second selection matches neither branch, which leaves the seventh poll measured from
        // the sixth.
        if (record.method == "selectInputMethod" && !previous) {
            previous = record.at;
        } else if (record.method == "isInputMethodInstalled" && previous) {
            // Exact equality is possible because the times come from the virtual clock.
            EXPECT_EQ(record.at - *previous, std::chrono::milliseconds(350));
            previous = record.at;
        }
    }
    EXPECT_EQ(state().setup.macosInputMethodSetupState().isReady(), c.ready);
    EXPECT_EQ(home->inputMethod().macosInputMethodReadyFuture(), nullptr) << "the finished preparation is let go";
}

// The last row needs 100 reads, far more than the twelve polls allowed, so the preparation ends
// without a ready input method.
INSTANTIATE_TEST_SUITE_P(Polls, InputMethodPollTest,
                         ::testing::Values(PollCase{"ReadyAfterThreeReads", 3, 3, false, true},
                                           PollCase{"ReadyAfterEightReadsSelectedTwice", 8, 8, true, true},
                                           PollCase{"NeverReadyGivesUpAfterTwelve", 100, 12, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(InputMethodSetupTest, ConcurrentCallersShareOnePreparationAndALaterCallStartsAnother) {
    host->inputMethodInstalled = false;
    host->inputMethodReadsUntilReady = 2;
    bool firstDone = false;
    bool secondDone = false;
    // The lambda captures nothing and takes its references as parameters, which are kept in the
    // coroutine's frame. Captures would live in the temporary lambda object, which is gone by the
    // time the coroutine resumes.
    [](controller::InputMethodSetup& setup, bool& done) -> QCoro::Task<> {
        co_await setup.ensureMacosInputMethodReady();
        done = true;
    }(home->inputMethod(), firstDone);
    // This caller arrives while the first is still waiting. It has to join the running
    // preparation, which the single installation and single prepare call below confirm.
    [](controller::InputMethodSetup& setup, bool& done) -> QCoro::Task<> {
        co_await setup.ensureMacosInputMethodReady();
        done = true;
    }(home->inputMethod(), secondDone);
    settle();
    EXPECT_FALSE(firstDone || secondDone) << "both wait for the polls";
    // Two polls of 350 ms are due after 700 ms, so one second is enough for both callers to be
    // resumed.
    advance(std::chrono::seconds(1), std::chrono::milliseconds(350));
    EXPECT_TRUE(firstDone && secondDone);
    EXPECT_EQ(host->count("installInputMethod"), 1);
    EXPECT_EQ(host->count("prepareInputMethod"), 1);

    // Marks where the shared preparation's calls end, so that the comparison below covers just
    // those of the third call.
    const std::size_t reads = preparationMethods().size();
    finish(home->inputMethod().ensureMacosInputMethodReady());
    const std::vector<std::string> methods = preparationMethods();
    EXPECT_THAT(std::vector(methods.begin() + static_cast<std::ptrdiff_t>(reads), methods.end()),
                ElementsAre("isInputMethodInstalled"))
        << "a ready input method is read once and left alone";
}

// Takes enabled as a channel value rather than a bool, so a case can send the text "true" where
// the boolean belongs. The five flags in the loop are always true.
channels::Value statusMap(channels::Value enabled, bool selected) {
    channels::ValueMap status;
    for (const char* flag : {"installed", "available", "menuEnabled", "menuPrimed", "statusItemVisible"})
        status.set(flag, true);
    status.set("enabled", std::move(enabled));
    status.set("selected", selected);
    return channels::Value(std::move(status));
}

TEST_F(InputMethodSetupTest, ReadinessCountsTheFirstSixFlagsOnlyAsBooleanTrue) {
    // An unselected input method still counts as ready, so the first case selects nothing. Text in
    // place of a boolean does not count, so the second goes through the whole polling.
    const struct {
        const char* name;
        channels::Value status;
        bool selects;
    } cases[] = {
        {"not selected but otherwise ready", statusMap(channels::Value(true), false), false},
        {"enabled as the text true", statusMap(channels::Value("true"), true), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Moved up for each case, so that its counts leave out the calls of the case before.
        from = host->records().size();
        host->inputMethod.script("isInputMethodInstalled", channels::MethodResponse::success(c.status));
        host->inputMethod.script("prepareInputMethod", channels::MethodResponse::success(c.status));
        base::detach(home->inputMethod().ensureMacosInputMethodReady());
        // Five seconds outlast the 4.2 s of polling. The preparation must be over before the next
        // case, whose call would otherwise join it instead of starting its own.
        advance(std::chrono::seconds(5), std::chrono::milliseconds(350));
        const auto methods = preparationMethods();
        EXPECT_EQ(std::count(methods.begin(), methods.end(), "selectInputMethod"), c.selects ? 2 : 0);
        // Thirteen is the first read plus twelve polls. The status says installed, so the extra
        // read that follows an installation does not occur; a ready input method is read once.
        EXPECT_EQ(std::count(methods.begin(), methods.end(), "isInputMethodInstalled"), c.selects ? 13 : 1);
    }
}

TEST_F(InputMethodSetupTest, AFailedInstallationSaysWhyOrGivesTheStandardNotice) {
    channels::ValueMap refusedQuietly;
    refusedQuietly.set("installed", false);
    refusedQuietly.set("available", false);
    // Copied before the message is added, so the two refusals differ in nothing but the message.
    channels::ValueMap refusedWithReason = refusedQuietly;
    // The surrounding spaces are deliberate: the expected notice is the same text without them.
    refusedWithReason.set("message", "  安装包缺失  ");
    const struct {
        const char* name;
        channels::MethodResponse answer;
        const char* notice;
    } cases[] = {
        {"no message", channels::MethodResponse::success(channels::Value(refusedQuietly)),
         "输入法组件安装失败，请重新构建后再试"},
        {"the host's reason, trimmed", channels::MethodResponse::success(channels::Value(refusedWithReason)),
         "安装包缺失"},
        {"a failing call", channels::MethodResponse::failure({"install_failed", "ditto failed", {}}),
         "输入法组件安装失败，请重新构建后再试"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        host->inputMethod.script("installInputMethod", c.answer);
        // A successful call that answers "not installed" and a failing call both come back as
        // false. The failing call's own text, "ditto failed", does not reach the user.
        EXPECT_FALSE(finish(home->inputMethod().installMacosInputMethod()));
        EXPECT_TRUE(lastToastIs(c.notice)) << views.toasts().back().text.toStdString();
        EXPECT_TRUE(views.toasts().back().isError);
    }
}

TEST_F(InputMethodSetupTest, SchemeChangesOnlyForAnotherKnownIdAndSaysSo) {
    const std::size_t toasts = views.toasts().size();
    // The first id is the scheme already in use and the second is not a known one. Neither may
    // reach the host or show a toast.
    finish(home->inputMethod().setMacosPinyinInputScheme("full_pinyin"));
    finish(home->inputMethod().setMacosPinyinInputScheme("double_pinyin_unknown"));
    EXPECT_EQ(host->count("setPinyinInputScheme"), 0);
    EXPECT_EQ(views.toasts().size(), toasts);

    finish(home->inputMethod().setMacosPinyinInputScheme("double_pinyin_flypy"));
    EXPECT_EQ(host->count("setPinyinInputScheme"), 1);
    EXPECT_EQ(host->pinyinScheme, "double_pinyin_flypy");
    EXPECT_EQ(state().setup.macosPinyinInputScheme(), "double_pinyin_flypy");
    EXPECT_TRUE(lastToastIs("已切换为小鹤双拼"));

    // The id is known and differs from the current one, so the host is asked. Its false answer
    // leaves the earlier scheme in the state and brings an error notice.
    host->inputMethod.script("setPinyinInputScheme", channels::MethodResponse::success(channels::Value(false)));
    finish(home->inputMethod().setMacosPinyinInputScheme("double_pinyin_natural"));
    EXPECT_EQ(state().setup.macosPinyinInputScheme(), "double_pinyin_flypy");
    EXPECT_TRUE(lastToastIs("拼音方案保存失败，请稍后重试"));
}

TEST_F(InputMethodSetupTest, OptionsChangeThroughTheHostAndAreReadFromItsAnswer) {
    finish(home->inputMethod().setMacosInputPreference("input.chinese_punctuation.v1", false));
    EXPECT_EQ(host->count("setInputPreference"), 0) << "a stored key name is not an option name";

    finish(home->inputMethod().setMacosInputPreference("chinesePunctuation", false));
    ASSERT_EQ(host->count("setInputPreference"), 1);
    EXPECT_FALSE(state().setup.macosInputPreferences().chinesePunctuation);
    // Looking the option up with at() also checks that the host holds it under this same name,
    // since a missing key would throw.
    EXPECT_FALSE(host->inputPreferences.at("chinesePunctuation"));

    // With no "preferences" entry the answer itself is read for options, and an absent option
    // counts as true. Both the requested false and the earlier false for chinesePunctuation are
    // therefore gone afterwards: the state is replaced, not merged.
    channels::ValueMap bare;
    bare.set("saved", true);
    host->inputMethod.script("setInputPreference", channels::MethodResponse::success(channels::Value(bare)));
    finish(home->inputMethod().setMacosInputPreference("enterCommitsRawPinyin", false));
    EXPECT_EQ(state().setup.macosInputPreferences(), MacosInputPreferences{})
        << "the whole answer, without options, reads all true";

    // Even a refused save carries options, here an empty map that reads as all true. The refusal
    // shows in one added toast.
    channels::ValueMap refused;
    refused.set("saved", false);
    refused.set("preferences", channels::Value(channels::ValueMap{}));
    host->inputMethod.script("setInputPreference", channels::MethodResponse::success(channels::Value(refused)));
    const std::size_t toasts = views.toasts().size();
    finish(home->inputMethod().setMacosInputPreference("shiftTogglesLanguage", false));
    EXPECT_EQ(state().setup.macosInputPreferences(), MacosInputPreferences{});
    ASSERT_EQ(views.toasts().size(), toasts + 1);
    EXPECT_TRUE(lastToastIs("输入偏好保存失败，请稍后重试"));
}

TEST_F(InputMethodSetupTest, InputMethodSettingsInstallFirstAndSayWhenTheyCannotOpen) {
    host->inputMethod.script("openInputMethodSettings", channels::MethodResponse::success(channels::Value(false)));
    finish(home->inputMethod().openInputMethodSettings());
    const auto methods = host->methods();
    // The search starts at from, to pass over any installation made during start-up. This relies
    // on methods() having one name for each record, in the same order.
    const auto install = std::find(methods.begin() + from, methods.end(), "installInputMethod");
    ASSERT_NE(install, methods.end());
    // Searching from the installation onwards checks the order too: an opening recorded before it
    // would not be found.
    EXPECT_NE(std::find(install, methods.end(), "openInputMethodSettings"), methods.end());
    EXPECT_TRUE(lastToastIs("无法打开系统输入法设置"));
}

}  // namespace
}  // namespace orvane::app::testing
