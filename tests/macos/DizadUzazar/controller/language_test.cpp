// Chinese and English by a lone Shift tap (events and the 20 ms hardware poll,
// on virtual time), Chinese punctuation and its toggle.
#include <chrono>
#include <string>

#include <gtest/gtest.h>

#include "tests/macos/DizadUzazar/controller/controller_test_fixture.h"
#include "platform/input_method_kit/utf16_text.h"
#include "tests/support/typing/us_key_map.h"

namespace orvane::ime::testing {
namespace {

using namespace std::chrono_literals;
using events::Modifier;
using events::ModifierFlags;
using Mode = InputLanguageIndicator::Mode;

// Runs one controller on virtual time and checks language mode, inserted text, badge and
// punctuation. A Shift tap can reach it two ways: as flags-changed events from shiftDown and
// shiftUp, or through the poll, which reads the hardware state as tick moves the clock. The
// hardware follows the events until decouple is called; after that a test sets it by hand. The
// poll needs the editor in front and a key typed to start it, so poll tests type x first. The
// punctuation tests further down send characters and compare the marks that arrive.
class LanguageToggle : public ControllerTest {
protected:
    LanguageToggle() { settle(); }

    // The framework's flags-changed events for a Shift key going down or up.
    bool shiftDown(ModifierFlags others = {}) { return input().send(typing::flagsChanged(Key::shift, others | Modifier::shift)); }
    // The release names the same key as the press, and only the missing Shift flag tells the two
    // apart.
    bool shiftUp(ModifierFlags others = {}) { return input().send(typing::flagsChanged(Key::shift, others)); }
    void tap() {
        shiftDown();
        shiftUp();
    }
    // The first menu item offers the mode to switch to, so an offer of Chinese means that English
    // is active.
    bool isEnglish() { return controller().menu().items.front().title == "切换到中文输入"; }
    // The poll runs while the editor's application is in front.
    void editorInFront() { rig_.workspace().setFrontmost("com.example.editor"); }
    // Sets what the poll reads at its next tick; the test sends no event along with it.
    void hardware(ModifierFlags flags) { rig_.systemInput().setHardwareModifiers(flags); }
    // One poll period. A press and its release each need a tick of their own, since a change
    // undone before the next tick cannot be seen by the poll.
    void tick() { input().advance(20ms); }
};

// The composition goes in as the five typed letters, not as a candidate, and that insertion
// happens on the release together with the switch.
TEST_F(LanguageToggle, ALoneTapCommitsTheKeysRawAndShowsEnglishAtTheCaret) {
    typeSettled("nihao");
    EXPECT_TRUE(shiftDown()) << "the press is swallowed";
    EXPECT_TRUE(shiftUp());
    EXPECT_EQ(text(), "nihao");
    EXPECT_EQ(marked(), "");
    EXPECT_FALSE(panel().visible);
    EXPECT_TRUE(isEnglish());
    EXPECT_EQ(rig_.context().languageIndicator().owner(), controller().id());
    EXPECT_EQ(rig_.context().languageIndicator().shownMode(), Mode::english);
    EXPECT_TRUE(hasLine(lines(), "input-language changed english=true"));
    // English: letters reach the application; the next tap returns to Chinese.
    type("ab");
    EXPECT_EQ(text(), "nihaoab");
    EXPECT_EQ(rig_.context().languageIndicator().owner(), std::nullopt) << "any key ends the badge";
    tap();
    EXPECT_FALSE(isEnglish());
    EXPECT_EQ(rig_.context().languageIndicator().shownMode(), Mode::chinese);
}

TEST_F(LanguageToggle, EachTapDrawsTheBadgeBelowTheClientsCaret) {
    using Shown = RecordingBadgeWindow::Shown;
    rig_.document().setCaretRectangles(typing::monospaceCarets({300, 400, 2, 20}, 0));
    typeSettled("ni");
    tap();
    // Below the caret means a smaller y, because macOS screen coordinates grow upward; x stays at
    // the caret's 300.
    EXPECT_EQ(rig_.surfaces().badge().shown(), (Shown{"英", "英文输入", {300, 354}}));  // 400 - 40 - 6
    tap();
    EXPECT_EQ(rig_.surfaces().badge().shown(), (Shown{"中", "中文输入", {300, 354}}));
    // No key is pressed here, so it is time alone that ends the badge.
    input().advance(800ms);
    EXPECT_FALSE(rig_.surfaces().badge().shown().has_value());
}

TEST_F(LanguageToggle, APressThatWasUsedForSomethingElseNeverToggles) {
    // Shift+A: the capital reaches the application, both flag events are swallowed.
    EXPECT_TRUE(shiftDown());
    input().send(typing::keyDownTyping('A').value());
    EXPECT_TRUE(shiftUp());
    EXPECT_FALSE(isEnglish());
    EXPECT_EQ(text(), "A");
    // Shift-Command-4.
    shiftDown();
    EXPECT_FALSE(input().send(typing::flagsChanged(Key::command, Modifier::shift | Modifier::command)));
    input().send(typing::keyDownTyping('$', Modifier::command).value());
    // Command goes up while Shift is still held. The flags are Shift alone again, just as after a
    // fresh press, yet the release that follows must not count as a tap.
    input().send(typing::flagsChanged(Key::command, Modifier::shift));
    shiftUp();
    EXPECT_FALSE(isEnglish());
    // Shift held while clicking, seen by the poll.
    editorInFront();
    type("x");  // the next key restarts the poll
    shiftDown();
    tick();
    // No click event is sent, so the poll's reading is the only sign of the click. The button must
    // stay down across a tick to be noticed.
    rig_.systemInput().setPressedMouseButtons(1);
    tick();
    rig_.systemInput().setPressedMouseButtons(0);
    shiftUp();
    tick();
    EXPECT_FALSE(isEnglish());
}

TEST_F(LanguageToggle, WithTheOptionOffShiftEventsPassOnAndNothingToggles) {
    rig_.settings().preferences().shiftTogglesLanguage = false;  // taken over at the next Shift event
    EXPECT_FALSE(shiftDown());
    EXPECT_FALSE(shiftUp());
    EXPECT_FALSE(isEnglish());
    // Shift+N now composes the letter.
    type("n");
    input().send(typing::keyDownTyping('N').value());
    // The capital joins the composition as a lower-case n, giving nn. With the option on, Shift+A
    // above went straight to the application instead.
    EXPECT_EQ(imk::toUtf8(controller().originalString(imk::Sender::none())), "nn");
}

TEST_F(LanguageToggle, ATapSeenOnlyByThePollTogglesOnceWithin20ms) {
    editorInFront();
    type("x");
    rig_.systemInput().decouple();  // the events never arrive
    // The x was typed only to start the poll. Escape drops it, which is why the log line below
    // reports buffer=0.
    press(Key::escape);
    hardware(Modifier::shift);
    tick();
    hardware({});
    tick();
    EXPECT_TRUE(isEnglish());
    // The hardware state has not changed since the last tick, so a poll that counted the same
    // release twice would switch back to Chinese here.
    tick();
    EXPECT_TRUE(isEnglish()) << "one toggle";
    EXPECT_TRUE(hasLine(lines(), "shift-polled pressed=true buffer=0"));
}

TEST_F(LanguageToggle, ATapSeenByBothPathsTogglesOnce) {
    editorInFront();
    type("x");
    press(Key::escape);
    // The event sees the release first.
    shiftDown();  // the hardware follows the events
    tick();
    shiftUp();
    // The poll now finds the release that the event already used. A second toggle would undo the
    // first and leave Chinese.
    tick();
    EXPECT_TRUE(isEnglish());
    // The poll sees the release first.
    rig_.systemInput().decouple();
    // With the hardware decoupled, the same press is given to both paths by hand, so that the poll
    // can see the release before the event for it arrives.
    shiftDown();
    hardware(Modifier::shift);
    tick();
    hardware({});
    tick();
    EXPECT_FALSE(isEnglish());
    EXPECT_FALSE(shiftUp()) << "no press left in progress for the event";
    EXPECT_FALSE(isEnglish());
}

TEST_F(LanguageToggle, ThePollStopsWhenAnotherApplicationIsInFrontAndRestartsWithTheNextKey) {
    editorInFront();
    type("x");
    press(Key::escape);
    rig_.systemInput().decouple();
    rig_.workspace().setFrontmost("com.example.other");
    tick();  // stops here
    // Bringing the editor back to the front is not enough to resume polling; the full press and
    // release below go unseen until another key is typed.
    rig_.workspace().setFrontmost("com.example.editor");
    hardware(Modifier::shift);
    tick();
    hardware({});
    tick();
    EXPECT_FALSE(isEnglish()) << "nothing polls";
    type("x");
    press(Key::escape);
    hardware(Modifier::shift);
    tick();
    hardware({});
    tick();
    EXPECT_TRUE(isEnglish());
}

// The frontmost application is never set here, so the ticks see nothing even though a key was
// typed. The tap at the end sends events, which do not depend on it.
TEST_F(LanguageToggle, OnLinuxTheFrontmostApplicationIsUnknownSoTheEventsAlone) {
    rig_.systemInput().decouple();
    type("x");
    press(Key::escape);
    hardware(Modifier::shift);
    tick();
    hardware({});
    tick();
    EXPECT_FALSE(isEnglish());
    tap();
    EXPECT_TRUE(isEnglish());
}

TEST_F(LanguageToggle, AnotherControllerClaimingTheSessionUsesThePressUp) {
    auto& first = input().focused();
    shiftDown();
    input().open();
    input().activate();
    type("x");  // the second controller claims the session
    // The release has to go to the controller that saw the press, otherwise the test would not
    // show that its pending tap was dropped.
    input().focus(first);
    EXPECT_FALSE(shiftUp());
    EXPECT_FALSE(isEnglish());
}

TEST_F(LanguageToggle, TheMenuTogglesWithTheSessionClientCommittingRaw) {
    typeSettled("ni");
    // The call names no client, so the text can only reach the document through the client the
    // session already has.
    controller().performMenuAction(imk::MenuAction::toggleInputLanguageFromMenu, imk::Sender::none());
    EXPECT_EQ(text(), "ni");
    EXPECT_TRUE(isEnglish());
}

class Punctuation : public ControllerTest {
protected:
    Punctuation() { settle(); }
    bool optionShiftPeriod() { return input().send(typing::keyDownTyping('.', Modifier::option | Modifier::shift).value()); }
};

// Double and single quotes alternate separately: the first single quote opens although a double
// pair is still half done.
TEST_F(Punctuation, QuotesAlternatePerControllerAndTheToggleResetsThem) {
    type("\"\"\"");
    EXPECT_EQ(text(), "“”“");
    type("''");
    EXPECT_EQ(text(), "“”“‘’");
    EXPECT_TRUE(optionShiftPeriod());  // off
    type("\"");
    EXPECT_EQ(text(), "“”“‘’\"");
    EXPECT_TRUE(optionShiftPeriod());  // on again: opening
    // Before the toggles the third double quote had opened a pair, so the next one was due to
    // close. An opening mark here proves the reset.
    type("\"");
    EXPECT_EQ(text(), "“”“‘’\"“");
}

TEST_F(Punctuation, TheToggleKeepsTheCompositionAndStoresTheOption) {
    typeSettled("ni");
    EXPECT_TRUE(optionShiftPeriod());
    EXPECT_EQ(marked(), "ni");
    EXPECT_FALSE(rig_.settings().preferences().chinesePunctuation);
    EXPECT_TRUE(hasLine(lines(), "chinese-punctuation changed enabled=false"));
    EXPECT_EQ(controller().menu().items[1].state, imk::MenuItemState::off);
    type(",");  // the highlighted candidate, then the comma as typed
    settle();
    // Punctuation being off changes only the mark: the comma still commits the candidate but stays
    // ASCII.
    EXPECT_EQ(text(), "你,");
}

TEST_F(Punctuation, EveryMarkOfTheTable) {
    // Quotes are left out because their mark depends on what was typed before.
    const std::vector<std::pair<char, const char*>> table = {
        {',', "，"}, {'.', "。"}, {'?', "？"}, {'!', "！"}, {':', "："}, {';', "；"}, {'\\', "、"}, {'(', "（"},
        {')', "）"}, {'[', "【"}, {']', "】"}, {'<', "《"}, {'>', "》"}};
    std::string expected;
    for (const auto& [typed, mark] : table) {
        type(std::string(1, typed));
        expected += mark;
    }
    EXPECT_EQ(text(), expected);
    // Empties the document so that the second comparison sees only the characters without a mark.
    document().resetContent(u"", imk::Range{0, 0});
    type("-=+/$^_~`{}|&*%#0");
    EXPECT_EQ(text(), "-=+/$^_~`{}|&*%#0") << "no mark: typed as is";
}

}  // namespace
}  // namespace orvane::ime::testing
