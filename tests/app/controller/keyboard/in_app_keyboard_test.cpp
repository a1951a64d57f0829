// The in-app keyboard driven through its callbacks as an on-screen keyboard
// drives it: compositions, commits into the in-app input, pads and pages,
// text edits, the marked text and the keyboard's history records.
#include "app/controller/keyboard/keyboard_history.h"
#include "app/controller/dictation/streaming_preview.h"
#include "app/keyboard/pinyin_prediction_lexicon.h"
#include "app/keyboard/wubi_core_lexicon.h"
#include "base/qt/detach.h"
#include "tests/app/controller/controller_scenario.h"

#include <gmock/gmock.h>

#include <algorithm>

namespace orvane::app::testing {
namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ui::KeyboardLanguage;
using ui::KeyboardPage;
using ui::MobilePadMode;

// The store and the host are prepared before any controller exists, and launch() is a separate
// step so that a test can first add what the start-up reads, such as the demo session or other
// keyboard engines. Keys then go in through the callbacks of the home view. Results are read at
// three places: state() for the controller, input() for the text model, and shown() for what the
// view is given.
class InAppKeyboardTest : public ControllerScenario {
public:
    void SetUp() override {
        ControllerScenario::SetUp();
        storeConsent();
        storeGuideCompleted();
        host->accessibilityGranted = true;
    }

    // Call it before keys(), input() or shown(): those dereference views.home() without a check,
    // and here alone the null case is waited out.
    void launch() {
        startController();
        waitFor([&] { return views.home() && views.home()->page == controller::HomePage::shell; }, "the shell");
        settle();
    }

    const ui::KeyboardActions& keys() const { return views.home()->keyboardActions; }
    // Presses one key per char, so the argument has to be ASCII. A Chinese character in UTF-8
    // would arrive as several meaningless keys, which is why the tests pass such text through
    // token() or commitPinyinCandidate() instead.
    void type(std::string_view letters) const {
        for (const char letter : letters) keys().letterKey(QString(QChar(letter)));
    }
    ui::TextEditingModel& input() const { return *views.home()->state.inputController; }
    std::string inputText() const { return input().text().toStdString(); }
    void setInput(const QString& text, ui::TextSelection selection) const { input().setValue(text, selection); }
    // What the keyboard view is handed after the next frame.
    ui::KeyboardUiState shown() {
        // A frame has to pass before the view's copy matches the last key, whereas state() can be
        // read at once. The result is a copy, so a test can keep it and compare it with a later
        // one.
        views.pumpFrame();
        return views.home()->state.keyboard;
    }
    void nineKey() const { keys().setPadMode(MobilePadMode::nineGrid); }
    // The full pad is picked before the language. Switching to English straight from the nine-key
    // pad also shows the full pad, but keeps nineGrid as the typing pad and marks the keyboard as
    // temporary.
    void english() const {
        keys().setPadMode(MobilePadMode::full);
        keys().setKeyboardLanguage(KeyboardLanguage::english);
    }
    // Start-up turns the flag off and nothing in the product turns it on.
    void useBuiltInDesktopKeyboard() {
        // state() gives out a const reference, hence the cast. Call this after launch(), or the
        // start-up would turn the flag off again.
        const_cast<controller::VoiceTypingHomeState&>(home->state()).settings.useBuiltInDesktopKeyboard = true;
    }
    // The texts keep the order of state().history, newest first. Records are written after the key
    // callback has returned, so tests poll this list in waitFor rather than compare it once.
    std::vector<std::string> historyTexts() const {
        std::vector<std::string> texts;
        for (const DictationHistory& record : state().history) texts.push_back(record.outputText);
        return texts;
    }
};

// ---- Keys and commits ----

struct KeyCase {
    const char* name;
    // A plain function pointer is enough because the lambdas in the table capture nothing. Their
    // auto parameter becomes InAppKeyboardTest, which is why the fixture's helpers are public.
    void (*keys)(InAppKeyboardTest&);
    // Holds whatever the Chinese pads compose: letters on the full pad, digits and separators on
    // the nine-key pad, stroke codes on the wubi pad.
    std::string pinyinBuffer;
    std::string englishBuffer;
    std::string input;
};

class KeyTableTest : public InAppKeyboardTest, public ::testing::WithParamInterface<KeyCase> {};

// The composing text shown is compared with the pinyin buffer even in the English cases. There it
// has to be empty although englishBuffer may still hold letters, as in the shift case, which ends
// with "O".
TEST_P(KeyTableTest, KeysChangeTheCompositionAndTheInputAsTyped) {
    const KeyCase& c = GetParam();
    launch();
    c.keys(*this);
    EXPECT_EQ(state().pinyinBuffer, c.pinyinBuffer);
    EXPECT_EQ(state().englishBuffer, c.englishBuffer);
    EXPECT_EQ(inputText(), c.input);
    EXPECT_EQ(shown().composingText.toStdString(), c.pinyinBuffer) << "the view shows the same composition";
}

INSTANTIATE_TEST_SUITE_P(
    Keys, KeyTableTest,
    ::testing::Values(
        KeyCase{"nine_key_digits_stop_at_sixteen_while_a_separator_still_goes_on",
                [](auto& t) {
                    t.nineKey();
                    // Eighteen digits are pressed and the last two, 4 and 6, are dropped at the
                    // limit of sixteen. The first separator is still added as a seventeenth
                    // character, the second is refused because one is already at the end, and the
                    // final 6 is refused by the limit again.
                    t.type("946946946946946946");
                    t.keys().insertT9Separator();
                    t.keys().insertT9Separator();
                    t.type("6");
                },
                "9469469469469469'", "", ""},
        KeyCase{"separator_refused_on_empty_digits",
                [](auto& t) {
                    t.nineKey();
                    t.keys().insertT9Separator();
                },
                "", "", ""},
        KeyCase{"separator_once_per_position",
                [](auto& t) {
                    t.nineKey();
                    t.type("64");
                    t.keys().insertT9Separator();
                    // Refused, as the buffer already ends in a separator. After the next digit a
                    // separator is accepted again, which gives 64'4' in total.
                    t.keys().insertT9Separator();
                    t.type("4");
                    t.keys().insertT9Separator();
                },
                "64'4'", "", ""},
        KeyCase{"letter_a_on_the_nine_key_pad_joins_the_digits",
                [](auto& t) {
                    t.nineKey();
                    t.type("64a");
                },
                "64a", "", ""},
        KeyCase{"english_space_commits_the_typed_letters_and_one_space",
                [](auto& t) {
                    t.english();
                    t.type("th");
                    t.keys().space();
                },
                "", "", "th "},
        KeyCase{"english_enter_commits_without_a_line_break",
                [](auto& t) {
                    t.english();
                    t.type("th");
                    t.keys().enter();
                },
                "", "", "th"},
        KeyCase{"shift_stays_on_for_english_letters",
                [](auto& t) {
                    t.english();
                    t.keys().toggleShift();
                    t.type("ok");
                    t.keys().backspace();
                },
                "", "O", ""},
        KeyCase{"full_pinyin_space_commits_the_first_candidate",
                [](auto& t) {
                    t.keys().setPadMode(MobilePadMode::full);
                    t.type("ni");
                    // Space takes the first candidate in place of the letters and adds no space of
                    // its own, unlike the English case above, where "th" becomes "th " with the
                    // space.
                    t.keys().space();
                },
                "", "", "你"},
        KeyCase{"letters_without_a_candidate_are_committed_as_letters",
                [](auto& t) {
                    t.keys().setPadMode(MobilePadMode::full);
                    // The letter v yields no candidate on the full pad, so the commit falls back
                    // to the raw letter. Without that fallback the typed text would vanish.
                    t.type("v");
                    t.keys().space();
                },
                "", "", "v"},
        KeyCase{"a_token_goes_after_the_committed_text",
                [](auto& t) {
                    t.keys().setPadMode(MobilePadMode::full);
                    t.type("ni");
                    // The pending composition is committed first, as its first candidate, and only
                    // then is the token inserted. The other order would put the comma before 你.
                    t.keys().token(QStringLiteral("，"));
                },
                "", "", "你，"},
        KeyCase{"enter_commits_the_composition_without_a_line_break",
                [](auto& t) {
                    t.keys().setPadMode(MobilePadMode::full);
                    t.type("ni");
                    t.keys().enter();
                },
                "", "", "你"},
        KeyCase{"enter_and_space_without_a_composition_are_typed",
                [](auto& t) {
                    t.keys().setPadMode(MobilePadMode::full);
                    t.keys().enter();
                    t.keys().space();
                },
                "", "", "\n "},
        KeyCase{"five_stroke_codes_stop_at_sixteen",
                [](auto& t) {
                    t.keys().setPadMode(MobilePadMode::wubi);
                    // Typed in upper case and expected in lower case: the wubi pad folds the
                    // letters as well as limiting the length of the code.
                    t.type("GGGGGGGGGGGGGGGGGG");
                },
                "gggggggggggggggg", "", ""},
        KeyCase{"five_stroke_space_commits_the_tables_first_character",
                [](auto& t) {
                    t.keys().setPadMode(MobilePadMode::wubi);
                    t.type("g");
                    // The expected text is looked up in the same table rather than written out, so
                    // the case follows the table if its order changes. The at(0) throws should the
                    // row for g be empty.
                    t.keys().space();
                },
                "", "", getCoreWubiCandidates("g").at(0)},
        KeyCase{"a_chosen_candidate_replaces_the_composition",
                [](auto& t) {
                    t.keys().setPadMode(MobilePadMode::full);
                    t.type("nihao");
                    t.keys().commitPinyinCandidate(QStringLiteral("你好"));
                    t.type("ma");
                    // With "ma" still being composed, the clear drops only those letters and
                    // leaves the committed 你好. Only a clear without a composition, as in the next
                    // case, empties the input.
                    t.keys().clearComposingOrInput();
                },
                "", "", "你好"},
        KeyCase{"clear_without_a_composition_empties_the_input",
                [](auto& t) {
                    t.keys().setPadMode(MobilePadMode::full);
                    t.type("ni");
                    t.keys().space();
                    t.keys().clearComposingOrInput();
                },
                "", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Five presses of the key for p, q, r and s, which spell no syllable. The test asserts the empty
// candidate list before relying on it.
const std::string kDigitsWithoutACandidate = "77777";

// A nine-key code no reading fits must be neither lost nor typed as digits.
TEST_F(InAppKeyboardTest, DigitsWithoutACandidateBlockEverythingButBackspace) {
    launch();
    keys().setPadMode(MobilePadMode::nineGrid);
    type(kDigitsWithoutACandidate);
    ASSERT_THAT(shown().pinyinCandidates, IsEmpty());
    keys().space();
    keys().enter();
    keys().token(QStringLiteral("，"));
    // Leaving the pad or the page would first have to commit the composition, and there is nothing
    // to commit it as. The switch is therefore refused and both the pad and the page stay as they
    // were.
    keys().setPadMode(MobilePadMode::number);
    keys().setKeyboardPage(KeyboardPage::symbols);
    keys().setKeyboardLanguage(KeyboardLanguage::chinese);  // already: nothing
    EXPECT_EQ(state().pinyinBuffer, kDigitsWithoutACandidate);
    EXPECT_EQ(state().padMode, MobilePadMode::nineGrid);
    EXPECT_EQ(state().keyboardPage, KeyboardPage::letters);
    EXPECT_EQ(inputText(), "");
    keys().backspace();
    EXPECT_EQ(state().pinyinBuffer, kDigitsWithoutACandidate.substr(0, kDigitsWithoutACandidate.size() - 1));
    // The letters page is allowed: it keeps the code on the full pad.
    keys().setKeyboardPage(KeyboardPage::letters);
    // The pad shown and the pad remembered differ here: the full pad is on the screen while
    // typingPadMode still names the nine-key pad to go back to.
    EXPECT_EQ(state().padMode, MobilePadMode::full);
    EXPECT_EQ(state().typingPadMode, MobilePadMode::nineGrid);
}

// Going to English moves the composition from one buffer to the other without touching the input:
// the reading of the digits, less its separators, becomes englishBuffer, and pinyinBuffer is
// emptied. Going back commits those letters and restores the nine-key pad from typingPadMode.
TEST_F(InAppKeyboardTest, NineKeyToEnglishSpellsTheReadingAndChineseReturnsToNineKey) {
    launch();
    keys().setPadMode(MobilePadMode::nineGrid);
    type("64");
    keys().insertT9Separator();
    type("426");
    const ui::KeyboardUiState before = shown();
    ASSERT_FALSE(before.t9PinyinInputs.isEmpty());
    const QString reading = before.t9PinyinInput;
    EXPECT_EQ(reading, before.t9PinyinInputs.first()) << "no reading chosen: the first";

    keys().setKeyboardLanguage(KeyboardLanguage::english);
    QString letters = reading;
    // The reading can carry separators, which are no part of an English word: ni'hao has to arrive
    // in englishBuffer as nihao.
    letters.remove(QChar('\''));
    EXPECT_EQ(state().englishBuffer, letters.toStdString());
    EXPECT_EQ(state().pinyinBuffer, "");
    EXPECT_EQ(state().padMode, MobilePadMode::full);
    EXPECT_EQ(state().typingPadMode, MobilePadMode::nineGrid);
    EXPECT_TRUE(shown().temporaryEnglishFullKeyboard);
    EXPECT_EQ(inputText(), "") << "nothing is committed on the way";

    keys().setKeyboardLanguage(KeyboardLanguage::chinese);
    EXPECT_EQ(state().padMode, MobilePadMode::nineGrid);
    EXPECT_EQ(state().keyboardLanguage, KeyboardLanguage::chinese);
    EXPECT_EQ(inputText(), letters.toStdString()) << "the English letters are committed on the way back";
}

TEST_F(InAppKeyboardTest, AChosenReadingGivesWayToTheFirstAfterABackspace) {
    launch();
    keys().setPadMode(MobilePadMode::nineGrid);
    type("64");
    const QStringList readings = shown().t9PinyinInputs;
    ASSERT_GE(readings.size(), 2);
    // A reading that is not in the offered list is ignored, so the first one stays in force.
    keys().selectT9PinyinInput(QStringLiteral("not-offered"));
    EXPECT_EQ(shown().t9PinyinInput, readings.first());
    keys().selectT9PinyinInput(readings[1]);
    EXPECT_EQ(shown().t9PinyinInput, readings[1]);
    // Backspace turns 64 into 6, which has its own list of readings. The choice made for 64 must
    // not outlive its digits, so the first reading of the new list applies.
    keys().backspace();
    const ui::KeyboardUiState after = shown();
    ASSERT_FALSE(after.t9PinyinInputs.isEmpty());
    EXPECT_EQ(after.t9PinyinInput, after.t9PinyinInputs.first());

    // Committing with no candidate chosen types the reading in force.
    type("4");
    // The 4 has made the code 64 again, so the list saved at the start of the test is valid once
    // more. An empty candidate then means that the chosen reading itself is typed.
    keys().selectT9PinyinInput(readings[1]);
    keys().commitPinyinCandidate(QString());
    EXPECT_EQ(inputText(), readings[1].toStdString());
}

// ---- Pads, pages and height ----

struct PadCase {
    const char* name;
    void (*keys)(const ui::KeyboardActions&);
    // The pad on the screen, while typingPad below is the one the controller remembers. The two
    // part whenever a page or the full pad is shown in place of the pad the user types on.
    MobilePadMode pad;
    MobilePadMode typingPad;
    KeyboardPage page;
};

class PadTableTest : public InAppKeyboardTest, public ::testing::WithParamInterface<PadCase> {};

TEST_P(PadTableTest, PadsAndPagesRememberTheTypingPad) {
    const PadCase& c = GetParam();
    launch();
    c.keys(keys());
    EXPECT_EQ(state().padMode, c.pad);
    EXPECT_EQ(state().typingPadMode, c.typingPad);
    EXPECT_EQ(state().keyboardPage, c.page);
}

INSTANTIATE_TEST_SUITE_P(
    Pads, PadTableTest,
    ::testing::Values(
        PadCase{"number_then_symbol_then_return_shows_numbers",
                [](const ui::KeyboardActions& k) {
                    k.setPadMode(MobilePadMode::nineGrid);
                    k.setPadMode(MobilePadMode::number);
                    k.setPadMode(MobilePadMode::symbol);
                    // The return goes back a single step, to the number pad from which the symbols
                    // were opened, and not to the nine-key pad before it. The page has to follow
                    // the pad, so it becomes numbers.
                    k.returnFromAuxiliaryKeyboard();
                },
                MobilePadMode::number, MobilePadMode::number, KeyboardPage::numbers},
        PadCase{"letters_page_on_nine_key_shows_the_full_pad",
                [](const ui::KeyboardActions& k) {
                    k.setPadMode(MobilePadMode::nineGrid);
                    k.setKeyboardPage(KeyboardPage::letters);
                },
                MobilePadMode::full, MobilePadMode::nineGrid, KeyboardPage::letters},
        PadCase{"the_voice_pad_counts_as_full",
                [](const ui::KeyboardActions& k) {
                    // The number pad is opened straight after the launch, before any typing pad
                    // has been chosen, and the return still has to end on a pad with letters.
                    k.setPadMode(MobilePadMode::number);
                    k.returnFromAuxiliaryKeyboard();
                },
                MobilePadMode::full, MobilePadMode::full, KeyboardPage::letters},
        PadCase{"symbols_page_from_five_stroke_returns_to_five_stroke",
                [](const ui::KeyboardActions& k) {
                    k.setPadMode(MobilePadMode::wubi);
                    k.setKeyboardPage(KeyboardPage::symbols);
                    k.returnFromAuxiliaryKeyboard();
                },
                MobilePadMode::wubi, MobilePadMode::wubi, KeyboardPage::letters},
        PadCase{"phrases_page_keeps_the_typing_pad",
                [](const ui::KeyboardActions& k) {
                    k.setPadMode(MobilePadMode::nineGrid);
                    k.setKeyboardPage(KeyboardPage::phrases);
                },
                MobilePadMode::full, MobilePadMode::nineGrid, KeyboardPage::phrases}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(InAppKeyboardTest, ThePhrasesPageStartsThePhraseSync) {
    // The session is stored before the launch because the start-up makes the first phrase read,
    // which the test needs to have behind it.
    storeDemoSession();
    launch();
    const auto phraseReads = [&] {
        // Only GET requests are counted, so a write to the same path cannot pass for a read.
        const auto requests = service.requestsTo(QStringLiteral("/v1/phrases"));
        return std::count_if(requests.begin(), requests.end(), [](const auto& request) { return request.method == "GET"; });
    };
    waitFor([&] { return phraseReads() == 1 && !state().syncingCustomPhrases; }, "the start-up's phrase sync");
    // Settling and counting again shows that the start-up makes no late second read. Otherwise the
    // read awaited below might not come from opening the page.
    settle();
    ASSERT_EQ(phraseReads(), 1);
    keys().setKeyboardPage(KeyboardPage::phrases);
    waitFor([&] { return phraseReads() == 2; }, "the account's phrases read again");
}

TEST_F(InAppKeyboardTest, TheHeightIsClampedAndRoundedHalfAwayFromZero) {
    launch();
    EXPECT_EQ(shown().keyboardHeight, 268);
    // The range is 252 to 344. The halves tell the rounding apart: rounding to the nearest even
    // number would give 300 for 300.5 and 252 for 252.5, where 301 and 253 are expected.
    const std::vector<std::pair<double, double>> cases{{400, 344}, {300.5, 301}, {251.2, 252}, {300.49, 300},
                                                       {-5, 252},  {344, 344},   {252.5, 253}};
    for (const auto& [asked, stored] : cases) {
        keys().setKeyboardHeight(asked);
        EXPECT_EQ(shown().keyboardHeight, stored) << asked;
    }
}

// ---- Edits of the input's text ----

TEST_F(InAppKeyboardTest, BackspaceRemovesOneCodePointOrTheSelection) {
    launch();
    struct Case {
        const char* name;
        QString text;
        // Offsets count UTF-16 units, so the caret after "ab😀" is 4 and not 3, and removing the
        // emoji takes two units. The pair {3, 1} is a selection made backwards, and {-1, -1} means
        // that there is none.
        ui::TextSelection selection;
        QString after;
        int caret;
    };
    const std::vector<Case> cases{
        {"emoji_before_the_caret", QStringLiteral("ab😀"), ui::TextSelection::collapsed(4), QStringLiteral("ab"), 2},
        {"caret_inside_the_text", QStringLiteral("前文后文"), ui::TextSelection::collapsed(2), QStringLiteral("前后文"), 1},
        {"selection", QStringLiteral("前文后文"), {3, 1}, QStringLiteral("前文"), 1},
        {"no_selection_counts_as_the_end", QStringLiteral("前文"), {-1, -1}, QStringLiteral("前"), 1},
        {"caret_at_the_start", QStringLiteral("前文"), ui::TextSelection::collapsed(0), QStringLiteral("前文"), 0},
    };
    for (const Case& c : cases) {
        setInput(c.text, c.selection);
        keys().backspace();
        EXPECT_EQ(input().text(), c.after) << c.name;
        EXPECT_EQ(input().selection(), ui::TextSelection::collapsed(c.caret)) << c.name;
        EXPECT_TRUE(views.home()->state.inputFocusNode->wantsFocus()) << c.name;
    }
    // Outside a preview, the voice pad's delete key works on the input as backspace does.
    setInput(QStringLiteral("前文"), ui::TextSelection::collapsed(2));
    keys().deleteVoiceInputCharacter();
    EXPECT_EQ(input().text(), QStringLiteral("前"));
    keys().clearVoiceInputText();
    EXPECT_EQ(input().text(), QString());
}

TEST_F(InAppKeyboardTest, DeletingInsideALivePreviewKeepsTheCharacterOutOfLaterTranscripts) {
    launch();
    setInput(QStringLiteral("前文后文"), ui::TextSelection::collapsed(2));
    controller::StreamingPreview& preview = home->dictation().preview;
    // The preview is anchored at the caret, offset 2, so the transcript appears between 前文 and 后文.
    // It is driven directly here, with no dictation running.
    preview.begin();
    preview.replace("今天😀下午");
    ASSERT_EQ(input().text(), QStringLiteral("前文今天😀下午后文"));

    // After the transcript's second character.
    input().setSelection(ui::TextSelection::collapsed(4));
    keys().deleteVoiceInputCharacter();
    EXPECT_EQ(input().text(), QStringLiteral("前文今😀下午后文"));
    // The offset counts code points from the start of the transcript: caret 4 less the preview's
    // start at 2 leaves two characters, and the removed one has index 1.
    EXPECT_THAT(state().dictation.streamingPreviewDeletedOffsets(), ElementsAre(1));

    // After the emoji: its code-point index, both units gone.
    input().setSelection(ui::TextSelection::collapsed(5));
    keys().backspace();
    EXPECT_EQ(input().text(), QStringLiteral("前文今下午后文"));
    // The index refers to the transcript as received, 今 0, 天 1, 😀 2, and not to the shortened text
    // on the screen, where the emoji was at 1. That is what keeps the list usable for later
    // transcripts.
    EXPECT_THAT(state().dictation.streamingPreviewDeletedOffsets(), ElementsAre(1, 2));

    // Outside the preview nothing is recorded.
    input().setSelection(ui::TextSelection::collapsed(1));
    keys().backspace();
    EXPECT_THAT(state().dictation.streamingPreviewDeletedOffsets(), ElementsAre(1, 2));

    // The preview renders over its own base text again.
    preview.replace("今天😀下午三点");
    // Characters 1 and 2 of the new transcript are left out, so 今天😀下午三点 is shown as 今下午三点. The 前
    // deleted outside the preview comes back, because the rendering starts from the text captured
    // at begin().
    EXPECT_EQ(input().text(), QStringLiteral("前文今下午三点后文"));
}

TEST_F(InAppKeyboardTest, TheBuiltInDesktopKeyboardComposesAsMarkedText) {
    launch();
    useBuiltInDesktopKeyboard();
    keys().setPadMode(MobilePadMode::full);
    setInput(QStringLiteral("前文"), ui::TextSelection::collapsed(2));
    views.home()->state.inputFocusNode->unfocus();  // a request of the keyboard's own would show as wantsFocus

    type("ni");
    EXPECT_EQ(input().text(), QStringLiteral("前文ni"));
    // The letters stand in the input itself, marked as composing from 2 to 4. Each further key has
    // to replace that range rather than append to it, as the backspace below shows by shrinking it
    // to 2 to 3.
    EXPECT_EQ(input().composing(), (ui::TextRange{2, 4}));
    EXPECT_EQ(input().selection(), ui::TextSelection::collapsed(4));
    keys().backspace();
    EXPECT_EQ(input().text(), QStringLiteral("前文n"));
    EXPECT_EQ(input().composing(), (ui::TextRange{2, 3}));
    type("i");

    keys().commitPinyinCandidate(QStringLiteral("你"));
    // The candidate takes the place of the marked letters. If the range were not replaced, the
    // text would read 前文ni你.
    EXPECT_EQ(input().text(), QStringLiteral("前文你"));
    EXPECT_EQ(input().composing(), ui::TextRange{});
    EXPECT_EQ(input().selection(), ui::TextSelection::collapsed(3));
    EXPECT_FALSE(views.home()->state.inputFocusNode->wantsFocus()) << "the marked text does not take the focus";

    type("hao");
    keys().clearComposingOrInput();
    EXPECT_EQ(input().text(), QStringLiteral("前文你"));
    EXPECT_EQ(input().composing(), ui::TextRange{});

    keys().setKeyboardLanguage(KeyboardLanguage::english);
    type("ok");
    // English letters are marked in the same way, starting after the three committed characters.
    EXPECT_EQ(input().composing(), (ui::TextRange{3, 5}));
    keys().space();
    EXPECT_EQ(input().text(), QStringLiteral("前文你ok "));
    // Both commits share one record. The cleared "hao" is absent because it was never committed.
    waitFor([&] { return historyTexts() == std::vector<std::string>{"你ok "}; }, "the typed text in the history");
}

// ---- Predictions from the real lexicon ----

TEST_F(InAppKeyboardTest, PredictionsFollowEachCommitAndCanBeCommittedThemselves) {
    // Each line pairs a text with one that may follow it, so 你 has two successors, kept in this
    // order, and 们 has one.
    PinyinPredictionLexicon lexicon([](std::string_view) {
        return std::optional<std::string>("你\t好\n你\t们\n们\t的\n");
    });
    controller::KeyboardEngines engines = controller::builtInKeyboardEngines(&lexicon);
    // Set before the launch, so that the controller starts with these engines and the start-up can
    // prewarm the lexicon.
    keyboardEngines = &engines;
    launch();
    // Loaded by the start-up alone: nothing has been typed yet.
    waitFor([&] { return !lexicon.candidates("你").empty(); }, "the prewarmed predictions");

    keys().setPadMode(MobilePadMode::full);
    type("ni");
    keys().space();
    EXPECT_THAT(shown().predictionCandidates, ElementsAre("好", "们"));
    // The text is a known successor, but of 们 and not of 你. With no composition pending, a
    // candidate is accepted only if it is in the current list, so the input does not change.
    keys().commitPinyinCandidate(QStringLiteral("的"));  // not offered now
    EXPECT_EQ(inputText(), "你");
    // The surrounding blanks are trimmed before the comparison with the offered texts, and they do
    // not reach the input.
    keys().commitPinyinCandidate(QStringLiteral(" 们 "));
    EXPECT_EQ(inputText(), "你们");
    EXPECT_THAT(shown().predictionCandidates, ElementsAre("的"));
    type("h");
    EXPECT_THAT(shown().predictionCandidates, IsEmpty()) << "a key empties them";
    keyboardEngines = nullptr;
    // The engines and the lexicon are locals of this test, so the controller that uses them has to
    // be destroyed before they go out of scope.
    home.reset();
}

// ---- History ----

TEST_F(InAppKeyboardTest, TypingWithinThirtySecondsExtendsOneRecord) {
    launch();
    keys().setPadMode(MobilePadMode::full);
    type("ni");
    keys().commitPinyinCandidate(QStringLiteral("你"));
    waitFor([&] { return historyTexts() == std::vector<std::string>{"你"}; }, "the first record");
    const DictationHistory first = state().history.front();
    EXPECT_EQ(first.provider, controller::kKeyboardHistoryProvider);
    EXPECT_EQ(first.profileName, controller::kKeyboardHistoryProfileName);
    EXPECT_EQ(first.language, "zh");
    EXPECT_EQ(first.id, std::to_string(first.createdAt.microsecondsSinceEpoch()));

    // One millisecond short of the thirty seconds, the text is still joined to the record. The
    // full 30 s further down is the first distance that starts a new one.
    advance(29'999ms, 1'000ms - 1us);
    type("hao");
    keys().commitPinyinCandidate(QStringLiteral("好"));
    waitFor([&] { return historyTexts() == std::vector<std::string>{"你好"}; }, "the extended record");
    // The record keeps its id when it is extended, although its creation time moves to the moment
    // of the write. The id therefore equals the creation time only until the first extension.
    EXPECT_EQ(state().history.front().id, first.id);

    advance(30s, 1s);
    keys().setKeyboardLanguage(KeyboardLanguage::english);
    type("ok");
    keys().space();
    waitFor([&] { return historyTexts() == std::vector<std::string>{"ok ", "你好"}; }, "a new record after 30 s");
    EXPECT_EQ(state().history.front().language, "en");
}

TEST_F(InAppKeyboardTest, ALoneSpaceStartsNoRecordAndOtherWritersRecordsSurvive) {
    launch();
    keys().space();
    keys().enter();
    // That nothing happens cannot be waited for with a condition, so a fixed time is given for a
    // wrong record to turn up.
    settle(200ms);
    EXPECT_EQ(inputText(), " \n");
    EXPECT_THAT(state().history, IsEmpty()) << "a lone space or line break starts no record";

    keys().setPadMode(MobilePadMode::full);
    type("ni");
    keys().space();
    // The first space commits the candidate and the second is typed. A space may extend a record
    // though it may not start one, hence "你 ".
    keys().space();
    waitFor([&] { return historyTexts() == std::vector<std::string>{"你 "}; }, "the space appended");

    // Records are keyed by their creation time: each write at its own moment.
    advance(1s, 1s);
    // Started without being awaited. The wait on the history's size below tells when the record
    // has arrived.
    base::detach(home->history().recordCompletedVoiceInputField("语音结果"));
    waitFor([&] { return state().history.size() == 2; }, "the dictation's record");
    advance(1s, 1s);
    type("hao");
    keys().space();
    // The keyboard's own record is only two seconds old, yet it is not extended, because the
    // dictation's record is now the newest. Joining 好 to 你 would put the text behind words
    // dictated later.
    waitFor([&] { return historyTexts() == std::vector<std::string>{"好", "语音结果", "你 "}; },
            "a new record in front of the dictation's");
    // What the store holds, not only the controller's copy.
    std::vector<std::string> stored;
    for (const DictationHistory& record : run(store->loadHistory())) stored.push_back(record.outputText);
    EXPECT_THAT(stored, ElementsAre("好", "语音结果", "你 "));
}

TEST(KeyboardHistoryRecords, TheNewestEightyAreKeptAndBlankTextExtendsOnly) {
    const base::Instant now = base::Instant::fromSecondsSinceEpoch(1'800'000'000);
    // The list starts at its limit, so a new record in front has to push out the last one and the
    // size stays at 80.
    std::vector<DictationHistory> stored(80);
    for (DictationHistory& record : stored) record.createdAt = now - 1h;
    stored.front().provider = "flutter-keyboard";
    stored.front().rawText = "旧";
    stored.front().createdAt = now - 30s;
    const auto list = controller::KeyboardHistory::withKeyboardText(stored, now, KeyboardLanguage::chinese, "新");
    ASSERT_EQ(list.size(), 80u);
    EXPECT_EQ(list.front().outputText, "新");
    EXPECT_EQ(list[1].rawText, "旧") << "30 whole seconds: a new record";
    // With no record recent enough to extend, blank text gives the list back unchanged.
    EXPECT_EQ(controller::KeyboardHistory::withKeyboardText(stored, now, KeyboardLanguage::chinese, " "), stored);

    stored.front().createdAt = now - 29'999ms;  // the raw text stands in for a blank output
    const auto extended = controller::KeyboardHistory::withKeyboardText(stored, now, KeyboardLanguage::english, " ");
    EXPECT_EQ(extended.front().outputText, "旧 ");
    EXPECT_EQ(extended.front().rawText, "旧 ");
    // The creation time moves to the latest write, so the thirty seconds count from the last text
    // typed and not from the start of the record.
    EXPECT_EQ(extended.front().createdAt, now);
}

// ---- Closing ----

TEST_F(InAppKeyboardTest, ClosingThePanelCommitsAndGoesHome) {
    launch();
    keys().setPadMode(MobilePadMode::full);
    type("ni");
    keys().closeKeyboardPanel();
    // The panel must not close over a pending composition: "ni" is committed as its first
    // candidate, as space would do.
    EXPECT_EQ(inputText(), "你");
    EXPECT_EQ(state().tab, ui::AppTab::home);
    EXPECT_FALSE(state().hasRememberedTargetSelection);
}

}  // namespace
}  // namespace orvane::app::testing
