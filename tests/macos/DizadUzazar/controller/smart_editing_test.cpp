// Numbered-list continuation and the smart period against the fake document,
// including clients that answer imperfectly, on virtual time.
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/input_method_kit/utf16_text.h"
#include "tests/macos/DizadUzazar/controller/controller_test_fixture.h"

namespace orvane::ime::testing {
namespace {

using namespace std::chrono_literals;
using Document = typing::FakeTextDocument;

// Checks what the controller adds to a document after Return on a numbered line, and which period
// it writes after a digit. startWith opens and activates a new focused document; a test then
// adjusts that document, sends keys and compares the text. Numbers are written by confirmations
// that run after Return on virtual time, so tests settle or advance before comparing, except where
// an early key is the point. Settings made through document() have to follow startWith, because
// they go to the document focused at that moment.
class SmartEditing : public ControllerTest {
protected:
    SmartEditing() { settle(); }

    // A fresh focused document holding `text`, the caret at `caret` (default: the end).
    void startWith(std::u16string text, std::optional<std::int64_t> caret = std::nullopt) {
        // Taken before the next line moves `text` away. The size counts UTF-16 units, so u"😀3"
        // puts the caret at 3.
        const auto at = caret.value_or(static_cast<std::int64_t>(text.size()));
        input().open({.text = std::move(text), .selection = imk::Range{at, 0}});
        input().activate();
        settle();
    }
    std::u16string text16() { return document().text(); }
};

struct NumberingRow {
    // Also the test's name suffix, so GoogleTest needs it unique within the suite and made of
    // letters, digits or underscores.
    const char* name;
    std::u16string text;
    std::optional<std::int64_t> caret;
    std::u16string expected;
};

void PrintTo(const NumberingRow& row, std::ostream* out) { *out << row.name; }

class Numbering : public SmartEditing, public ::testing::WithParamInterface<NumberingRow> {};

TEST_P(Numbering, ReturnOnTheLine) {
    startWith(GetParam().text, GetParam().caret);
    press(Key::returnKey);
    settle();
    EXPECT_EQ(imk::toUtf8(text16()), imk::toUtf8(GetParam().expected));
}

// 2103 units, long enough that the "1. " lies outside what is read back from the caret; the row
// expects a bare line break.
const std::u16string kLongItem = u"1. " + std::u16string(2100, u'a');

// The next line repeats the indent and adds one to the number: "  9. item" is followed by "  10.
// ", and "007." by "8. ". With the caret at 5, "3. foo" splits after "3. fo" and the "o" lands
// behind "4. ". An empty item loses its marker and gains no further line break. A space after the
// period is optional, but a digit there, as in "1.5 kg", makes it no marker; nine digits still
// count, ten do not.
INSTANTIATE_TEST_SUITE_P(
    Lines, Numbering,
    ::testing::Values(
        NumberingRow{"Continues", u"1. buy milk", {}, u"1. buy milk\n2. "},
        NumberingRow{"KeepsSpacesAndGrowsADigit", u"  9. item", {}, u"  9. item\n  10. "},
        NumberingRow{"KeepsATab", u"\t3. x", {}, u"\t3. x\n\t4. "},
        NumberingRow{"DropsLeadingZeros", u"007. x", {}, u"007. x\n8. "},
        NumberingRow{"SplitsAnItem", u"3. foo", 5, u"3. fo\n4. o"},
        NumberingRow{"OnTheSecondLine", u"1. a\n2. b", {}, u"1. a\n2. b\n3. "},
        NumberingRow{"AnEmptyItemEndsTheList", u"1. a\n2. ", {}, u"1. a\n"},
        NumberingRow{"AnEmptyItemWithSpacesEndsTheList", u"1. a\n2.   ", {}, u"1. a\n"},
        NumberingRow{"TheCaretRightAfterTheMarkerWithTextAfter", u"3. text", 3, u"3. \ntext"},
        NumberingRow{"ADecimalNumber", u"1.5 kg", {}, u"1.5 kg\n"},
        NumberingRow{"TwoPeriods", u"1..", {}, u"1..\n"},
        NumberingRow{"AParenthesis", u"1) x", {}, u"1) x\n"},
        NumberingRow{"AnIdeographicComma", u"1、x", {}, u"1、x\n"},
        NumberingRow{"AFullWidthDigit", u"１. x", {}, u"１. x\n"},
        NumberingRow{"ALetter", u"a. x", {}, u"a. x\n"},
        NumberingRow{"NoSpaceAfterThePeriod", u"1.x", {}, u"1.x\n2. "},
        NumberingRow{"NineDigits", u"123456789. x", {}, u"123456789. x\n123456790. "},
        NumberingRow{"TenDigits", u"1234567890. x", {}, u"1234567890. x\n"},
        NumberingRow{"ALineBeginningOutsideTheRead", kLongItem, {}, kLongItem + u"\n"},
        NumberingRow{"AnEmojiInTheItem", u"1. 😀", {}, u"1. 😀\n2. "},
        NumberingRow{"AfterAnEmojiLine", u"😀\n1. a", {}, u"😀\n1. a\n2. "}),
    [](const auto& info) { return std::string(info.param.name); });

struct ApplicationRow {
    const char* name;
    Document::ReturnAction action;
    base::Microseconds delay;
    std::u16string expected;
};

void PrintTo(const ApplicationRow& row, std::ostream* out) { *out << row.name; }

class NumberingApplication : public SmartEditing, public ::testing::WithParamInterface<ApplicationRow> {};

// Confirmations at 0, 15, 45 and 90 ms catch an application that inserts
// its line break late; after 90 ms the observation lapses.
TEST_P(NumberingApplication, TheLineBreakTheApplicationTypes) {
    startWith(u"1. a");
    document().setReturnAction(GetParam().action, &rig_.scheduler(), GetParam().delay);
    press(Key::returnKey);
    // Runs past the last confirmation at 90 ms and the latest line break at 120 ms, so the late
    // rows show the break without a number.
    input().advance(200ms);
    EXPECT_EQ(imk::toUtf8(text16()), imk::toUtf8(GetParam().expected));
}

// A break at 10 ms is missed at 0 and found at 15; one at 60 ms is missed at 45 and found at 90;
// one at 120 ms comes after the last look. The prefix follows whichever break was typed, "\r\n"
// included. The send rows expect the text unchanged, since no new line appears to number.
INSTANTIATE_TEST_SUITE_P(
    Applications, NumberingApplication,
    ::testing::Values(ApplicationRow{"LineFeedAfter10ms", Document::ReturnAction::lineFeed, 10ms, u"1. a\n2. "},
                      ApplicationRow{"CrLfAfter60ms", Document::ReturnAction::crLf, 60ms, u"1. a\r\n2. "},
                      ApplicationRow{"CarriageReturnAtOnce", Document::ReturnAction::carriageReturn, 0ms, u"1. a\r2. "},
                      ApplicationRow{"LineFeedAfter120msIsTooLate", Document::ReturnAction::lineFeed, 120ms, u"1. a\n"},
                      ApplicationRow{"SendAfter10ms", Document::ReturnAction::send, 10ms, u"1. a"},
                      ApplicationRow{"SendAfter60ms", Document::ReturnAction::send, 60ms, u"1. a"},
                      ApplicationRow{"CrLfAfter120msIsTooLate", Document::ReturnAction::crLf, 120ms, u"1. a\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SmartEditing, ImperfectReadersThatStillProveTheStateNumber) {
    struct Case {
        const char* name;
        Document::PlainReads reads;
        Document::LengthAnswer length;
    };
    const std::vector<Case> cases = {
        {"attributed reads only", Document::PlainReads::refused, Document::LengthAnswer::truthful},
        {"a widened actual range", Document::PlainReads::widened, Document::LengthAnswer::truthful},
        {"a negative length", Document::PlainReads::truthful, Document::LengthAnswer::negative},
        {"a NotFound length", Document::PlainReads::truthful, Document::LengthAnswer::notFound},
    };
    for (const Case& c : cases) {
        startWith(u"x\n1. a");
        // Set after startWith has settled, so the odd answers begin with the Return under test and
        // each case starts from a fresh document.
        document().setPlainReads(c.reads);
        document().setLengthAnswer(c.length);
        press(Key::returnKey);
        settle();
        EXPECT_EQ(imk::toUtf8(text16()), "x\n1. a\n2. ") << c.name;
    }
}

TEST_F(SmartEditing, NothingIsNumberedWhereTheStateIsNotProven) {
    // A paragraph of the client's own list.
    startWith(u"1. a");
    // Location 0, length 4: the whole of "1. a".
    document().setNativeList(imk::Range{0, 4});
    press(Key::returnKey);
    settle();
    EXPECT_EQ(imk::toUtf8(text16()), "1. a\n");
    // Plain reads that name another range than asked: the text read back
    // does not cover what must be proven.
    startWith(u"x\n1. a");
    document().setPlainReads(Document::PlainReads::shifted);
    press(Key::returnKey);
    settle();
    EXPECT_EQ(imk::toUtf8(text16()), "x\n1. a\n");
    // English mode.
    startWith(u"1. a");
    controller().toggleInputLanguageFromMenu(imk::Sender::none());
    press(Key::returnKey);
    settle();
    EXPECT_EQ(imk::toUtf8(text16()), "1. a\n");
    // A composition begun before the first confirmation.
    startWith(u"1. a");
    document().setReturnAction(Document::ReturnAction::lineFeed, &rig_.scheduler(), 10ms);
    press(Key::returnKey);
    // Stops before the line break due at 10 ms, so the n is typed while the text still reads "1.
    // a". The 200 ms that follow cover every remaining confirmation, and none may add a number.
    input().advance(5ms);
    type("n");
    input().advance(200ms);
    EXPECT_EQ(text16().find(u"2. "), std::u16string::npos) << imk::toUtf8(text16());
}

TEST_F(SmartEditing, AKeyTypedBeforeTheFirstConfirmationLandsAfterThePrefix) {
    startWith(u"1. a");
    press(Key::returnKey);  // the application inserts at once; no confirmation ran yet
    // No settle() comes first: handling the x has to write the pending "2. " before composing, or
    // the x would stand directly after the line break.
    type("x");
    EXPECT_EQ(imk::toUtf8(text16()), "1. a\n2. x");
    EXPECT_EQ(marked(), "x");
    EXPECT_TRUE(hasLine(lines(), "smart-numbering action=continue app=com.example.editor"));
}

TEST_F(SmartEditing, CommandReturnIsObservedToo) {
    startWith(u"1. a");
    // The application's own Command-Return handling inserts nothing here.
    EXPECT_FALSE(press(Key::returnKey, events::Modifier::command));
    // Plays the application's part: the break is in place and the caret at 5, just behind it,
    // before settle() runs the confirmations that look for it.
    document().resetContent(u"1. a\n", imk::Range{5, 0});
    settle();
    EXPECT_EQ(imk::toUtf8(text16()), "1. a\n2. ");
}

class SmartPeriod : public SmartEditing {};

TEST_F(SmartPeriod, AfterADigitThePeriodIsAscii) {
    struct Case {
        const char* name;
        std::u16string start;
        std::vector<std::string> steps;  // text typed, or "<del>"
        std::u16string expected;
    };
    // A period after a digit is ASCII; deleting it and typing another at once gives the Chinese
    // one, so "3." becomes "3" and then "3。". Any step in between ends that sequence: after "a" is
    // typed and deleted, the period follows the 3 as if for the first time and is ASCII again.
    const std::vector<Case> cases = {
        {"a decimal number", u"", {"3.5"}, u"3.5"},
        {"deleted and typed again", u"", {"3.", "<del>", "."}, u"3。"},
        {"two deletes end the sequence", u"", {"3.", "<del>", "<del>", "."}, u"。"},
        {"after a letter", u"a", {"."}, u"a。"},
        {"an emoji before the caret", u"😀", {"."}, u"😀。"},
        {"a digit after an emoji", u"😀3", {"."}, u"😀3."},
        {"a digit after an emoji, deleted and typed again", u"😀3", {".", "<del>", "."}, u"😀3。"},
        {"another key between", u"", {"3.", "<del>", "a", "<del>", "."}, u"3."},
    };
    for (const Case& c : cases) {
        startWith(c.start);
        for (const std::string& step : c.steps) {
            if (step == "<del>") {
                press(Key::deleteKey);
            } else {
                type(step);
            }
        }
        settle();
        EXPECT_EQ(imk::toUtf8(text16()), imk::toUtf8(c.expected)) << c.name;
    }
}

TEST_F(SmartPeriod, APeriodWithACompositionCommitsItsCompleteTextFirst) {
    typeSettled("ni");
    // Checked without settling: both the committed candidate and the period must be in the
    // document once this key is handled.
    type(".");
    EXPECT_EQ(text(), "你。");
}

TEST_F(SmartPeriod, AShiftEventBetweenEndsTheSequence) {
    startWith(u"");
    type("3.");
    input().send(typing::flagsChanged(Key::shift, events::Modifier::shift));
    input().send(typing::flagsChanged(Key::shift, {}));
    // Without this the controller would stay in English after the tap, and an ASCII period would
    // prove nothing. Back in Chinese, the same delete and period without the tap would give "3。",
    // as in the table above.
    controller().toggleInputLanguageFromMenu(imk::Sender::none());  // back to Chinese after the tap
    press(Key::deleteKey);
    type(".");
    EXPECT_EQ(imk::toUtf8(text16()), "3.");
}

}  // namespace
}  // namespace orvane::ime::testing
