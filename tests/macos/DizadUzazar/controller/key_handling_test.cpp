// The key handler as one table: composition state and key, to the answer,
// the document's text and marked text, the panel, the composition left and
// every call the document received (the application's handling of a key
// passed on included). Rows marked "mend" differ from the letter of the
// design on purpose: there the design lets a passed-on key replace marked
// text or land before the text typed ahead of it.
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/macos/DizadUzazar/controller/controller_test_fixture.h"
#include "platform/input_method_kit/utf16_text.h"
#include "tests/support/typing/us_key_map.h"

namespace orvane::ime::testing {
namespace {

using events::Modifier;
using events::ModifierFlags;
using ::testing::ElementsAre;

// The states a key can meet. KeyHandling::arrange builds each one through the controller itself,
// so a new value needs a branch there.
enum class State {
    nothing,           // nothing composed
    keysNoResult,      // "ni" typed, its decode not arrived
    keys,              // "ni" typed, its candidates shown (你 highlighted)
    frontHighlighted,  // "nihao" shown, the highlight on 你, which covers "ni" only
    blocksOnly,        // 你 chosen for "ni", the remaining keys deleted
    xi,                // "xi" shown
    xiSeparated,       // "xi'" shown
    english,           // nothing composed, English mode
};

enum class Answer { consumed, passedOn };
enum class Panel { hidden, shown };

// The settings a row runs under. apply() writes every field, so a row that gives no options still
// runs under a known set, these defaults, whatever the fixture starts with.
struct Options {
    bool shiftTogglesLanguage = true;
    bool numberSelectsCandidates = true;
    bool bracketControlsCandidates = true;
    bool enterCommitsRawPinyin = true;
    bool chinesePunctuation = true;
    PinyinInputScheme scheme = PinyinInputScheme::fullPinyin;
};

// One case, filled in by position, so the order of the fields is part of the table. The last two
// have defaults; a row that sets secure has to write {} for options first, as the password row
// does.
struct KeyRow {
    const char* name;
    State state;
    imk::KeyEvent key;
    Answer answer;
    // Marked text counts as part of the document's text. While "ni" is being composed both fields
    // are "ni"; after a commit marked is empty and the text stays.
    const char* text;      // the document after the key and every result
    const char* marked;    // its marked text
    Panel panel;
    // Keeps the typed apostrophe where the marked text shows a prime: after "xi" and an apostrophe
    // this is "xi'" and marked is "xi′".
    const char* original;  // the keys the controller still composes
    // Compared in order and in full, so apart from the reads that calls() leaves out, a row also
    // states which calls must not happen. An empty list means the key left the document alone,
    // even if the panel changed.
    std::vector<std::string> calls;
    Options options = {};
    events::SecureEventInput secure = events::SecureEventInput::off;
};

imk::KeyEvent key(Key k, ModifierFlags modifiers = {}) { return typing::keyDown(k, modifiers); }
// value() throws when keyDownTyping has no event for the character, and the table calls this while
// it is being built, so such a row fails before its case can start.
imk::KeyEvent typed(char c, ModifierFlags modifiers = {}) { return typing::keyDownTyping(c, modifiers).value(); }
// Sets the key code and the characters independently of the key map, for events a character alone
// cannot describe: a prime, a key with no characters, or a capital that comes with Caps Lock and
// not with Shift.
imk::KeyEvent raw(std::uint16_t keyCode, ModifierFlags modifiers, std::u16string characters) {
    return imk::KeyEvent{imk::EventType::keyDown, keyCode, modifiers, std::move(characters)};
}

Options numbersOff() { return Options{.numberSelectsCandidates = false}; }
Options bracketsOff() { return Options{.bracketControlsCandidates = false}; }
Options shiftOff() { return Options{.shiftTogglesLanguage = false}; }
Options enterChooses() { return Options{.enterCommitsRawPinyin = false}; }
Options microsoft() { return Options{.scheme = PinyinInputScheme::microsoft}; }
Options punctuationOff() { return Options{.chinesePunctuation = false}; }

const ModifierFlags kOptionShift = Modifier::option | Modifier::shift;

// What a call did, without the ranges and attributes: `setMarkedText("ni")`.
std::string summary(const typing::DocumentCall& call) {
    // Cuts at the first comma followed by an opening bracket, which is where the ranges start:
    // insertText("你好", (NotFound, NotFound)) becomes insertText("你好"). Without such a place find
    // gives npos and substr keeps everything, so stringFromRange((0, 0)) stays whole.
    const std::size_t cut = call.arguments.find(", (");
    return call.name + "(" + call.arguments.substr(0, cut) + ")";
}

// GoogleTest finds this by the type of the argument and prints the row's name when a case fails,
// in place of the bytes of the struct.
void PrintTo(const KeyRow& row, std::ostream* out) { *out << row.name; }
void PrintTo(const struct PanelKeyRow& row, std::ostream* out);

const std::vector<KeyRow>& keyRows() {
    // Built once, on the first call. A key that is consumed can wait for the result: Space on
    // undecoded "ni" inserts 你 later. A key passed on cannot, because the application handles it
    // at once, so "/" on undecoded "ni" inserts the raw "ni" first. With the highlight on 你 in
    // "nihao", "/" turns "ni" into a block, marks "你hao", inserts that, and only then reaches the
    // application, which keeps the typed order.
    static const std::vector<KeyRow> rows = {
        // Row 1: the punctuation toggle, in any state.
        {"OptionShiftPeriodTogglesPunctuation", State::keys, typed('.', kOptionShift), Answer::consumed, "ni", "ni",
         Panel::shown, "ni", {}},
        // Row 2: command keys never touch the composition.
        {"CommandKeyPassesOnLeavingTheComposition", State::keys, typed('c', Modifier::command), Answer::passedOn,
         "ni", "ni", Panel::shown, "ni", {"app.command(8, \"c\")"}},
        // Row 3.
        {"ShiftLetterCommitsTheKeysRaw", State::keys, typed('N'), Answer::passedOn, "niN", "", Panel::hidden, "",
         {"insertText(\"ni\")", "app.insertText(\"N\")"}},
        {"ShiftLetterWithTheOptionOffComposes", State::keys, typed('H'), Answer::consumed, "ni′h", "ni′h",
         Panel::shown, "nih", {"setMarkedText(\"ni′h\")"}, shiftOff()},
        {"ShiftLetterWithOnlyBlocksCommitsThem_mend", State::blocksOnly, typed('A'), Answer::passedOn, "你A", "",
         Panel::hidden, "", {"insertText(\"你\")", "app.insertText(\"A\")"}},
        // Row 4.
        {"CapsLockCommitsTheKeysRaw", State::keys, raw(0, Modifier::capsLock, u"A"), Answer::passedOn, "niA", "",
         Panel::hidden, "", {"insertText(\"ni\")", "app.insertText(\"A\")"}},
        {"CapsLockWithOnlyBlocksCommitsThem", State::blocksOnly, raw(0, Modifier::capsLock, u"A"), Answer::passedOn,
         "你A", "", Panel::hidden, "", {"insertText(\"你\")", "app.insertText(\"A\")"}},
        // Row 5.
        {"LetterStartsAComposition", State::nothing, typed('n'), Answer::consumed, "n", "n", Panel::shown, "n",
         {"setMarkedText(\"n\")"}},
        // A lone ";" decodes to no letters: nothing to offer yet.
        {"SemicolonComposesUnderMicrosoft", State::nothing, typed(';'), Answer::consumed, ";", ";", Panel::hidden, ";",
         {"setMarkedText(\";\")"}, microsoft()},
        {"SemicolonIsAChineseMarkUnderFullPinyin", State::nothing, typed(';'), Answer::consumed, "；", "",
         Panel::hidden, "", {"insertText(\"；\")"}},
        // Row 6.
        {"DeleteTakesTheLastKey", State::keys, key(Key::deleteKey), Answer::consumed, "n", "n", Panel::shown, "n",
         {"setMarkedText(\"n\")"}},
        {"DeleteWithNothingPassesOn", State::nothing, key(Key::deleteKey), Answer::passedOn, "", "", Panel::hidden,
         "", {"app.deleteBackward()"}},
        // Rows 7 to 9.
        {"ReturnCommitsTheKeysRaw", State::keys, key(Key::returnKey), Answer::consumed, "ni", "", Panel::hidden, "",
         {"insertText(\"ni\")"}},
        {"KeypadEnterCommitsTheKeysRaw", State::keys, key(Key::keypadEnter), Answer::consumed, "ni", "",
         Panel::hidden, "", {"insertText(\"ni\")"}},
        {"ReturnChoosesWhenTheOptionIsOff", State::keys, key(Key::returnKey), Answer::consumed, "你", "",
         Panel::hidden, "", {"insertText(\"你\")"}, enterChooses()},
        {"ReturnWithOnlyBlocksCommitsThem", State::blocksOnly, key(Key::returnKey), Answer::consumed, "你", "",
         Panel::hidden, "", {"insertText(\"你\")"}},
        // Row 9: the Return is observed for a numbered list (this line is none).
        {"ReturnWithNothingPassesOnObserved", State::nothing, key(Key::returnKey), Answer::passedOn, "\n", "",
         Panel::hidden, "", {"stringFromRange((0, 0))", "app.insertText(\"\n\")"}},
        {"ReturnInEnglishModeIsNotObserved", State::english, key(Key::returnKey), Answer::passedOn, "\n", "",
         Panel::hidden, "", {"app.insertText(\"\n\")"}},
        {"ReturnUnderCapsLockIsNotObserved", State::nothing, key(Key::returnKey, Modifier::capsLock),
         Answer::passedOn, "\n", "", Panel::hidden, "", {"app.insertText(\"\n\")"}},
        {"CommandReturnWithNothingIsObserved", State::nothing, key(Key::returnKey, Modifier::command),
         Answer::passedOn, "", "", Panel::hidden, "", {"stringFromRange((0, 0))", "app.command(36, \"\r\")"}},
        // Row 10.
        {"SpaceCommitsTheHighlightedCandidate", State::keys, key(Key::space), Answer::consumed, "你", "",
         Panel::hidden, "", {"insertText(\"你\")"}},
        {"SpaceBeforeTheResultCommitsWhenItArrives", State::keysNoResult, key(Key::space), Answer::consumed, "你", "",
         Panel::hidden, "", {"insertText(\"你\")"}},
        {"SpaceWithOnlyBlocksCommitsThem", State::blocksOnly, key(Key::space), Answer::consumed, "你", "",
         Panel::hidden, "", {"insertText(\"你\")"}},
        {"SpaceWithNothingPassesOn", State::nothing, key(Key::space), Answer::passedOn, " ", "", Panel::hidden, "",
         {"app.insertText(\" \")"}},
        // Row 11.
        {"EscapeDropsTheComposition", State::keys, key(Key::escape), Answer::consumed, "", "", Panel::hidden, "",
         {"setMarkedText(\"\")"}},
        {"EscapeDropsOnlyBlocksToo", State::blocksOnly, key(Key::escape), Answer::consumed, "", "", Panel::hidden, "",
         {"setMarkedText(\"\")"}},
        {"EscapeWithNothingPassesOn", State::nothing, key(Key::escape), Answer::passedOn, "", "", Panel::hidden, "",
         {"app.ignored(53)"}},
        // Rows 12 to 16.
        {"ArrowMovesTheHighlight", State::keys, key(Key::right), Answer::consumed, "ni", "ni", Panel::shown, "ni", {}},
        {"ArrowWithNothingPassesOn", State::nothing, key(Key::left), Answer::passedOn, "", "", Panel::hidden, "",
         {"app.moveCaret(\"\uF702\")"}},
        {"ArrowWithOnlyBlocksCommitsThemFirst_mend", State::blocksOnly, key(Key::left), Answer::passedOn, "你", "",
         Panel::hidden, "", {"insertText(\"你\")", "app.moveCaret(\"\uF702\")"}},
        {"MinusPagesTheCandidates", State::keys, typed('-'), Answer::consumed, "ni", "ni", Panel::shown, "ni", {}},
        {"MinusWithNothingPassesOn", State::nothing, typed('-'), Answer::passedOn, "-", "", Panel::hidden, "",
         {"app.insertText(\"-\")"}},
        {"BracketCollapsesThePanel", State::keys, typed('['), Answer::consumed, "ni", "ni", Panel::shown, "ni", {}},
        {"BracketWithTheOptionOffCommitsThenItsMark", State::keys, typed(']'), Answer::consumed, "你】", "",
         Panel::hidden, "", {"insertText(\"你\")", "insertText(\"】\")"}, bracketsOff()},
        {"DigitChoosesOnThePage", State::keys, typed('2'), Answer::consumed, "尼", "", Panel::hidden, "",
         {"insertText(\"尼\")"}},
        {"DigitBeforeTheResultChoosesFromTheResultToCome", State::keysNoResult, typed('3'), Answer::consumed, "泥", "",
         Panel::hidden, "", {"insertText(\"泥\")"}},
        {"DigitWithTheOptionOffCommitsAndPassesOn", State::keys, typed('2'), Answer::passedOn, "你2", "",
         Panel::hidden, "", {"insertText(\"你\")", "app.insertText(\"2\")"}, numbersOff()},
        {"ZeroCommitsAndPassesOn", State::keys, typed('0'), Answer::passedOn, "你0", "", Panel::hidden, "",
         {"insertText(\"你\")", "app.insertText(\"0\")"}},
        // Row 17.
        {"AKeyWithoutCharactersPassesOnLeavingTheComposition", State::keys, raw(122, {}, u""), Answer::passedOn, "ni",
         "ni", Panel::shown, "ni", {"app.ignored(122)"}},
        // Row 18.
        {"ApostropheSeparatesSyllables", State::xi, typed('\''), Answer::consumed, "xi′", "xi′", Panel::shown, "xi'",
         {"setMarkedText(\"xi′\")"}},
        {"PrimeSeparatesSyllables", State::xi, raw(0, {}, u"\u2032"), Answer::consumed, "xi′", "xi′", Panel::shown,
         "xi'", {"setMarkedText(\"xi′\")"}},
        {"ApostropheIsNeverDoubled", State::xiSeparated, typed('\''), Answer::consumed, "xi′", "xi′", Panel::shown,
         "xi'", {}},
        {"ApostropheWithNothingIsAChineseQuote", State::nothing, typed('\''), Answer::consumed, "‘", "",
         Panel::hidden, "", {"insertText(\"‘\")"}},
        // Row 19.
        {"SlashCommitsTheHighlightedCandidateThenPassesOn", State::keys, typed('/'), Answer::passedOn, "你/", "",
         Panel::hidden, "", {"insertText(\"你\")", "app.insertText(\"/\")"}},
        {"TabCommitsTheHighlightedCandidateThenPassesOn", State::keys, key(Key::tab), Answer::passedOn, "你\t", "",
         Panel::hidden, "", {"insertText(\"你\")", "app.insertText(\"\t\")"}},
        {"PeriodWithPunctuationOffCommitsTheHighlightedCandidateThenPassesOn", State::keys, typed('.'),
         Answer::passedOn, "你.", "", Panel::hidden, "", {"insertText(\"你\")", "app.insertText(\".\")"},
         punctuationOff()},
        {"SlashBeforeTheResultCommitsTheKeysAsTyped_mend", State::keysNoResult, typed('/'), Answer::passedOn, "ni/",
         "", Panel::hidden, "", {"insertText(\"ni\")", "app.insertText(\"/\")"}},
        {"SlashWithAFrontCandidateCommitsInTypedOrder_mend", State::frontHighlighted, typed('/'), Answer::passedOn,
         "你hao/", "", Panel::hidden, "", {"setMarkedText(\"你hao\")", "insertText(\"你hao\")", "app.insertText(\"/\")"}},
        {"SlashWithOnlyBlocksCommitsThem_mend", State::blocksOnly, typed('/'), Answer::passedOn, "你/", "",
         Panel::hidden, "", {"insertText(\"你\")", "app.insertText(\"/\")"}},
        {"SlashWithNothingPassesOn", State::nothing, typed('/'), Answer::passedOn, "/", "", Panel::hidden, "",
         {"app.insertText(\"/\")"}},
        // Row 20: the smart period reads the unit before the caret (none here).
        {"PeriodWithNothingIsTheChinesePeriod", State::nothing, typed('.'), Answer::consumed, "。", "", Panel::hidden,
         "", {"stringFromRange((0, 0))", "insertText(\"。\")"}},
        // Row 21.
        {"PeriodCommitsTheCompleteTextThenTheMark", State::keys, typed('.'), Answer::consumed, "你。", "",
         Panel::hidden, "", {"insertText(\"你\")", "insertText(\"。\")"}},
        {"CommaBeforeTheResultCommitsTheKeysThenTheMark", State::keysNoResult, typed(','), Answer::consumed, "ni，",
         "", Panel::hidden, "", {"insertText(\"ni\")", "insertText(\"，\")"}},
        {"BackslashWithNothingIsTheEnumerationComma", State::nothing, typed('\\'), Answer::consumed, "、", "",
         Panel::hidden, "", {"insertText(\"、\")"}},
        {"LeftBracketWithNothingIsALenticularBracket", State::nothing, typed('['), Answer::consumed, "【", "",
         Panel::hidden, "", {"insertText(\"【\")"}},
        {"DoubleQuoteWithNothingOpens", State::nothing, typed('"'), Answer::consumed, "“", "", Panel::hidden, "",
         {"insertText(\"“\")"}},
        {"CommaWithPunctuationOffPassesOn", State::nothing, typed(','), Answer::passedOn, ",", "", Panel::hidden, "",
         {"app.insertText(\",\")"}, punctuationOff()},
        {"CommaInEnglishModePassesOn", State::english, typed(','), Answer::passedOn, ",", "", Panel::hidden, "",
         {"app.insertText(\",\")"}},
        // Preparation step 2: a password field.
        {"SecureInputDropsTheCompositionAndLeavesTheMarkedText", State::keys, typed('a'), Answer::passedOn, "a", "",
         Panel::hidden, "", {"app.insertText(\"a\")"}, {}, events::SecureEventInput::on},
    };
    return rows;
}

// ControllerTest is a test fixture already, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class KeyHandling : public ControllerTest, public ::testing::WithParamInterface<KeyRow> {
protected:
    void apply(const Options& options) {
        // A reference into the rig's settings, so the assignments change them in place. The scheme
        // is set by a call of its own.
        InputBehaviorPreferences& preferences = rig_.settings().preferences();
        preferences.shiftTogglesLanguage = options.shiftTogglesLanguage;
        preferences.numberSelectsCandidates = options.numberSelectsCandidates;
        preferences.bracketControlsCandidates = options.bracketControlsCandidates;
        preferences.enterCommitsRawPinyin = options.enterCommitsRawPinyin;
        preferences.chinesePunctuation = options.chinesePunctuation;
        rig_.settings().setScheme(options.scheme);
    }

    void arrange(State state) {
        settle();  // the engine is ready
        switch (state) {
            case State::nothing: break;
            // No settle here: the decode of "ni" stays queued and the key under test arrives
            // before its result.
            case State::keysNoResult: type("ni"); break;
            case State::keys: typeSettled("ni"); break;
            case State::frontHighlighted:
                typeSettled("nihao");
                // The first candidate covers all of "nihao"; one step to the right reaches 你,
                // which leaves "hao" uncovered.
                press(Key::right);
                break;
            case State::blocksOnly:
                typeSettled("nihao");
                typeSettled("2");
                // Choosing 你 leaves "hao" behind it, and three Deletes take o, a and h. A fourth
                // would turn the block back into the keys "ni", so the count must match the
                // letters left.
                for (int i = 0; i < 3; ++i) press(Key::deleteKey);
                settle();
                break;
            case State::xi: typeSettled("xi"); break;
            case State::xiSeparated: typeSettled("xi'"); break;
            case State::english: controller().toggleInputLanguageFromMenu(imk::Sender::none()); break;
        }
        // Forgets the calls made while arranging but not the text, so calls() reports the effects
        // of the row's key alone while text and marked still include what was typed before.
        document().clearCalls();
    }

    std::vector<std::string> calls() {
        std::vector<std::string> result;
        for (const auto& call : document().calls()) {
            const std::string& name = call.name;
            // Leaves out the queries that only read the state of the client, whose number and
            // order are no part of what a row states. stringFromRange is kept, because rows say
            // when the text before the caret may be read: for a Return with nothing composed, but
            // not in English mode or under Caps Lock.
            if (name == "markedRange" || name == "selectedRange" || name == "length" || name == "bundleIdentifier" ||
                name == "supportsProperty" || name == "attributesForCharacterIndex") {
                continue;
            }
            result.push_back(summary(call));
        }
        return result;
    }
};

TEST_P(KeyHandling, StateAndKeyGiveTheAnswerTheTextAndTheCalls) {
    const KeyRow& row = GetParam();
    // Options come before the state, since the typing in arrange already depends on them.
    apply(row.options);
    arrange(row.state);
    // Switched on only after the state is built; under secure input "ni" would not have been
    // composed. In the password row no controller call clears the marked "ni": the application's
    // own insertion of "a" replaces it, which is why the text ends as "a".
    rig_.systemInput().setSecureEventInput(row.secure);
    const bool consumed = input().send(row.key);
    // Lets late results arrive before anything is compared, so a Space or digit sent ahead of the
    // decode has made its insertion by now. The answer was fixed already when send returned.
    settle();
    EXPECT_EQ(consumed ? Answer::consumed : Answer::passedOn, row.answer);
    EXPECT_EQ(text(), row.text);
    EXPECT_EQ(marked(), row.marked);
    EXPECT_EQ(panel().visible ? Panel::shown : Panel::hidden, row.panel);
    EXPECT_EQ(imk::toUtf8(controller().originalString(imk::Sender::none())), row.original);
    EXPECT_EQ(calls(), row.calls);
}

// The row's name becomes part of the test's name, so it must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Rows, KeyHandling, ::testing::ValuesIn(keyRows()),
                         [](const auto& info) { return std::string(info.param.name); });

// Paging and highlight keys on twenty candidates: where the highlight and the
// page end up, and whether the grid is open.
struct PanelKeyRow {
    const char* name;
    std::vector<imk::KeyEvent> keys;
    // Counts through the whole list, not within the page: with nine to a page, Down from the first
    // candidate gives 9, which is the first one on page 1.
    std::size_t active;
    // Zero-based. Twenty candidates make three pages of 9, 9 and 2.
    std::size_t page;
    bool expanded;
};

void PrintTo(const PanelKeyRow& row, std::ostream* out) { *out << row.name; }

class PanelKeys : public ControllerTest, public ::testing::WithParamInterface<PanelKeyRow> {};

TEST_P(PanelKeys, MoveTheHighlightAndThePage) {
    std::vector<engine::MacOSPinyinCandidate> twenty;
    // The names carry their position, 字0 to 字19, and the last argument falls from 20 to 1, so the
    // order is known and a chosen text tells its index.
    for (int i = 0; i < 20; ++i) twenty.push_back(fakeCandidate("字" + std::to_string(i), {"zi"}, 2, Kind::exact, 20 - i));
    engine_.setCandidates("zi", twenty);
    settle();
    typeSettled("zi");
    // Sent with no settle in between or after, so each move has to take effect within send itself,
    // without waiting for the engine.
    for (const imk::KeyEvent& event : GetParam().keys) EXPECT_TRUE(input().send(event));
    const typing::PanelView view = panel();
    EXPECT_EQ(view.activeCandidateIndex, GetParam().active);
    EXPECT_EQ(view.pageIndex, GetParam().page);
    EXPECT_EQ(view.expanded, GetParam().expanded);
    EXPECT_EQ(marked(), "zi");
}

// After the keys come the highlight, the page and whether the grid is open. Up after Down returns
// to page 0 with the grid still open, whereas minus back to page 0 closes it; the brackets change
// the grid and leave the highlight at 0.
INSTANTIATE_TEST_SUITE_P(
    Rows, PanelKeys,
    ::testing::Values(PanelKeyRow{"RightMovesByOne", {key(Key::right)}, 1, 0, false},
                      PanelKeyRow{"LeftStopsAtTheFirst", {key(Key::left)}, 0, 0, false},
                      PanelKeyRow{"DownMovesARowAndOpensTheGrid", {key(Key::down)}, 9, 1, true},
                      PanelKeyRow{"UpMovesARowBack", {key(Key::down), key(Key::up)}, 0, 0, true},
                      PanelKeyRow{"EqualsPagesForward", {typed('=')}, 9, 1, true},
                      PanelKeyRow{"PlusPagesForward", {typed('+')}, 9, 1, true},
                      PanelKeyRow{"MinusBackToTheFirstPageCloses", {typed('='), typed('-')}, 0, 0, false},
                      PanelKeyRow{"RightBracketOpens", {typed(']')}, 0, 0, true},
                      PanelKeyRow{"LeftBracketCloses", {typed(']'), typed('[')}, 0, 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A plain TEST_F on a parameterized fixture: it has no parameter, so GetParam cannot be called
// here and the candidates are set up again.
TEST_F(PanelKeys, ADigitOnTheSecondPageCountsFromIt) {
    std::vector<engine::MacOSPinyinCandidate> twenty;
    for (int i = 0; i < 20; ++i) twenty.push_back(fakeCandidate("字" + std::to_string(i), {"zi"}, 2, Kind::exact, 20 - i));
    engine_.setCandidates("zi", twenty);
    settle();
    typeSettled("zi");
    type("=");
    EXPECT_TRUE(hasLine(lines(), "candidate-page index=1 count=3"));
    // The digit counts from the start of the page: page 1 begins at index 9, so "3" is 9 + 3 - 1 =
    // 11.
    type("3");
    settle();
    EXPECT_EQ(text(), "字11");
}

// Keys that reach the controller without a client to type into.
class KeyPreparation : public ControllerTest {
protected:
    KeyPreparation() { settle(); }
};

TEST_F(KeyPreparation, AKeyWithoutATextClientSenderIsRejected) {
    typeSettled("ni");
    // One sender is absent and the other is an object that is not a text client. Both must be
    // turned down with the same trace line, hence the count of 2 below.
    for (const imk::Sender& sender : {imk::Sender::none(), imk::Sender::foreign(std::make_shared<int>(1))}) {
        EXPECT_EQ(controller().handleEvent(typed('a'), sender), imk::KeyHandling::passedOn);
    }
    EXPECT_EQ(marked(), "ni");
    const auto all = lines();
    EXPECT_EQ(std::count(all.begin(), all.end(), "input-text rejected reason=missing-sender"), 2);
}

TEST_F(KeyPreparation, AfterDeactivationKeysPassOnUntouched) {
    input().deactivate();
    // False means passed on; the fake application then inserts the letter itself, so the text is
    // "n" although the controller composed nothing.
    EXPECT_FALSE(input().send(typed('n')));
    EXPECT_EQ(text(), "n");  // the application's
}

TEST_F(KeyPreparation, AKeyClaimsTheSessionForItsController) {
    auto& first = input().focused();
    input().open();
    input().activate();
    // Only the focus returns to the first controller; activate() is not called again. The key
    // typed next has to make it the active one by itself.
    input().focus(first);
    type("n");
    EXPECT_EQ(rig_.context().activeController().get(), &controller());
}

// A password's key codes never reach the trace, not even the dispatch line.
TEST_F(KeyPreparation, SecureInputKeepsKeyCodesOutOfTheTrace_mend) {
    rig_.systemInput().setSecureEventInput(events::SecureEventInput::on);
    rig_.diagnostics().clear();
    input().type("abc");
    for (const std::string& line : lines()) EXPECT_EQ(line.find("key="), std::string::npos) << line;
    rig_.systemInput().setSecureEventInput(events::SecureEventInput::off);
    // The counterpart: with secure input off the same kind of key does leave its code in the
    // trace, so the loop above does not pass merely because dispatch lines are absent altogether.
    input().type("a");
    EXPECT_TRUE(hasLine(lines(), "handle-event type=10 key=0 sender=true"));
}

}  // namespace
}  // namespace orvane::ime::testing
