// The system's text replacements read from the fake host, their import into
// the custom phrases, and the suggested-phrase switch.
#include "tests/app/controller/controller_scenario.h"

#include "app/controller/vocabulary/system_phrases.h"

#include <gmock/gmock.h>

namespace orvane::app::testing {
namespace {

using ::testing::ElementsAre;
using Entries = std::vector<CustomPhraseEntry>;

// Fixture whose custom phrases come from the store and whose system phrases come from the fake
// host. A test may change the host's list after the start, because each import or refresh it runs
// is awaited before the state is checked.
class SystemPhrasesTest : public ControllerScenario {
protected:
    void startWithPhrases(const Entries& local) {
        storeConsent();
        storeGuideCompleted();
        host->accessibilityGranted = true;
        run(store->saveCustomPhraseEntries(local));
        startController();
        waitFor([&] { return state().loaded && views.home().has_value(); }, "the load");
        settle();
    }
    // Builds distinct texts such as 已有0, 已有1 and so on with empty codes, so a position in the list
    // can be read off the text.
    static Entries numbered(const char* prefix, int count) {
        Entries entries;
        for (int i = 0; i < count; ++i) entries.push_back({prefix + std::to_string(i), ""});
        return entries;
    }
    void importAll() {
        finish(views.home()->actions.importAllSystemPhrases());
        settle();
    }
    // An empty string stands for no toast yet, which lets a wait condition call this before the
    // first toast has appeared.
    QString lastToast() const { return views.toasts().empty() ? QString() : views.toasts().back().text; }
};

TEST_F(SystemPhrasesTest, TheReadKeeps100DistinctNonEmptyTexts) {
    startWithPhrases({});
    // The host ends up with 121 entries: 115 distinct texts, five repeats of 短语0 among the first
    // ones, and a blank in front. If blanks and repeats used up the limit of 100, the last text
    // kept would be 短语93 and not 短语99.
    for (int i = 0; i < 115; ++i) host->systemPhrases.emplace_back("短语" + std::to_string(i), "Dy Yu");
    for (int i = 0; i < 5; ++i) host->systemPhrases.insert(host->systemPhrases.begin() + 2 * i + 1, {"短语0", "x"});
    host->systemPhrases.insert(host->systemPhrases.begin(), {"  ", "kb"});
    finish(home->systemPhrases().refreshSystemPhrases());
    const auto& read = state().systemPhrases;
    ASSERT_EQ(read.size(), 100u);
    // The code loses its inner space but keeps its capitals at this stage. It also shows that the
    // first 短语0 won, since the repeats carry the code x.
    EXPECT_EQ(read.front(), (CustomPhraseEntry{"短语0", "DyYu"}));
    EXPECT_EQ(read.back().text, "短语99");
    EXPECT_TRUE(state().systemPhrasesAvailable);
    EXPECT_FALSE(state().systemPhrasesLoading);
    EXPECT_EQ(host->count("getSystemPhrases"), 1);
}

TEST_F(SystemPhrasesTest, TheImportPutsNewPhrasesOnTopUpToTheLimit) {
    // With 28 phrases present and a limit of 30 there is room for two. Of the six system phrases
    // 已有3 is already there, matched by text despite its other code, so five are new: two go in and
    // three are reported as over the limit.
    Entries present = numbered("已有", 28);
    startWithPhrases(present);
    host->systemPhrases = {{"已有3", "yy"}, {"新0", "Xin Ling"}, {"新1", ""}, {"新2", ""}, {"新3", ""}, {"新4", ""}};
    importAll();
    EXPECT_EQ(lastToast(), QStringLiteral("已导入 2 条，另 3 条超出常用语 30 条上限"));
    ASSERT_EQ(state().customPhraseEntries.size(), 30u);
    // The import also lowers the code's case, so Xin Ling becomes xinling, whereas a plain read
    // keeps the capitals. New phrases keep the system's order above the old ones.
    EXPECT_EQ(state().customPhraseEntries[0], (CustomPhraseEntry{"新0", "xinling"}));
    EXPECT_EQ(state().customPhraseEntries[1].text, "新1");
    EXPECT_EQ(state().customPhraseEntries[2].text, "已有0");
    EXPECT_EQ(run(store->loadCustomPhraseEntries()), state().customPhraseEntries);

    // The list is now full while 新2 to 新4 are still waiting, so the second import is refused
    // outright, as an error rather than a count.
    importAll();
    EXPECT_EQ(lastToast(), QStringLiteral("常用语最多 30 条，请先删除一条"));
    EXPECT_TRUE(views.toasts().back().isError);
}

TEST_F(SystemPhrasesTest, ImportMessagesWhenNothingCanBeImported) {
    startWithPhrases({{"甲", "jia"}});
    struct Case {
        const char* name;
        std::function<void(FakeHost&)> script;
        const char* toast;
        bool isError;
    };
    // The cases share one host and one controller, so their order matters: each script adds to
    // what the earlier ones left. The case without a message sets only the message and relies on
    // the host having been made unavailable by the case before it.
    const Case cases[] = {
        {"all present", [](FakeHost& h) { h.systemPhrases = {{"甲", "other"}}; }, "系统短语已经全部导入", false},
        {"none in the system", [](FakeHost& h) { h.systemPhrases.clear(); }, "系统中暂无可导入的自定义短语", false},
        {"unavailable with the host's message",
         [](FakeHost& h) {
             h.systemPhrasesAvailable = false;
             // The host's own wording is shown to the user, trimmed at both ends; a fixed text
             // takes over when it is empty.
             h.systemPhrasesMessage = " 此系统没有文本替换 ";
         },
         "此系统没有文本替换", true},
        {"unavailable without a message", [](FakeHost& h) { h.systemPhrasesMessage = ""; }, "暂时无法读取系统短语，请重试",
         true},
        {"a failed read", [](FakeHost& h) { h.systemPhrasesFail = true; }, "当前系统未开放用户词典访问", true},
    };
    for (const Case& c : cases) {
        c.script(*host);
        importAll();
        EXPECT_EQ(lastToast(), QString::fromUtf8(c.toast)) << c.name;
        EXPECT_EQ(views.toasts().back().isError, c.isError) << c.name;
        // 甲 keeps its own code jia even in the first case, where the system offers the same text
        // with the code other.
        EXPECT_EQ(state().customPhraseEntries, (Entries{{"甲", "jia"}})) << c.name << ": nothing saved";
    }
    // The toast for a failed read carries a general text, so the log is where the failure itself
    // is recorded.
    EXPECT_THAT(logs.allMessages(), ::testing::HasSubstr("system phrases read failed: "));
}

TEST_F(SystemPhrasesTest, TheSuggestedPhraseSwitchAddsAndRemoves) {
    startWithPhrases({{"甲", "jia"}, {"乙", "yi"}});
    // The text is trimmed before it is looked up. It is not in the list, so the switch adds it at
    // the top with an empty code.
    views.home()->keyboardActions.toggleSuggestedPhrase(QStringLiteral(" 好的 "));
    waitFor([&] { return lastToast() == QStringLiteral("已添加到常用语"); }, "the addition");
    EXPECT_EQ(state().customPhraseEntries, (Entries{{"好的", ""}, {"甲", "jia"}, {"乙", "yi"}}));

    // After trimming, the spaces and the newline are gone and the text matches 甲, so the same call
    // now removes the entry, code included.
    views.home()->keyboardActions.toggleSuggestedPhrase(QStringLiteral("  甲\n"));
    waitFor([&] { return lastToast() == QStringLiteral("已从常用语移除"); }, "the removal");
    EXPECT_EQ(state().customPhraseEntries, (Entries{{"好的", ""}, {"乙", "yi"}}));

    // Saving straight to the store bypasses the controller, so its state has to be refreshed
    // before the switch can see 30 phrases and refuse a new one.
    const Entries full = numbered("满", 30);
    run(store->saveCustomPhraseEntries(full));
    finish(home->phrases().refreshCustomPhrasesFromStore());
    views.home()->keyboardActions.toggleSuggestedPhrase(QStringLiteral("新的"));
    waitFor([&] { return lastToast() == QStringLiteral("键盘常用语最多 30 条，请先删除一条"); }, "the refusal");
    EXPECT_TRUE(views.toasts().back().isError);
    // Reading the store back proves that the refusal left the saved list untouched, not just the
    // one in memory.
    EXPECT_EQ(run(store->loadCustomPhraseEntries()), full);
}

}  // namespace
}  // namespace orvane::app::testing
