// The rules behind the sheets and dialogs, without a window: the phrase
// code, the editors' answers, the fixed tables, the history texts and the
// role prompt's save, reset and enable against answers that come later.
#include "app/role_tool_spec.h"
#include "app/services/store/local_store.h"
#include "app/ui/sheets/history_detail_model.h"
#include "app/ui/sheets/microphone_choice_model.h"
#include "app/ui/sheets/phrase_editor_model.h"
#include "app/ui/sheets/role_detail_model.h"
#include "app/ui/sheets/role_picker_model.h"
#include "app/ui/sheets/term_editor_model.h"
#include "app/ui/sheets/tool_picker_model.h"
#include "app/ui/sheets/translation_target_model.h"
#include "base/qt/shared_promise.h"
#include "base/virtual_clock.h"
#include "base/virtual_scheduler.h"

#include <QJsonDocument>
#include <QSignalSpy>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <memory>

namespace orvane::app::ui {
namespace {

using namespace std::chrono_literals;

// A callback whose answers the test gives later, one per call.
struct HeldCallback {
    // One entry per call, in call order. The entry in `answers` at the same index is the promise
    // that call waits on.
    QList<QVariantList> calls;
    std::vector<std::shared_ptr<base::SharedPromise<QVariant>>> answers;

    // The lambda keeps a pointer to this object, so a HeldCallback must stay in place and outlive
    // every model that can still call it.
    ViewModelCallback callback() {
        return [this](QVariantList arguments) -> QCoro::Task<QVariant> {
            // A QCoro task runs at once up to its first suspension, so a test can check `calls`
            // right after the model's method returns. After the wait the coroutine touches only
            // its own `answer`, which it shares with the vector.
            calls.append(arguments);
            auto answer = std::make_shared<base::SharedPromise<QVariant>>();
            answers.push_back(answer);
            co_return co_await answer->wait();
        };
    }
    // Answers the latest call only; an earlier one that is still waiting stays so. With no call
    // made, the index -1 turns into a huge size and at() throws, so the test fails instead of
    // passing quietly.
    void answer(QVariant value) { answers.at(static_cast<std::size_t>(calls.size() - 1))->setValue(std::move(value)); }
};

// The value of the last closeRequested, none when there was none.
std::optional<QVariant> closedWith(const QSignalSpy& spy) {
    // The optional keeps "never closed" apart from "closed with an empty value". Only the last
    // signal is looked at, so a test that cares how often a model closed must check the spy's
    // size.
    if (spy.isEmpty()) return std::nullopt;
    return spy.last().value(0);
}

// Two filters with one alphabet: the typed form keeps the case and stops at 20 letters, while the
// returned form lowers the case and has no limit.
TEST(PhraseCodeTest, TypedCodesKeepLettersUpTo20AndAnswersAreLowerCase) {
    struct Case {
        const char* input;
        const char* typed;
        const char* returned;
    };
    // The filter runs before the cut. In the fourth row 22 digits stand before "ab"; cutting to 20
    // characters first would leave nothing, but dropping the digits first leaves "ab". In the
    // alphabet row the typed form ends at t, the 20th letter, and the returned form keeps all 26.
    const Case cases[] = {
        {"AbC", "AbC", "abc"},
        {"a1-b 好c", "abc", "abc"},
        {"abcdefghijklmnopqrstuvwxyz", "abcdefghijklmnopqrst", "abcdefghijklmnopqrstuvwxyz"},
        {"1234567890123456789012ab", "ab", "ab"},
        {"ＡＢ", "", ""},  // full-width letters are not a to z
        {"", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(typedPhraseCode(QString::fromUtf8(c.input)), QString::fromUtf8(c.typed));
        EXPECT_EQ(returnedPhraseCode(QString::fromUtf8(c.input)), QString::fromUtf8(c.returned));
    }
}

TEST(EditorModelTest, BlankFirstFieldsShowTheErrorAndTheAnswerIsTrimmed) {
    PhraseEditorModel phrase(std::nullopt);
    QSignalSpy phraseClosed(&phrase, &ClosingViewModel::closeRequested);
    // Spaces and a tab: not empty, but blank once trimmed, which is what submit has to refuse.
    phrase.setText(QStringLiteral(" \t "));
    phrase.setCode(QStringLiteral("Hd"));
    // A refused submit raises the error and sends no closeRequested. The code typed before it is
    // kept, which is why the later answer holds "hd" though setCode is called just once.
    phrase.submit();
    EXPECT_TRUE(phrase.showError());
    EXPECT_TRUE(phraseClosed.isEmpty());
    phrase.setText(QStringLiteral("  好的 "));
    EXPECT_FALSE(phrase.showError()) << "a letter clears the error";
    phrase.submit();
    // The text loses only its outer spaces; the code goes out in its returned form, so "Hd"
    // becomes "hd".
    EXPECT_EQ(closedWith(phraseClosed),
              QVariant(QVariantMap{{QStringLiteral("text"), QStringLiteral("好的")}, {QStringLiteral("code"), QStringLiteral("hd")}}));

    // Passing an existing entry, even one with an empty hint, puts the editor in editing mode and
    // changes its title.
    TermEditorModel term(QVariantMap{{QStringLiteral("term"), QStringLiteral("张三")}, {QStringLiteral("hint"), QString()}});
    QSignalSpy termClosed(&term, &ClosingViewModel::closeRequested);
    EXPECT_TRUE(term.editing());
    EXPECT_EQ(term.title(), QStringLiteral("编辑词条"));
    term.setTerm(QStringLiteral("   "));
    term.submit();
    EXPECT_TRUE(term.showError());
    // Both fields are trimmed on the way out, but only the term is required; inner spaces such as
    // the one in "li si" stay.
    term.setTerm(QStringLiteral(" 李四 "));
    term.setHint(QStringLiteral(" li si "));
    term.submit();
    EXPECT_EQ(closedWith(termClosed),
              QVariant(QVariantMap{{QStringLiteral("term"), QStringLiteral("李四")}, {QStringLiteral("hint"), QStringLiteral("li si")}}));
}

TEST(EditorModelTest, TheCodePlaceholderFollowsTheTextButTheAnswerKeepsAnEmptyCode) {
    PhraseEditorModel phrase(std::nullopt);
    EXPECT_EQ(phrase.codePlaceholder(), QStringLiteral("留空后自动使用拼音首字母"));
    phrase.setText(QStringLiteral("好的"));
    // The expected code comes from the store's own function, so the hint must agree with the code
    // the store would derive, whatever its rule is.
    EXPECT_EQ(phrase.codePlaceholder(), QStringLiteral("留空后自动使用 ") +
                                            QString::fromStdString(LocalStore::automaticPhraseShortcutCode("好的")));
    QSignalSpy closed(&phrase, &ClosingViewModel::closeRequested);
    phrase.submit();
    // The placeholder is only a hint. Leaving the field empty must answer an empty code, so the
    // receiver can still tell "not given" from a code that was typed.
    EXPECT_EQ(closedWith(closed)->toMap().value(QStringLiteral("code")).toString(), QString());
}

// Twenty is the total over the four groups, not the size of each one.
TEST(PickerTablesTest, ToolsInFourGroupsOfTwentyAndRolesInTableOrder) {
    QStringList actions;
    QStringList groups;
    // The actions of all groups go into one flat list, so the comparison below fixes both the
    // order of the groups and the order inside them. Adding, removing or moving a tile means
    // editing that list.
    for (const QVariant& group : ToolPickerModel().groups()) {
        groups << group.toMap().value(QStringLiteral("title")).toString();
        for (const QVariant& item : group.toMap().value(QStringLiteral("items")).toList())
            actions << item.toMap().value(QStringLiteral("action")).toString();
    }
    EXPECT_EQ(groups, (QStringList{"AI 工具", "角色", "效率工具", "学习工具"}));
    EXPECT_EQ(actions, (QStringList{"translate", "simultaneousInterpretation", "voiceNote", "meetingMinutes",
                                    "roleWarmReply", "roleCustomerService", "roleMoments", "roleXiaohongshu",
                                    "roleEmail", "roleWorkReport", "roleVideoScript", "roleCommandExpert",
                                    "todoExtraction", "summary", "history", "phrases", "readingPractice",
                                    "pronunciationAssessment", "vocabulary", "translationHistory"}));

    QStringList roles;
    for (const QVariant& role : RolePickerModel().roles()) roles << role.toMap().value(QStringLiteral("action")).toString();
    QStringList table;
    // The roles are compared with the spec table instead of a written list, so a role added to the
    // table must show up in the picker at the same place. The name is passed with its length, so
    // it needs no terminating zero.
    for (const RoleToolSpec& spec : roleToolSpecs())
        table << QString::fromUtf8(toolActionName(spec.action).data(), toolActionName(spec.action).size());
    EXPECT_EQ(roles, table);

    // The spies need models that live on, unlike the temporaries used for the tables above.
    ToolPickerModel tools;
    RolePickerModel rolePicker;
    QSignalSpy toolClosed(&tools, &ClosingViewModel::closeRequested);
    QSignalSpy roleClosed(&rolePicker, &ClosingViewModel::closeRequested);
    tools.choose(QStringLiteral("allTools"));  // not a tile
    rolePicker.choose(QStringLiteral("translate"));  // not a role
    // An unknown action is dropped without a signal, so the picker stays open.
    EXPECT_TRUE(toolClosed.isEmpty());
    EXPECT_TRUE(roleClosed.isEmpty());
    tools.choose(QStringLiteral("vocabulary"));
    EXPECT_EQ(closedWith(toolClosed), QVariant(QStringLiteral("vocabulary")));
}

TEST(TranslationTargetModelTest, MarksTheNormalisedStoredValue) {
    struct Case {
        const char* stored;
        const char* marked;  // empty: none
    };
    // Stored values come in several spellings. " 中文 " and "zh_CN" both mark zh, the names 英语 and
    // English mark en, and an empty value counts as auto. "fr" matches no option and marks none;
    // it does not fall back to auto.
    const Case cases[] = {{"auto", "auto"}, {"", "auto"}, {" 中文 ", "zh"}, {"zh_CN", "zh"},
                          {"英语", "en"},   {"fr", ""},    {"English", "en"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        QStringList marked;
        for (const QVariant& option : TranslationTargetModel(QString::fromUtf8(c.stored)).options()) {
            if (option.toMap().value(QStringLiteral("selected")).toBool())
                marked << option.toMap().value(QStringLiteral("value")).toString();
        }
        // `*c.marked` is the first character, which is zero for an empty string, so "" expects an
        // empty list and not a list holding one empty text. Comparing lists also catches two
        // options marked at once.
        EXPECT_EQ(marked, *c.marked ? QStringList{QString::fromUtf8(c.marked)} : QStringList());
    }
    TranslationTargetModel model(QStringLiteral("zh"));
    QSignalSpy closed(&model, &ClosingViewModel::closeRequested);
    // Choosing what is already marked must still close with the value; treating it as "no change"
    // would leave the sheet open.
    model.choose(QStringLiteral("zh"));
    EXPECT_EQ(closedWith(closed), QVariant(QStringLiteral("zh"))) << "the marked value is chosen again";
}

// Builds a record with a fixed id and time, so the cases differ only in the texts, the names and
// the mode.
DictationHistory record(const char* raw, const char* output, const char* profile, const char* provider, WorkMode mode) {
    DictationHistory record;
    record.id = "1";
    // 01:07 UTC is 09:07 in Shanghai, eight hours ahead. The date chip shows the right time only
    // if the model uses the zone it is given.
    record.createdAt = base::Instant::parseIso8601("2024-03-05T01:07:00Z").value();
    record.mode = mode;
    record.rawText = raw;
    record.outputText = output;
    record.profileName = profile;
    record.provider = provider;
    return record;
}

TEST(HistoryDetailModelTest, TextsAndChipsFollowTheRecord) {
    struct Case {
        const char* name;
        DictationHistory record;
        const char* section;
        const char* text;
        QStringList chips;
    };
    // A non-blank output wins and is shown trimmed; a blank one, even "  ", falls back to the raw
    // text. A blank profile gives no chip. In the typed case 键盘输入 takes the place of the mode's
    // label and is not repeated as a profile chip. With both texts blank the section title stays
    // and the text is empty.
    const Case cases[] = {
        {"output", record("原话", " 整理 ", "会议", "mock", WorkMode::translate), "整理结果", "整理",
         {"翻译", "2024-03-05 09:07", "会议"}},
        {"raw only", record(" 原话 ", "  ", "  ", "mock", WorkMode::dictate), "内容", "原话", {"语音输入", "2024-03-05 09:07"}},
        {"typed", record("打字", "", " 键盘输入 ", "", WorkMode::dictate), "输入内容", "打字", {"键盘输入", "2024-03-05 09:07"}},
        {"nothing", record("", "", "General", "mock", WorkMode::ask), "内容", "", {"问答", "2024-03-05 09:07", "General"}},
    };
    base::VirtualClock clock;
    base::VirtualScheduler scheduler(clock);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The copy callback can stay empty, as no case here copies.
        HistoryDetailModel model(c.record, QTimeZone(QByteArrayLiteral("Asia/Shanghai")), scheduler, {});
        EXPECT_EQ(model.sectionTitle(), QString::fromUtf8(c.section));
        EXPECT_EQ(model.shownText(), QString::fromUtf8(c.text));
        QStringList chips;
        for (const QVariant& chip : model.chips()) chips << chip.toMap().value(QStringLiteral("label")).toString();
        EXPECT_EQ(chips, c.chips);
    }
    const DictationHistory stored = record("原话", "整理", "会议", "mock", WorkMode::edit);
    // Turns the record into the map form by way of its JSON text, so the field names that toJson
    // writes are the ones recordFromVariant has to read. The edit mode is one that no case above
    // uses.
    const QVariantMap fields = QJsonDocument::fromJson(QByteArray::fromStdString(stored.toJson().dump())).toVariant().toMap();
    EXPECT_EQ(HistoryDetailModel::recordFromVariant(fields, clock.now()), stored) << "the controller's fields read back";
}

TEST(HistoryDetailModelTest, CopiedLastsFromTheAnswerAndALateAnswerAfterCloseIsIgnored) {
    base::VirtualClock clock;
    base::VirtualScheduler scheduler(clock);
    HeldCallback copy;
    // Held by pointer so that the test can destroy the model while a copy is still waiting. With
    // an empty output it is the raw text that gets copied.
    auto model = std::make_unique<HistoryDetailModel>(record("原话", "", "", "mock", WorkMode::dictate),
                                                      QTimeZone::utc(), scheduler, copy.callback());
    model->copy();
    ASSERT_EQ(copy.calls.size(), 1);
    EXPECT_EQ(copy.calls[0].value(0).toString(), QStringLiteral("原话"));
    // Two seconds is longer than the mark lasts, so a timer started by the click instead of the
    // answer would show up here.
    scheduler.advanceBy(2s);
    EXPECT_FALSE(model->copied()) << "nothing until the copy answers";
    copy.answer(true);
    EXPECT_TRUE(model->copied());
    // The mark holds for 1400 ms from the answer: still there after 1399, gone with the next one.
    scheduler.advanceBy(1399ms);
    EXPECT_TRUE(model->copied());
    scheduler.advanceBy(1ms);
    EXPECT_FALSE(model->copied());

    model->copy();
    model.reset();  // the sheet closed while the copy runs
    // This resumes the second call after its model is gone. The continuation must notice that and
    // touch nothing.
    copy.answer(true);
    scheduler.advanceBy(2s);
    // A late answer that still started the 1400 ms timer for a dead model would leave a task
    // waiting, or run it during the advance.
    EXPECT_EQ(scheduler.pendingCount(), 0u);
}

// The member order matters: `model` takes callbacks that point at `save` and `reset`, and `closed`
// watches `model`, so each must be built after what it uses and is destroyed before it.
class RoleDetailModelTest : public ::testing::Test {
protected:
    const RoleToolSpec& spec = *roleToolSpecFor(ToolAction::roleEmail);
    QString defaultPrompt = QString::fromUtf8(spec.prompt.data(), static_cast<qsizetype>(spec.prompt.size()));
    HeldCallback save;
    HeldCallback reset;
    // Starts from a prompt that differs from the role's default, so a test can see it go back to
    // the default.
    RoleDetailModel model{spec, QStringLiteral("我的提示词"), true, {.save = save.callback(), .reset = reset.callback()}};
    QSignalSpy closed{&model, &ClosingViewModel::closeRequested};
};

TEST_F(RoleDetailModelTest, SavingTheDefaultDropsTheBadgeAndASaveInFlightBlocksTheOthers) {
    // The default with blanks around it: the model has to trim before it saves and before it
    // decides whether the prompt is custom. Comparing the untrimmed text would keep the badge.
    model.setPromptText(QStringLiteral("  ") + defaultPrompt + QStringLiteral("\n"));
    model.save();
    ASSERT_EQ(save.calls.size(), 1);
    EXPECT_EQ(save.calls[0].value(0).toString(), defaultPrompt);
    EXPECT_TRUE(model.saving());
    // While one request waits, all three actions do nothing; they are not queued either, as no
    // second save appears after the answer. An enable that got through would also show in `closed`
    // below.
    model.save();
    model.reset();
    model.enable();
    EXPECT_EQ(save.calls.size(), 1) << "ignored while saving";
    EXPECT_TRUE(reset.calls.isEmpty());
    save.answer(true);
    EXPECT_FALSE(model.saving());
    EXPECT_FALSE(model.hasCustomPrompt());
    EXPECT_EQ(model.savedCommand(), defaultPrompt);
    // Saving on its own keeps the sheet open; only enable closes it.
    EXPECT_TRUE(closed.isEmpty());

    model.setPromptText(QStringLiteral(""));
    model.save();
    // False means refused. The edited text stays in the field, the stored prompt stays as it was,
    // and the saving flag is released so that the user can try again.
    save.answer(false);
    EXPECT_EQ(model.savedCommand(), defaultPrompt) << "a refused save changes nothing";
    EXPECT_EQ(model.promptText(), QString());
    EXPECT_FALSE(model.saving());
}

TEST_F(RoleDetailModelTest, EnableSavesAChangedPromptFirstAndResetRestoresTheDefault) {
    model.enable();
    EXPECT_TRUE(save.calls.isEmpty()) << "an unchanged prompt starts at once";
    EXPECT_EQ(closedWith(closed), QVariant(true));

    // Without the clear, the close from the first enable would hide whether the second one waits.
    closed.clear();
    model.setPromptText(QStringLiteral(" 更正式 "));
    model.enable();
    ASSERT_EQ(save.calls.size(), 1);
    EXPECT_TRUE(closed.isEmpty()) << "not before the save answers";
    // The order is save, then close: the role must not start with a prompt that is not stored yet.
    save.answer(true);
    EXPECT_EQ(closedWith(closed), QVariant(true));
    EXPECT_TRUE(model.hasCustomPrompt());

    // Reset shares the saving flag with save, so it blocks the other actions in the same way.
    model.reset();
    EXPECT_TRUE(model.saving());
    // An empty value is enough to complete a reset, while a save looks at whether its answer is
    // true.
    reset.answer(QVariant());
    EXPECT_EQ(model.promptText(), defaultPrompt);
    EXPECT_FALSE(model.hasCustomPrompt());
    EXPECT_FALSE(model.saving());
}

QVariantMap device(const char* id, const char* name) {
    return {{QStringLiteral("id"), QString::fromUtf8(id)}, {QStringLiteral("name"), QString::fromUtf8(name)}};
}

TEST(MicrophoneChoiceModelTest, RowsMarkTheStoredDeviceOnlyWhenItIsListed) {
    using Surface = MicrophoneChoiceModel::Surface;
    // One name with outer spaces and one that is blank, because the two surfaces treat them
    // differently: the dialog trims and names the blank one 未命名麦克风, and the sheet shows both as
    // they came.
    const QVariantList devices{device("usb-1", " 外接麦克风 "), device("built-in", "  ")};
    struct Case {
        const char* name;
        Surface surface;
        QVariantList devices;
        const char* selected;
        QStringList titles;
        QList<bool> marks;
    };
    // The first row is the automatic one. A blank stored id marks it, and " usb-1 " is trimmed
    // before it is matched. An id that is no longer listed marks nothing, not even the automatic
    // row, so the user sees that the stored device is gone. Without devices the dialog has no rows
    // at all, while the sheet keeps its automatic row.
    const Case cases[] = {
        {"dialog, automatic", Surface::dialog, devices, "  ", {"自动选择麦克风", "外接麦克风", "未命名麦克风"}, {true, false, false}},
        {"dialog, a device", Surface::dialog, devices, " usb-1 ", {"自动选择麦克风", "外接麦克风", "未命名麦克风"}, {false, true, false}},
        {"dialog, gone device", Surface::dialog, devices, "old", {"自动选择麦克风", "外接麦克风", "未命名麦克风"}, {false, false, false}},
        {"dialog, no devices", Surface::dialog, {}, "", {}, {}},
        {"sheet, gone device", Surface::pickerSheet, devices, "old", {"自动检测", " 外接麦克风 ", "  "}, {false, false, false}},
        {"sheet, no devices", Surface::pickerSheet, {}, "", {"自动检测"}, {true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MicrophoneChoiceModel model(c.surface, c.devices, QString::fromUtf8(c.selected), true, {});
        QStringList titles;
        QList<bool> marks;
        for (const QVariant& row : model.rows()) {
            titles << row.toMap().value(QStringLiteral("title")).toString();
            marks << row.toMap().value(QStringLiteral("selected")).toBool();
        }
        EXPECT_EQ(titles, c.titles);
        EXPECT_EQ(marks, c.marks);
    }
    const MicrophoneChoiceModel sheet(Surface::pickerSheet, devices, {}, true, {});
    // The 2 is the number of devices passed in; the automatic row is not counted.
    EXPECT_EQ(sheet.rows().front().toMap().value(QStringLiteral("subtitle")).toString(),
              QStringLiteral("跟随 macOS默认输入设备，可检测到 2 个麦克风"));
}

TEST(MicrophoneChoiceModelTest, AnswersDifferBetweenTheDialogAndThePicker) {
    using Surface = MicrophoneChoiceModel::Surface;
    const QVariantList devices{device("usb-1", "外接麦克风")};
    MicrophoneChoiceModel dialog(Surface::dialog, devices, {}, true, {});
    QSignalSpy dialogClosed(&dialog, &ClosingViewModel::closeRequested);
    // -1 means the automatic row and devices count from 0, so an index here is one less than the
    // row's place in rows(). The dialog answers with a plain string, either the device id or
    // "__default__".
    dialog.choose(-1);
    EXPECT_EQ(closedWith(dialogClosed), QVariant(QStringLiteral("__default__")));
    dialog.choose(0);
    EXPECT_EQ(closedWith(dialogClosed), QVariant(QStringLiteral("usb-1")));
    // Past the end of the list is ignored. The count is checked because the last value would still
    // be "usb-1" after a wrong second close.
    dialog.choose(1);
    EXPECT_EQ(dialogClosed.size(), 2) << "no row 1";

    MicrophoneChoiceModel empty(Surface::dialog, {}, {}, true, {});
    QSignalSpy emptyClosed(&empty, &ClosingViewModel::closeRequested);
    empty.choose(-1);
    EXPECT_TRUE(emptyClosed.isEmpty()) << "nothing to choose without devices";

    HeldCallback settings;
    MicrophoneChoiceModel picker(Surface::pickerSheet, devices, {}, false, settings.callback());
    QSignalSpy pickerClosed(&picker, &ClosingViewModel::closeRequested);
    QSignalSpy pickerDismissed(&picker, &ClosingViewModel::dismissRequested);
    picker.choose(-1);
    // The picker answers with a map instead: an empty id for automatic, and the device's own map,
    // unchanged, for a device.
    EXPECT_EQ(closedWith(pickerClosed),
              QVariant(QVariantMap{{QStringLiteral("id"), QString()}, {QStringLiteral("name"), QStringLiteral("自动检测")}}));
    picker.choose(0);
    EXPECT_EQ(closedWith(pickerClosed), QVariant(devices[0]));
    picker.openSettings();
    // Opening the settings dismisses the sheet without an answer, and does so before the callback
    // has finished.
    EXPECT_EQ(pickerDismissed.size(), 1);
    EXPECT_EQ(settings.calls.size(), 1);
    // Lets the waiting callback end while the picker still exists.
    settings.answer(QVariant());
}

}  // namespace
}  // namespace orvane::app::ui
