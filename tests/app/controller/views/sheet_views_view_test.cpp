// The controller's sheets and dialogs on a real window: clicks and keys into
// each view, the value its route closes with and the callbacks it makes, and
// one road from the dictionary sheet through the term editor and back.
#include "app/controller/views/navigator_views.h"
#include "app/controller/views/sheet_views.h"
#include "app/controller/voice_typing_home.h"
#include "app/dictionary_term.h"
#include "app/role_tool_spec.h"
#include "app/services/store/local_store.h"
#include "app/ui/route.h"
#include "app/ui/theme/theme_palette.h"
#include "platform/channels/messenger_link.h"
#include "platform/pasteboard/fake_pasteboard.h"
#include "platform/prefs/file_preference_store.h"
#include "tests/app/controller/fake_host.h"
#include "tests/app/controller/road_view_support.h"
#include "tests/support/test_environment.h"
#include "tests/support/view/awaited.h"
#include "tests/support/view/view_test.h"
#include "tools/reference-service/reference_service.h"

#include <QNetworkAccessManager>

#include <gtest/gtest.h>

#include <chrono>

namespace orvane::app::testing {
namespace {

using namespace std::chrono_literals;
using orvane::testing::Awaited;
using orvane::testing::startAwaiting;
// Two layers have to be told apart. `finished()` says whether the view has closed; after that,
// `value` is an optional that is empty when it closed without an answer. Tests check the first
// before they read the second.
template <typename Request>
using Answer = std::shared_ptr<Awaited<std::optional<typename Request::Answer>>>;

// A callback that records its calls (the text it is given, if any) and
// answers `answer` at once.
struct RecordedCallback {
    // The callbacks that take no text add an empty string, so the size counts the calls in each
    // form.
    std::vector<std::string> calls;
    // What answering() replies: for the sheets here, whether the copy or the save succeeded. The
    // test sets it before the sheet opens.
    bool answer = false;

    std::function<QCoro::Task<bool>(std::string)> answering() {
        // The lambda keeps a pointer to this object, so the recorder must outlive the sheet and
        // stay where it is. The body awaits nothing, so a call is recorded by the time it returns,
        // and tests can count right after a click.
        return [this](std::string text) -> QCoro::Task<bool> {
            calls.push_back(std::move(text));
            co_return answer;
        };
    }
    std::function<QCoro::Task<>()> completing() {
        return [this]() -> QCoro::Task<> {
            calls.emplace_back();
            co_return;
        };
    }
    std::function<void()> plain() {
        return [this] { calls.emplace_back(); };
    }
};

// Depth-first in the visual tree: a repeater's items are not its QObject children.
QQuickItem* findVisual(QQuickItem& item, const QString& name) {
    // The item itself is tried before its children, and the first match wins. Where several rows
    // repeat a name, a search from the top gives the first row's item; to reach another row,
    // search from that row.
    if (item.objectName() == name) return &item;
    for (QQuickItem* child : item.childItems()) {
        if (QQuickItem* found = findVisual(*child, name)) return found;
    }
    return nullptr;
}


// Whether an answer came, and whether with a value; none while the view is open.
template <typename T>
std::function<std::optional<bool>()> closedState(std::shared_ptr<Awaited<std::optional<T>>> answer) {
    // Turns answers of different types into one function type, so that a table loop can treat
    // different editors alike: no value while open, false when closed without an answer, true when
    // closed with one.
    return [answer] { return answer->finished() ? std::optional(answer->value->has_value()) : std::nullopt; };
}

// Shows one sheet or dialog at a time through SheetViews and works it with clicks and keys. open()
// starts the view and hands back its pending answer, inTop() finds items in the view just opened,
// and the test then reads the answer or the recorded callbacks. No controller takes part, so
// whatever a callback would do in the product is supplied by the test.
class SheetViewsTest : public orvane::testing::ViewTest {
protected:
    orvane::testing::ViewHarness& harness() { return view({.windowSize = {1120, 760}}); }

    template <typename Request>
    Answer<Request> open(Request request) {
        // present() completes only when the view closes, so its task is started and kept instead
        // of awaited. Events are then processed so that the items can be found and clicked as soon
        // as open() returns.
        Answer<Request> answer = startAwaiting(sheets().present(std::move(request)));
        harness().processEvents();
        return answer;
    }

    controller::SheetViews& sheets() {
        // Made on first use, because it needs the harness's navigator. The harness's time zone
        // goes in as well; the history sheet's times depend on it.
        if (!sheets_) sheets_.emplace(harness().navigator(), harness().timeZone());
        return *sheets_;
    }

    // The item named `name` inside the top route's content.
    QQuickItem& inTop(const QString& name) {
        // Only the top route is searched, so an item of a view lying underneath cannot be found by
        // mistake.
        ui::Route* top = harness().navigator().topRoute();
        QQuickItem* found = top == nullptr ? nullptr : findVisual(*top->content(), name);
        // A reference cannot say "not found", so a missing item throws. GoogleTest reports that as
        // a failure of the test, with the name in the text.
        if (found == nullptr) throw std::runtime_error("no item " + name.toStdString() + " in the top route");
        return *found;
    }

    // The text field inside a FormTextField.
    QQuickItem& fieldInput(const QString& fieldName) {
        // Text, placeholder and focus belong to the inner input, not to the form field around it.
        // The field must have an `input` property that holds an item.
        return *qvariant_cast<QQuickItem*>(inTop(fieldName).property("input"));
    }

    bool topIsOpen() const { return harness_const().navigator().topRoute() != nullptr; }
    // harness() is not const, so this cast is what lets topIsOpen() be const.
    orvane::testing::ViewHarness& harness_const() const { return const_cast<SheetViewsTest*>(this)->harness(); }

    // Empty until sheets() is first called, so go through sheets() and do not read it directly.
    std::optional<controller::SheetViews> sheets_;
};

TEST_F(SheetViewsTest, TermEditorChecksTheTermMovesOnWithEnterAndClosesWithTrimmedTexts) {
    // A request without `editing` means a new term, hence the title for adding and the empty
    // fields.
    const auto answer = open(controller::DictionaryTermEditorRequest());
    EXPECT_EQ(inTop("dialogSurfaceTitle").property("text").toString(), QStringLiteral("添加词条"));
    // The typing below has no click before it, so it reaches the term field only if the focus
    // starts there.
    EXPECT_TRUE(fieldInput("termField").hasActiveFocus()) << "the term field has the focus at the start";

    // Spaces alone must count as blank, so the check has to look at the trimmed text.
    harness().typeText(QStringLiteral("   "));
    harness().click(inTop("editorSubmit"));
    EXPECT_FALSE(answer->finished()) << "a blank term keeps the editor open";
    // The same item is read again after more typing, to see the error appear and then go away
    // without the editor being opened anew.
    QQuickItem& error = *inTop("termField").findChild<QQuickItem*>(QStringLiteral("fieldError"));
    EXPECT_TRUE(error.isVisible());
    EXPECT_EQ(error.property("text").toString(), QStringLiteral("请输入词条"));
    harness().saveScreenshots("blank-term");

    // Again no click: the refused submit must leave the term field taking the keys. The blank
    // after the term is there to be trimmed.
    harness().typeText(QStringLiteral("林远 "));
    EXPECT_FALSE(error.isVisible()) << "typing a term clears the error";
    harness().pressKey(Qt::Key_Return);
    EXPECT_TRUE(fieldInput("hintField").hasActiveFocus()) << "Enter in the term moves to the hint";
    harness().typeText(QStringLiteral(" lin yuan "));
    harness().saveScreenshots("filled");
    // Enter depends on the field: in the term it moved on to the hint, and in the hint, the last
    // field, it submits.
    harness().pressKey(Qt::Key_Return);

    ASSERT_TRUE(answer->finished());
    ASSERT_TRUE(answer->value->has_value());
    EXPECT_EQ(answer->value->value().term, (DictionaryTerm{"林远", "lin yuan"})) << "both trimmed";
}

TEST_F(SheetViewsTest, EditorsOpenOnTheEditedRecordAndCloseWithNoneOnCancelCloseAndBarrier) {
    // A row sets either `term` or `phrase`, and that choice decides which editor opens. The name
    // decides how it is closed.
    struct Case {
        const char* name;
        std::optional<DictionaryTerm> term;       // the term editor's, or
        std::optional<CustomPhraseEntry> phrase;  // the phrase editor's
        const char* title;
        const char* firstField;
        const char* firstText;
    };
    const Case cases[] = {
        {"cancel", DictionaryTerm{"张三", "人名"}, std::nullopt, "编辑词条", "termField", "张三"},
        {"close", std::nullopt, CustomPhraseEntry{"好的", "hd"}, "编辑常用语", "phraseTextField", "好的"},
        {"barrier", DictionaryTerm{"李四", ""}, std::nullopt, "编辑词条", "termField", "李四"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The two requests have different answer types, and closedState gives both branches the
        // same type. Without it the conditional would not compile.
        const std::function<std::optional<bool>()> closed =
            c.term ? closedState(open(controller::DictionaryTermEditorRequest{.editing = c.term}))
                   : closedState(open(controller::CustomPhraseEditorRequest{.editing = c.phrase}));
        EXPECT_EQ(inTop("dialogSurfaceTitle").property("text").toString(), QString::fromUtf8(c.title));
        EXPECT_EQ(fieldInput(QString::fromLatin1(c.firstField)).property("text").toString(), QString::fromUtf8(c.firstText));
        // The records are already filled in, so the button offers to save; the edited values must
        // not come back when the editor is dismissed.
        EXPECT_EQ(inTop("editorSubmit").property("label").toString(), QStringLiteral("保存"));
        if (std::string_view(c.name) == "cancel") {
            harness().saveScreenshots("editing-term");
            harness().click(inTop("editorCancel"));
        } else if (std::string_view(c.name) == "close") {
            harness().click(inTop("dialogSurfaceClose"));
        } else {
            // Near the corner the click misses the dialog's card and hits the barrier around it.
            harness().clickAt({10, 10});
        }
        harness().processEvents();
        ASSERT_TRUE(closed().has_value());
        // The outer optional says that the editor closed, the inner false that it closed without a
        // value. Each round ends closed, so the next one starts with no editor open.
        EXPECT_FALSE(*closed());
    }
}

TEST_F(SheetViewsTest, PhraseCodeKeepsLettersOnlyAndThePlaceholderFollowsTheText) {
    const auto answer = open(controller::CustomPhraseEditorRequest());
    EXPECT_EQ(inTop("dialogSurfaceTitle").property("text").toString(), QStringLiteral("添加常用语"));
    // The reference is kept while the phrase is typed into the other field, so the second look at
    // the placeholder shows the same input reacting.
    QQuickItem& code = fieldInput("phraseCodeField");
    EXPECT_EQ(code.property("placeholderText").toString(), QStringLiteral("留空后自动使用拼音首字母"));

    harness().typeText(QStringLiteral("好的"));
    // The expected code comes from the store's own function, so the test checks that the
    // placeholder shows that code without spelling out how a phrase maps to it.
    const std::string automatic = LocalStore::automaticPhraseShortcutCode("好的");
    // With an empty code the comparison below would also pass for a placeholder that shows no
    // code.
    ASSERT_FALSE(automatic.empty());
    EXPECT_EQ(code.property("placeholderText").toString(),
              QStringLiteral("留空后自动使用 ") + QString::fromStdString(automatic));
    harness().saveScreenshots("automatic-code");

    harness().pressKey(Qt::Key_Return);
    // From "Ab1-C 好" the digit, the dash, the space and the Chinese character are dropped, which
    // leaves "AbC". The field keeps the case as typed.
    harness().typeText(QStringLiteral("Ab1-C 好"));
    EXPECT_EQ(code.property("text").toString(), QStringLiteral("AbC")) << "digits, symbols and Chinese are dropped";
    harness().saveScreenshots("typed-code");
    harness().pressKey(Qt::Key_Return);

    ASSERT_TRUE(answer->finished());
    ASSERT_TRUE(answer->value->has_value());
    // The field showed "AbC", yet the entry holds "abc": the code is put into lower case on
    // closing, not while typing.
    EXPECT_EQ(answer->value->value().entry, (CustomPhraseEntry{"好的", "abc"}));
}

TEST_F(SheetViewsTest, ABlankPhraseShowsItsErrorUntilALetterIsTyped) {
    const auto answer = open(controller::CustomPhraseEditorRequest());
    harness().typeText(QStringLiteral("  "));
    harness().click(inTop("editorSubmit"));
    QQuickItem& error = *inTop("phraseTextField").findChild<QQuickItem*>(QStringLiteral("fieldError"));
    EXPECT_TRUE(error.isVisible());
    EXPECT_EQ(error.property("text").toString(), QStringLiteral("请输入常用语内容"));
    EXPECT_FALSE(answer->finished());
    harness().saveScreenshots("blank-phrase");
    harness().typeText(QStringLiteral("a"));
    EXPECT_FALSE(error.isVisible());
    harness().click(inTop("editorSubmit"));
    ASSERT_TRUE(answer->finished());
    // The two blanks typed first must not be part of the phrase, whether or not they were still in
    // the field.
    EXPECT_EQ(answer->value->value().entry.text, "a");
}

TEST_F(SheetViewsTest, TranslationTargetMarksTheNormalisedValueAndClosesWithTheTappedOne) {
    // The value is untidy on purpose: the blanks and the full word must be reduced to "en" before
    // a row can match.
    const auto answer = open(controller::TranslationTargetDialogRequest{.translateTo = " English "});
    // A row counts as marked when its mark has this blue. The rows share the mark's object name,
    // so the row is found first and the mark inside it; a search from the top would give the first
    // row's mark each time.
    const auto marked = [&](const char* value) {
        return findVisual(inTop(QStringLiteral("translationTarget_") + QString::fromLatin1(value)),
                          QStringLiteral("translationTargetMark"))
            ->property("color")
            .value<QColor>() == QColor(0x4B7CFF);
    };
    EXPECT_FALSE(marked("auto"));
    EXPECT_FALSE(marked("zh"));
    EXPECT_TRUE(marked("en")) << "\" English \" reads as en";
    harness().saveScreenshots("english");

    harness().click(inTop("translationTarget_zh"));
    ASSERT_TRUE(answer->finished());
    EXPECT_EQ(answer->value->value().target, "zh");

    const auto closed = open(controller::TranslationTargetDialogRequest{.translateTo = "fr"});
    // An unknown target must not fall back to "auto": the user would otherwise see a choice that
    // was not made.
    EXPECT_FALSE(marked("auto") || marked("zh") || marked("en")) << "an unknown target marks nothing";
    harness().click(inTop("translationTargetClose"));
    ASSERT_TRUE(closed->finished());
    EXPECT_FALSE(closed->value->has_value());
}

TEST_F(SheetViewsTest, PickersCloseWithTheTappedActionsName) {
    const auto tool = open(controller::ToolPickerSheetRequest());
    harness().stepAnimations(200ms);
    harness().saveScreenshots("tools");
    // The tile's object name carries the action's name, and the answer must carry that same
    // action.
    harness().click(inTop("toolTile_roleEmail"));
    ASSERT_TRUE(tool->finished());
    EXPECT_EQ(tool->value->value().action, ToolAction::roleEmail);

    const auto role = open(controller::RolePickerSheetRequest());
    harness().saveScreenshots("roles");
    harness().click(inTop("roleTile_roleWorkReport"));
    ASSERT_TRUE(role->finished());
    EXPECT_EQ(role->value->value().role, ToolAction::roleWorkReport);

    const auto dismissed = open(controller::RolePickerSheetRequest());
    harness().click(inTop("sheetClose"));
    ASSERT_TRUE(dismissed->finished());
    // Dismissing gives an answer without a value, which the caller can tell from any role.
    EXPECT_FALSE(dismissed->value->has_value());
}

TEST_F(SheetViewsTest, DictionaryRowsCallBackWithTheirTermAfterTheSheetClosed) {
    struct Case {
        const char* button;
        const char* callback;
        // Index of the row whose button is pressed; -1 stands for the add button, which belongs to
        // no row.
        int row;
    };
    const Case cases[] = {{"dictionaryDelete", "delete", 0}, {"dictionaryEdit", "edit", 1}, {"dictionaryAdd", "add", -1}};
    const std::vector<DictionaryTerm> terms{{"张三", " 人名 "}, {"Orvane", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.callback);
        // The entries are optional because adding has no term: such a call is stored as an empty
        // entry, and the three lists can still be compared in the same way.
        std::vector<std::optional<DictionaryTerm>> added, edited, removed;  // each call's term
        // Starts as true so that the check at the end fails unless the removal callback really ran
        // and saw the sheet closed.
        bool openWhenCalled = true;
        controller::DictionarySheetRequest request{.terms = terms};
        request.add = [&] { added.emplace_back(); };
        request.edit = [&](DictionaryTerm term) { edited.emplace_back(std::move(term)); };
        request.remove = [&](DictionaryTerm term) {
            // The state is noted inside the callback, since after the click the sheet is closed in
            // any case and the order could no longer be seen. topIsOpen() comes first because
            // topRoute() may be null.
            openWhenCalled = topIsOpen() && harness().navigator().topRoute()->isOpen();
            removed.emplace_back(std::move(term));
        };
        const auto answer = open(std::move(request));
        if (c.row == 0) {
            const auto rows = harness().findItems(QStringLiteral("dictionaryRow"));
            ASSERT_EQ(rows.size(), 2);
            // The stored hint is " 人名 " but the row shows it trimmed.
            EXPECT_EQ(rows[0]->findChild<QQuickItem*>("dictionaryHint")->property("text").toString(), QStringLiteral("人名"));
            EXPECT_FALSE(rows[1]->findChild<QQuickItem*>("dictionaryHint")->isVisible()) << "no hint line for a blank hint";
            harness().saveScreenshots("terms");
        }
        // The edit and delete buttons have the same names in both rows, so they are looked up
        // inside the wanted row. The add button stands alone and is found from the top.
        QQuickItem* button = c.row < 0 ? &inTop(QString::fromLatin1(c.button))
                                       : harness().findItems(QStringLiteral("dictionaryRow"))[c.row]->findChild<QQuickItem*>(
                                             QString::fromLatin1(c.button));
        harness().click(*button);
        harness().processEvents();
        ASSERT_TRUE(answer->finished());
        // The sheet closes without a value even when a button was used: what the user chose
        // travels through the callback, not through the answer.
        EXPECT_FALSE(answer->value->has_value());
        EXPECT_EQ(harness().navigator().topRoute(), nullptr);
        // Picks the list that this case's button should have filled. The sum at the end then shows
        // that neither of the other two callbacks ran.
        const auto calls = c.row == 0 ? removed : c.row == 1 ? edited : added;
        ASSERT_EQ(calls.size(), 1u);
        if (c.row >= 0) {
            // The callback gets the term as it was given to the sheet, so for row 0 the hint still
            // has the blanks that the display trimmed.
            EXPECT_EQ(calls[0], terms[c.row]);
        }
        if (c.row == 0) {
            EXPECT_FALSE(openWhenCalled) << "the sheet closes before the deletion";
        }
        EXPECT_EQ(added.size() + edited.size() + removed.size(), 1u);
    }

    const auto empty = open(controller::DictionarySheetRequest());
    EXPECT_TRUE(inTop("dictionaryEmpty").isVisible());
    harness().saveScreenshots("empty");
}

DictationHistory historyRecord(const char* raw, const char* output, const char* profile, const char* provider) {
    // The record is read from JSON instead of being filled field by field, so the sheet gets its
    // time and texts as the record's own reader produces them. The time is in UTC.
    return DictationHistory::fromJson({{"id", "1"},
                                       {"created_at", "2024-03-05T01:07:00.000Z"},
                                       {"mode", "dictate"},
                                       {"profile_name", profile},
                                       {"raw_text", raw},
                                       {"output_text", output},
                                       {"provider", provider}},
                                      base::Instant());
}

TEST_F(SheetViewsTest, HistoryCopyReadsCopiedFor1400msAndUseClosesWithTrue) {
    // Declared before the sheet opens and alive until the test ends, because the sheet's callback
    // points to it.
    RecordedCallback copy{.answer = true};
    controller::HistoryDetailSheetRequest request{.record = historyRecord("原话", "  整理后的文字  ", "会议", "mock")};
    request.copy = copy.answering();
    const auto answer = open(std::move(request));
    EXPECT_EQ(inTop("historySectionTitle").property("text").toString(), QStringLiteral("整理结果"));
    EXPECT_EQ(inTop("historyText").property("text").toString(), QStringLiteral("整理后的文字"));
    QStringList chips;
    for (QQuickItem* chip : harness().findItems(QStringLiteral("historyChipLabel"))) chips << chip->property("text").toString();
    // 01:07 UTC reads as 09:07, so the harness's zone is eight hours ahead. The list is compared
    // whole: the provider "mock" must not appear as a chip.
    EXPECT_EQ(chips, (QStringList{QStringLiteral("语音输入"), QStringLiteral("2024-03-05 09:07"), QStringLiteral("会议")}));
    harness().saveScreenshots("record");

    harness().click(inTop("historyCopy"));
    ASSERT_EQ(copy.calls.size(), 1u);
    // The copied text is what the sheet shows: the output without its outer blanks, not the raw
    // text.
    EXPECT_EQ(copy.calls[0], "整理后的文字");
    EXPECT_EQ(inTop("historyCopy").property("label").toString(), QStringLiteral("已复制"));
    harness().saveScreenshots("copied");
    // The two steps test both sides of the limit: at 1399 ms the label still says copied, and the
    // one further millisecond makes 1400 and brings the old label back.
    harness().advanceTime(1399ms);
    EXPECT_EQ(inTop("historyCopy").property("label").toString(), QStringLiteral("已复制"));
    harness().advanceTime(1ms);
    EXPECT_EQ(inTop("historyCopy").property("label").toString(), QStringLiteral("复制"));

    harness().click(inTop("historyUse"));
    ASSERT_TRUE(answer->finished());
    // Using the record closes the sheet with a value, while the close button gives none; a caller
    // can therefore tell the two apart.
    EXPECT_TRUE(answer->value->value().reuseRecord);
}

TEST_F(SheetViewsTest, AnEmptyRecordShowsNoContentAndARefusedCopyChangesNothing) {
    RecordedCallback copy{.answer = false};
    // One text is a blank and the other is empty, so both must count as missing for the
    // placeholder to appear.
    controller::HistoryDetailSheetRequest request{.record = historyRecord(" ", "", "键盘输入", "")};
    request.copy = copy.answering();
    const auto answer = open(std::move(request));
    EXPECT_EQ(inTop("historyText").property("text").toString(), QStringLiteral("暂无内容"));
    EXPECT_EQ(inTop("historySectionTitle").property("text").toString(), QStringLiteral("输入内容"));
    harness().saveScreenshots("empty-typed");
    harness().click(inTop("historyCopy"));
    // The copy callback is asked even though there is nothing to show; its refusal is what keeps
    // the label unchanged below.
    ASSERT_EQ(copy.calls.size(), 1u);
    EXPECT_EQ(inTop("historyCopy").property("label").toString(), QStringLiteral("复制"));
    harness().click(inTop("sheetClose"));
    ASSERT_TRUE(answer->finished());
    EXPECT_FALSE(answer->value->has_value());
}

TEST_F(SheetViewsTest, RoleEnableSavesAChangedPromptFirstAndStartsOnlyWhenSaved) {
    // Looked up for its built-in prompt, which the sheet must show again after a reset.
    const RoleToolSpec& role = *roleToolSpecFor(ToolAction::roleEmail);
    struct Case {
        const char* name;
        // Null and "" differ: null leaves the prompt untouched and so expects no save, while ""
        // clears it, which is a change and expects one.
        const char* typed;  // replaces the prompt; null keeps it
        bool saveAnswer;
        std::size_t saves;
        bool closesWithTrue;
    };
    const Case cases[] = {
        {"unchanged", nullptr, true, 0, true},
        {"changed and saved", "  写得更正式一些  ", true, 1, true},
        {"emptied and refused", "", false, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordedCallback save{.answer = c.saveAnswer}, reset;
        // The override flag is what brings up the custom badge; the refused case later checks that
        // a reset takes it away.
        controller::RoleDetailSheetRequest request{
            .role = ToolAction::roleEmail, .prompt = "我的提示词", .hasOverride = true};
        request.save = save.answering();
        request.reset = reset.completing();
        const auto answer = open(std::move(request));
        EXPECT_TRUE(inTop("roleCustomBadge").isVisible());
        if (c.saves == 0) harness().saveScreenshots("custom-prompt");
        if (c.typed != nullptr) {
            // Typing alone would add to the old prompt, so it is selected and deleted first. The
            // separate Delete matters for the "" case, where no text follows that could replace
            // the selection.
            harness().click(inTop("rolePromptField"));
            harness().pressKey(Qt::Key_A, Qt::ControlModifier);
            harness().pressKey(Qt::Key_Delete);
            harness().typeText(QString::fromUtf8(c.typed));
        }
        harness().click(inTop("roleEnable"));
        harness().processEvents();
        // Enabling saves just a changed prompt: no call for the untouched one, one call for each
        // of the others.
        ASSERT_EQ(save.calls.size(), c.saves);
        if (c.saves > 0) {
            // The sheet trims before it saves: "  写得更正式一些  " arrives without the blanks, and the
            // emptied prompt arrives as "".
            EXPECT_EQ(save.calls[0], QString::fromUtf8(c.typed).trimmed().toStdString());
        }
        // A refused save must keep the sheet open, so that the role does not start with a prompt
        // that was not stored.
        EXPECT_EQ(answer->finished(), c.closesWithTrue);
        if (c.closesWithTrue) {
            EXPECT_TRUE(answer->value->value().enableRole);
        } else {
            harness().click(inTop("roleReset"));
            harness().processEvents();
            EXPECT_EQ(reset.calls.size(), 1u);
            // The prompt is turned into a QString by pointer and length, so the conversion does
            // not rely on a terminating zero.
            EXPECT_EQ(inTop("rolePromptField").property("text").toString(), QString::fromUtf8(role.prompt.data(), role.prompt.size()));
            EXPECT_FALSE(inTop("roleCustomBadge").isVisible());
            // The refused case left the sheet open. It is closed here, before the recorders its
            // callbacks point to go out of scope.
            harness().click(inTop("sheetClose"));
        }
    }
}

std::vector<AudioInputDeviceOption> microphones() {
    // Rows are counted from the automatic choice, so device i stands in row i + 1: "usb-1" in row
    // 1 and "built-in" in row 2.
    return {{"usb-1", "外接麦克风"}, {"built-in", "MacBook 麦克风"}};
}

TEST_F(SheetViewsTest, MicrophoneDialogClosesWithTheTappedRowsIdOrTheDefault) {
    struct Case {
        int row;
        const char* answer;  // blank: the automatic choice
    };
    // Row 0 is the automatic choice and answers with a blank id. Row 2 is the second device, so an
    // answer that is off by one would give "usb-1" instead.
    const Case cases[] = {{0, ""}, {2, "built-in"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        const auto answer =
            open(controller::DesktopMicrophoneDialogRequest{.devices = microphones(), .selectedDeviceId = "usb-1"});
        const auto rows = harness().findItems(QStringLiteral("microphoneRow"));
        ASSERT_EQ(rows.size(), 3);
        // The preselected "usb-1" is the first device and therefore row 1; row 0 is checked too,
        // so that the automatic row is not marked beside it.
        EXPECT_EQ(rows[1]->property("selected"), QVariant(true));
        EXPECT_EQ(rows[0]->property("selected"), QVariant(false));
        if (c.row == 0) {
            harness().stepAnimations(250ms);
            harness().saveScreenshots("devices");
        }
        harness().click(*rows[c.row]);
        ASSERT_TRUE(answer->finished());
        EXPECT_EQ(answer->value->value().deviceId, c.answer);
    }

    const auto none = open(controller::DesktopMicrophoneDialogRequest());
    // Without devices this dialog drops even the automatic row, unlike the picker sheet, which
    // keeps it.
    EXPECT_TRUE(harness().findItems(QStringLiteral("microphoneRow")).isEmpty());
    EXPECT_TRUE(inTop("microphoneNoDevices").isVisible());
    harness().saveScreenshots("no-devices");
    harness().click(inTop("dialogSurfaceClose"));
    ASSERT_TRUE(none->finished());
    EXPECT_FALSE(none->value->has_value());
}

TEST_F(SheetViewsTest, MicrophonePickerShowsTheBannerAndItsGrantClosesThenCallsBack) {
    RecordedCallback settings;
    // No devices are given either, so the banner and the empty note have to show together.
    controller::MicrophonePickerSheetRequest request{.microphoneGranted = false};
    request.openMicrophoneSettings = settings.plain();
    const auto answer = open(std::move(request));
    EXPECT_TRUE(inTop("microphonePermissionBanner").isVisible());
    EXPECT_TRUE(inTop("microphoneEmpty").isVisible());
    ASSERT_EQ(harness().findItems(QStringLiteral("microphoneRow")).size(), 1) << "the automatic row only";
    harness().saveScreenshots("no-permission");
    harness().click(inTop("microphoneGrant"));
    ASSERT_TRUE(answer->finished());
    // Granting is no choice of a microphone: the sheet closes without a value, and the callback
    // alone carries the request to open the settings.
    EXPECT_FALSE(answer->value->has_value());
    EXPECT_EQ(settings.calls.size(), 1u);

    // "gone" matches neither device. The sheet must not mark the automatic row in its place, which
    // would show a choice that is not the stored one.
    const auto chosen = open(controller::MicrophonePickerSheetRequest{
        .devices = microphones(), .selectedDeviceId = "gone", .microphoneGranted = true});
    const auto rows = harness().findItems(QStringLiteral("microphoneRow"));
    ASSERT_EQ(rows.size(), 3);
    for (QQuickItem* row : rows) EXPECT_EQ(row->property("selected"), QVariant(false)) << "a gone device marks nothing";
    EXPECT_FALSE(inTop("microphonePermissionBanner").isVisible());
    harness().saveScreenshots("devices");
    harness().click(*rows[1]);
    ASSERT_TRUE(chosen->finished());
    // Row 1 is the first device, as row 0 is the automatic choice. This sheet answers with the
    // whole device, while the dialog gives only its id.
    EXPECT_EQ(chosen->value->value().device, microphones()[0]);
}

// The sheets keep one light look in both modes; the desktop dialogs follow the
// theme, their buttons and the error line on their card included.
TEST_F(SheetViewsTest, InDarkModeTheSheetsStayLightAndTheDialogsFollowTheTheme) {
    harness().theme().setMode(ui::Theme::Mode::Dark);
    // Colours fade when the mode changes, so the animations are stepped 50 ms past the end of the
    // transition. Read earlier, a colour could lie between the two palettes.
    harness().stepAnimations(std::chrono::milliseconds(ui::Theme::kTransitionMs + 50));
    const ui::ThemePalette light = ui::lightPalette();
    const ui::ThemePalette dark = ui::darkPalette();
    // Submitting the empty editor brings up the error line, whose colour is among those checked.
    const auto blankTermEditor = [this] {
        open(controller::DictionaryTermEditorRequest());
        harness().click(inTop("editorSubmit"));
    };
    struct Case {
        const char* item;
        const char* property;
        QColor expected;
    };
    // The views are opened through functions because their requests have different types and the
    // term editor needs a click as well.
    struct ViewCase {
        const char* view;
        std::function<void()> open;
        std::vector<Case> checks;
    };
    const ViewCase views[] = {
        {"tool picker", [this] { open(controller::ToolPickerSheetRequest()); },
         {{"sheetCard", "color", light.surface}, {"sheetTitle", "color", light.text}}},
        {"translation target", [this] { open(controller::TranslationTargetDialogRequest{.translateTo = "en"}); },
         {{"translationTargetCard", "color", light.surface},
          {"translationTargetMark", "color", light.uncheckedMark}}},  // the first row's: "auto" is not chosen
        {"blank term editor", blankTermEditor,
         {{"dialogSurfaceCard", "color", dark.surface},
          {"editorSubmit", "color", dark.primary},
          {"editorCancel", "accent", dark.primary},
          {"editorCancel", "outline", dark.outlineStrong},
          {"fieldError", "color", dark.error}}},
    };
    for (const ViewCase& v : views) {
        SCOPED_TRACE(v.view);
        // The view of the last round is not closed first. That does no harm, since inTop()
        // searches just the newest route.
        v.open();
        for (const Case& c : v.checks) {
            const QColor shown = inTop(QString::fromLatin1(c.item)).property(c.property).value<QColor>();
            // Both colours are compared as #AARRGGBB text, so a difference in opacity counts and a
            // failure prints readable values.
            EXPECT_EQ(shown.name(QColor::HexArgb).toStdString(), c.expected.name(QColor::HexArgb).toStdString())
                << c.item << "." << c.property;
        }
    }
}

// The road: the vocabulary tool opens the sheet, "添加词条" the editor, and
// the saved term is in the sheet when it opens again.
class DictionaryRoadViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The service has to run first, because the controller is given its address. A failed
        // ASSERT in SetUp also keeps the test body from running.
        const auto started = service.start();
        ASSERT_TRUE(started.baseUrl.has_value());
        // The service offers the running build: no update dialog over the sheet.
        service.settings().release["build_number"] = controller::RunningVersion{}.buildNumber;
        view.load(QStringLiteral("VoiceTypingApp"));
        QQuickItem& slot = view.item(QStringLiteral("homeSlot"));
        // Built after the load, since it needs the `homeSlot` item of the loaded view. The
        // function passed here answers true at once, so no page has to be clicked for it.
        views = std::make_unique<controller::NavigatorViews>(
            view.window(), view.items(), slot, view.navigator(),
            [](ui::Navigator&) -> QCoro::Task<bool> { co_return true; }, signIn.services());
        // Consent, finished guide and the one term are stored before the controller exists, so its
        // start-up finds them. The test waits for exactly one loaded term.
        run(store.savePrivacyConsentAccepted());
        run(store.saveMacosVoiceSetupGuideCompleted());
        run(store.saveDictionary({{"张三", "人名"}}));
        home = std::make_unique<controller::VoiceTypingHome>(roadCollaborators(view, {store, link, *views, network, clipboard}, *started.baseUrl));
    }

    void TearDown() override {
        // The controller was built on *views, so it must go first. The warnings are checked last,
        // so that those from the teardown count too.
        home.reset();
        views.reset();
        view.expectNoQmlWarnings();
    }

    template <typename T>
    T run(QCoro::Task<T> task) {
        return runOnWindow(view, std::move(task));
    }

    template <typename Predicate>
    bool turnUntil(Predicate done) {
        // The qualified name is needed: inside the class a bare turnUntil means this member, not
        // the helper it forwards to.
        return testing::turnUntil(view, done);
    }

    QQuickItem* inTop(const char* name) {
        ui::Route* top = view.navigator().topRoute();
        // Gives null instead of throwing when the item or the route is missing, so turnUntil can
        // ask again until the view is there.
        return top == nullptr ? nullptr : findVisual(*top->content(), QString::fromLatin1(name));
    }

    QStringList shownTerms() {
        QStringList terms;
        // The texts are taken in the order in which the rows are found, so the comparisons below
        // also check the order of the terms.
        for (QQuickItem* term : view.findItems(QStringLiteral("dictionaryTerm"))) terms << term->property("text").toString();
        return terms;
    }

    // Declared first because the store and the host take its clock and its scheduler. Members are
    // destroyed in reverse order, so it also outlives them.
    orvane::testing::ViewHarness view{{.windowSize = {1120, 760}}};
    tools::ReferenceService service;
    QNetworkAccessManager network;
    prefs::FilePreferenceStore preferences{orvane::testing::testHome() / "dictionary-road-prefs"};
    LocalStoreMemory memory;
    LocalStore store{{.preferences = &preferences, .memory = &memory, .clock = &view.clock()}};
    channels::MessengerLink link;
    FakeHost host{link.host(), view.scheduler()};
    pasteboard::FakePasteboard clipboard;
    SignInStandIns signIn{view};
    // Filled in SetUp, once the view is loaded, and released by hand in TearDown.
    std::unique_ptr<controller::NavigatorViews> views;
    std::unique_ptr<controller::VoiceTypingHome> home;
};

TEST_F(DictionaryRoadViewTest, AddingFromTheSheetShowsTheSavedTermInTheSheet) {
    home->initState();
    ASSERT_TRUE(turnUntil([&] { return home->state().loaded && home->state().dictionaryTerms.size() == 1; }));
    // The call is not waited for: the sheet stays open until the user acts, so the test polls for
    // its button.
    home->tools().openTool(ToolAction::vocabulary);
    ASSERT_TRUE(turnUntil([&] { return inTop("dictionaryAdd") != nullptr; })) << "the dictionary sheet";
    EXPECT_EQ(shownTerms(), QStringList{QStringLiteral("张三")});

    view.processEvents();  // a frame lays the sheet out before the click
    view.click(*inTop("dictionaryAdd"));
    ASSERT_TRUE(turnUntil([&] { return inTop("termField") != nullptr; })) << "the term editor";
    // The editor opens with the focus in the term field, so no click is needed. The blanks must be
    // gone from the saved term.
    view.typeText(QStringLiteral(" 林远 "));
    view.pressKey(Qt::Key_Return);
    view.typeText(QStringLiteral("lin yuan"));
    view.saveScreenshots("editor");
    view.click(*inTop("editorSubmit"));
    // Saving goes on after the editor has closed, so the test waits for the state to grow from one
    // term to two.
    ASSERT_TRUE(turnUntil([&] { return home->state().dictionaryTerms.size() == 2; })) << "the saved term";
    // The new term goes in front of the old one. The next line reads the store itself, so both
    // copies must agree.
    EXPECT_EQ(home->state().dictionaryTerms.front(), (DictionaryTerm{"林远", "lin yuan"}));
    EXPECT_EQ(run(store.loadDictionary()).front(), (DictionaryTerm{"林远", "lin yuan"}));

    // The add button closed the first sheet and it does not come back by itself, so the tool is
    // opened again to show the saved list.
    home->tools().openTool(ToolAction::vocabulary);
    ASSERT_TRUE(turnUntil([&] { return inTop("dictionaryAdd") != nullptr; })) << "the sheet again";
    EXPECT_EQ(shownTerms(), (QStringList{QStringLiteral("林远"), QStringLiteral("张三")}));
    view.saveScreenshots("sheet-with-new-term");
}

}  // namespace
}  // namespace orvane::app::testing
