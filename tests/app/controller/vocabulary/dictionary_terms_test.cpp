// The dictionary as the user edits it: the sheet's callbacks, the editor's
// answers, the list's bound and clean-up, and what the input method reads.
#include "tests/app/controller/controller_scenario.h"

#include "app/controller/vocabulary/dictionary_terms.h"

#include <gmock/gmock.h>

namespace orvane::app::testing {
namespace {

using controller::DictionaryTerms;
using controller::ViewKind;

// Fixture for tests that begin with a known dictionary in the store and a running controller.
// Edits go through the callbacks the home view was given, so a test follows the path from callback
// to editor answer to changed state.
class DictionaryTermsTest : public ControllerScenario {
protected:
    // The terms are saved before the controller starts, because its load is what brings them into
    // the state. The closing settle lets startup work finish before a test acts.
    void startWithTerms(std::vector<DictionaryTerm> terms) {
        storeConsent();
        storeGuideCompleted();
        host->accessibilityGranted = true;
        run(store->saveDictionary(std::move(terms)));
        startController();
        waitFor([&] { return state().loaded && views.home().has_value(); }, "the load");
        settle();
    }

    // Answers the term editor with `term`, `hint`, runs `open` and waits for the toast.
    void editWith(const char* term, const char* hint, const std::function<void()>& open) {
        // The answer is put in place before open() runs, since the editor may ask for it at once.
        // Counting toasts first keeps a toast from an earlier edit from ending the wait.
        views.answerWith(controller::DictionaryTermEditorAnswer{.term = {term, hint}});
        const std::size_t toastsBefore = views.toasts().size();
        open();
        waitFor([&] { return views.toasts().size() > toastsBefore; }, "the editor's toast");
    }

    std::vector<std::string> termTexts() const {
        std::vector<std::string> texts;
        for (const DictionaryTerm& term : state().dictionaryTerms) texts.push_back(term.term);
        return texts;
    }
};

// The numbers run from 0 to 84, so cutting at 80 must leave 词79 last; a cut that kept the newest
// entries would end in 词84.
TEST(DictionaryTermListTest, KeepsTheFirstOfEachTrimmedTextUpTo80) {
    std::vector<DictionaryTerm> many;
    for (int i = 0; i < 85; ++i) many.push_back({"词" + std::to_string(i), ""});
    const auto bounded = DictionaryTerms::normalizeDictionaryTermList(many);
    ASSERT_EQ(bounded.size(), 80u);
    EXPECT_EQ(bounded.back().term, "词79");

    // Five entries become three. The second 张三 equals the first after trimming and is dropped with
    // its hint, Orvane and orvane differ by case and both stay, and a blank text goes even though
    // it has a hint.
    const auto cleaned = DictionaryTerms::normalizeDictionaryTermList(
        {{"  张三 ", " 人名 "}, {"张三", "另一个"}, {"Orvane", ""}, {"orvane", ""}, {"   ", "空"}});
    EXPECT_EQ(cleaned, (std::vector<DictionaryTerm>{{"张三", "人名"}, {"Orvane", ""}, {"orvane", ""}}));
}

TEST_F(DictionaryTermsTest, AnEditedTermGoesToTheTopAndReplacesTheOldAndTheSameText) {
    startWithTerms({{"王五", ""}, {"张三", "旧"}, {"赵六", ""}});

    // The edited entry does not keep its middle place: 张三 is taken out and the trimmed 李四 goes in
    // front of 王五 and 赵六.
    editWith(" 李四 ", " 新 ", [&] { views.home()->actions.editDictionaryTerm({"张三", "旧"}); });
    EXPECT_EQ(state().dictionaryTerms,
              (std::vector<DictionaryTerm>{{"李四", "新"}, {"王五", ""}, {"赵六", ""}}));
    EXPECT_EQ(views.toasts().back().text, QStringLiteral("已更新词条"));

    // Renaming 李四 to a text the list already holds removes two entries and inserts one, so three
    // terms become two and the hint is the newly typed one.
    editWith("王五", "改过", [&] { views.home()->actions.editDictionaryTerm({"李四", "新"}); });
    EXPECT_EQ(state().dictionaryTerms, (std::vector<DictionaryTerm>{{"王五", "改过"}, {"赵六", ""}}))
        << "one 王五 is left, the edited one, at the top";

    editWith("孙七", "", [&] { views.home()->actions.addDictionaryTerm(); });
    EXPECT_THAT(termTexts(), ::testing::ElementsAre("孙七", "王五", "赵六"));
    EXPECT_EQ(views.toasts().back().text, QStringLiteral("已添加词条"));
    // State and store must agree in order as well as content, since the next start reads the
    // stored list.
    EXPECT_EQ(run(store->loadDictionary()), state().dictionaryTerms);
}

TEST_F(DictionaryTermsTest, ACancelledEditorAndABlankDeletionChangeNothing) {
    startWithTerms({{"张三", ""}});
    // A dismissed editor raises no toast, so editWith would wait in vain here; settle gives any
    // unwanted change time to show up instead.
    views.answerDismissed(ViewKind::dictionaryTermEditor);
    views.home()->actions.addDictionaryTerm();
    settle();
    EXPECT_EQ(views.presentedCount(ViewKind::dictionaryTermEditor), 1);

    // Three spaces trim to an empty text, which names no term, so the request ends without a
    // deletion or a toast.
    views.home()->actions.deleteDictionaryTerm({"   ", ""});
    settle();
    EXPECT_THAT(termTexts(), ::testing::ElementsAre("张三"));
    EXPECT_TRUE(views.toasts().empty());
}

TEST_F(DictionaryTermsTest, TheSheetsCallbacksAddAndDelete) {
    startWithTerms({{"张三", "人名"}, {"王五", ""}});
    // The sheet is dismissed by script so that finish can return. The request recorded by the fake
    // views still holds its callbacks, which the test then calls directly.
    views.answerDismissed(ViewKind::dictionarySheet);
    finish(home->dictionary().showDictionarySheet());
    ASSERT_EQ(views.presented().back().kind, ViewKind::dictionarySheet);
    const auto sheet = views.newest<controller::DictionarySheetRequest>();
    EXPECT_EQ(sheet.terms.size(), 2u);

    // Deletion matches on the trimmed text alone: the stored hint is 人名 and the one passed is
    // empty, yet the entry goes.
    sheet.remove({" 张三 ", ""});
    waitFor([&] { return !views.toasts().empty(); }, "the deletion's toast");
    EXPECT_EQ(views.toasts().back().text, QStringLiteral("已删除词条"));
    EXPECT_THAT(termTexts(), ::testing::ElementsAre("王五"));

    views.answerWith(controller::DictionaryTermEditorAnswer{.term = {"新词", ""}});
    sheet.add();
    // The deletion's toast is still in the list, so the addition's is the second one.
    waitFor([&] { return views.toasts().size() == 2; }, "the addition's toast");
    EXPECT_THAT(termTexts(), ::testing::ElementsAre("新词", "王五"));
}

}  // namespace
}  // namespace orvane::app::testing
