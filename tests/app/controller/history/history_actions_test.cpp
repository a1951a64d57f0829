// The history as the user handles it: deleting a record, its detail sheet
// with copy and reuse, the record search page and reusing a record's text.
#include "tests/app/controller/dictation_scenario.h"

#include <gmock/gmock.h>

namespace orvane::app::testing {
namespace {

using controller::ViewKind;
using namespace std::chrono_literals;

// Drives the history through the actions of the home view and compares the controller's state, the
// stored records, the clipboard and the toasts. Each test begins with startWith, which signs in,
// launches, saves the given records and opens the records tab. Sheets and pages are answered
// through views.close, and the controller then needs settle, and for reused text also pumpFrame,
// before the input field is read. ReuseTest runs one body over several pairs of output and raw
// text.
DictationHistory record(std::string id, std::string output, std::string raw, base::Instant at,
                        WorkMode mode = WorkMode::dictate) {
    DictationHistory made;
    made.id = std::move(id);
    made.createdAt = at;
    made.outputText = std::move(output);
    made.rawText = std::move(raw);
    made.mode = mode;
    return made;
}

class HistoryActionsTest : public DictationRoadTest {
protected:
    // The list must not be empty: the wait at the end is met only once the state's history holds a
    // record.
    void startWith(std::vector<DictationHistory> records) {
        prepareSignedIn();
        launch();
        run(store->saveHistory(std::move(records)));
        views.home()->actions.selectTab(ui::AppTab::records);
        waitFor([&] { return !state().history.empty(); }, "the history");
    }
    // Reads the store anew on each call, so a persisted change can be told from one made in the
    // state alone.
    std::vector<DictationHistory> stored() { return run(store->loadHistory()); }
    // Goes through the home view, so it may be called only after the launch in startWith.
    ui::TextEditingModel& input() const { return *views.home()->state.inputController; }
};

// A record is the same only with the same id and creation time.
TEST_F(HistoryActionsTest, DeletingMatchesIdAndCreationTime) {
    const base::Instant now = clock.now();
    // The texts differ so that the surviving record can be recognised by its text after the
    // deletion.
    startWith({record("same", "新的", "", now), record("other", "别的", "", now - 2min)});
    ASSERT_EQ(state().history.size(), 2u);
    // Only the creation time differs from the stored record, by one minute. The toast appears all
    // the same, and waiting for it makes sure the action has run before the size is checked.
    views.home()->actions.deleteHistoryItem(record("same", "新的", "", now - 1min));
    waitFor([&] { return !views.toasts().empty() && views.toasts().back().text == QStringLiteral("记录已删除"); },
            "the first toast");
    EXPECT_EQ(state().history.size(), 2u) << "another creation time is another record";
    // The state's own record matches in both id and time. It has to be the newer one, since the
    // text left over is that of the record two minutes older.
    views.home()->actions.deleteHistoryItem(state().history[0]);
    waitFor([&] { return state().history.size() == 1; }, "the deletion");
    ASSERT_EQ(state().history.size(), 1u);
    EXPECT_EQ(state().history[0].outputText, "别的");
    // The state has already shrunk here; the store is read as well, because the deletion has to
    // outlast the session.
    ASSERT_EQ(stored().size(), 1u);
    EXPECT_EQ(stored()[0].outputText, "别的");
}

TEST_F(HistoryActionsTest, TheDetailSheetCopiesTrimmedTextAndReusesTheRecord) {
    startWith({record("1", " 会议改到周五 ", "", clock.now())});
    const DictationHistory shown = state().history[0];
    views.home()->actions.showHistoryDetail(shown);
    settle();
    ASSERT_EQ(views.openCount(ViewKind::historyDetailSheet), 1);
    const auto sheet = views.newest<controller::HistoryDetailSheetRequest>();
    EXPECT_EQ(sheet.record.outputText, " 会议改到周五 ");

    // A known foreign text and the change count taken after it let the checks below show that a
    // blank copy writes nothing at all.
    clipboard.simulateExternalCopyText("别处复制的");
    const std::int64_t changesBefore = clipboard.changeCount();
    const std::size_t toastsBefore = views.toasts().size();
    // Three blanks trim to nothing, so the copy answers false and adds exactly one toast, marked
    // as an error.
    EXPECT_FALSE(finish(sheet.copy("   ")));
    ASSERT_EQ(views.toasts().size(), toastsBefore + 1);
    EXPECT_EQ(views.toasts().back().text, QStringLiteral("这条记录没有可复制内容"));
    EXPECT_TRUE(views.toasts().back().isError);
    EXPECT_EQ(clipboard.changeCount(), changesBefore) << "the clipboard is left alone";
    EXPECT_EQ(clipboard.string(pasteboard::kPlainTextType), "别处复制的");
    // The copy drops the blank at either end, while the reuse further down keeps both in the input
    // field.
    EXPECT_TRUE(finish(sheet.copy(" 会议改到周五 ")));
    EXPECT_EQ(clipboard.string(pasteboard::kPlainTextType), "会议改到周五");
    EXPECT_EQ(clipboard.items().size(), 1u) << "the copy replaced what was there";
    // The text copied next is not blank, so its false answer can come only from the refused write.
    clipboard.setRefuseWrites(true);
    EXPECT_FALSE(finish(sheet.copy("再复制一次")))
        << "a refused copy is not reported as copied";
    clipboard.setRefuseWrites(false);

    // Reuse is asked for in the answer that closes the sheet, unlike the copy, which is a call
    // made while the sheet stays open.
    views.close(controller::HistoryDetailSheetAnswer{.reuseRecord = true});
    settle();
    views.pumpFrame();
    EXPECT_EQ(state().tab, ui::AppTab::voice);
    EXPECT_EQ(input().text(), QStringLiteral(" 会议改到周五 "));
    // The cursor stands behind the whole text: six characters and two blanks put it at 8.
    EXPECT_EQ(input().selection(), ui::TextSelection::collapsed(static_cast<int>(input().text().size())));
}

// One pair of texts and what must come of it. The inInput text is expected both in the input field
// and in voiceResultText.
struct ReuseCase {
    const char* name;
    const char* output;
    const char* raw;
    const char* inInput;
};

class ReuseTest : public HistoryActionsTest, public ::testing::WithParamInterface<ReuseCase> {};

// Reused text counts as recorded: leaving the voice tab writes nothing.
TEST_P(ReuseTest, TheInputGetsTheTextAndLeavingRecordsNothing) {
    startWith({record("1", "已有的", "", clock.now())});
    // Counted before the reuse, so a record written by either the reuse or the later tab change
    // would show.
    const std::size_t before = stored().size();
    // The page hands the record as it shows it, raw text included.
    views.home()->actions.useHistoryItem(record("2", GetParam().output, GetParam().raw, clock.now()));
    views.pumpFrame();
    EXPECT_EQ(input().text(), QString::fromUtf8(GetParam().inInput));
    EXPECT_EQ(state().voiceResultText, GetParam().inInput);
    EXPECT_EQ(state().tab, ui::AppTab::voice);
    views.home()->actions.selectTab(ui::AppTab::tools);
    settle();
    EXPECT_EQ(stored().size(), before);
}

// The output wins unless it is blank. Two blanks count as blank though the string is not empty, so
// raw " x" is taken, with its leading blank kept.
INSTANTIATE_TEST_SUITE_P(Texts, ReuseTest,
                         ::testing::Values(ReuseCase{"output_as_stored", " 好的 ", "raw", " 好的 "},
                                           ReuseCase{"empty_output_gives_raw", "", "abc", "abc"},
                                           ReuseCase{"blank_output_gives_raw_untrimmed", "  ", " x", " x"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HistoryActionsTest, TheSearchPageReloadsFirstAndReusesTheTappedRecord) {
    startWith({record("1", "第一条", "", clock.now())});
    // Written by someone else after the last read: the page shows it.
    run(store->saveHistory({record("2", "翻译结果", "原文", clock.now(), WorkMode::translate),
                            record("1", "第一条", "", clock.now() - 1s)}));
    views.home()->actions.openTool(ToolAction::translationHistory);
    settle();
    ASSERT_EQ(views.openCount(ViewKind::recordSearchPage), 1);
    const auto page = views.newest<controller::RecordSearchPageRequest>();
    EXPECT_EQ(page.title, "翻译记录");
    EXPECT_EQ(page.mode, WorkMode::translate);
    // Both records are handed over, the dictated one included, so the mode goes along with the
    // list and has not filtered it.
    const std::vector<DictationHistory>& records = page.records;
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].mode, WorkMode::translate);
    EXPECT_EQ(state().history.size(), 2u) << "the reload is adopted";

    // The index counts within the records given to the page, so 0 is the translation. Its output
    // text is reused, not the raw 原文.
    views.close(controller::RecordSearchPageAnswer{.index = 0});
    settle();
    views.pumpFrame();
    EXPECT_EQ(input().text(), QStringLiteral("翻译结果"));
    EXPECT_EQ(state().tab, ui::AppTab::voice);
}

TEST_F(HistoryActionsTest, ADismissedOrOutOfRangeAnswerReusesNothing) {
    startWith({record("1", "第一条", "", clock.now())});
    using Answer = std::optional<controller::ViewAnswer>;
    // An empty answer stands for a dismissed page. Index 5 lies beyond the single record and must
    // be ignored in the same way rather than read past the end.
    for (const Answer& answer : {Answer(), Answer(controller::RecordSearchPageAnswer{.index = 5})}) {
        views.home()->actions.openTool(ToolAction::searchRecords);
        settle();
        EXPECT_FALSE(views.newest<controller::RecordSearchPageRequest>().mode.has_value());
        // The kind is named because an empty answer carries no type that could tell which view it
        // closes.
        views.close(ViewKind::recordSearchPage, answer);
        settle();
        EXPECT_EQ(state().tab, ui::AppTab::records);
        EXPECT_TRUE(input().text().isEmpty());
    }
}

}  // namespace
}  // namespace orvane::app::testing
