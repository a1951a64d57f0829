// The fake document's editing contract: every text change the input method
// causes, with the caret and the marked range after it.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "platform/input_method_kit/utf16_text.h"
#include "tests/support/typing/fake_text_document.h"
#include "tests/support/typing/us_key_map.h"

namespace orvane::testing::typing {
namespace {

using imk::kNotFound;
using imk::kNotFoundRange;
using imk::Range;

// Here only the location is NotFound and the length is 0. kNotFoundRange has NotFound in both
// places, so the two are not interchangeable in comparisons.
constexpr Range kNoMark{kNotFound, 0};

// One row of the contract: a starting text and selection, an optional preparation, one edit, and
// the three things it must leave behind. Ranges are a location and a length, counted in UTF-16
// units.
struct EditCase {
    const char* name;
    std::u16string text;
    Range selection;
    std::function<void(FakeTextDocument&)> prepare;  // may be empty
    std::function<void(FakeTextDocument&)> edit;
    std::u16string expectedText;
    Range expectedSelection;
    Range expectedMarked;
};

// Gives a row an existing composition to act on. With the caret behind "ab" the text becomes
// "abni" and the mark {2, 2}.
void markNi(FakeTextDocument& document) { document.setMarkedText({u"ni", {}}, Range{2, 0}, Range{kNotFound, 0}); }

// The rows settle which text an edit replaces. A range given explicitly wins, otherwise the marked
// text goes, and without a mark the selection is replaced or the caret is used. Keys passed on by
// the input method follow the same idea: "/" over a marked "ni" leaves "ab/".
std::vector<EditCase> editCases() {
    // The selection given with marked text counts from the start of that text, not of the
    // document: {1, 2} inside "nihao" marked at 2 becomes {3, 2}. Ranges past the end are cut to
    // fit, so {5, 3} in "ab" acts as an insertion at 2. A character outside the basic plane counts
    // as two units, which puts the caret at 3 after inserting one together with "a".
    return {
        {"MarkedTextIntoEmptyDocument", u"", {0, 0}, {},
         [](auto& d) { d.setMarkedText({u"ni", {}}, Range{2, 0}, Range{kNotFound, 0}); }, u"ni", {2, 0}, {0, 2}},
        {"MarkedTextReplacesMarkedText", u"", {0, 0}, markNi,
         [](auto& d) { d.setMarkedText({u"ni′hao", {}}, Range{6, 0}, Range{kNotFound, 0}); }, u"ni′hao", {6, 0},
         {0, 6}},
        {"MarkedTextAtCaretInsideText", u"abcd", {2, 0}, {},
         [](auto& d) { d.setMarkedText({u"ni", {}}, Range{2, 0}, Range{kNotFound, 0}); }, u"abnicd", {4, 0},
         {2, 2}},
        {"MarkedTextReplacesSelection", u"abcd", {1, 2}, {},
         [](auto& d) { d.setMarkedText({u"ni", {}}, Range{2, 0}, Range{kNotFound, 0}); }, u"anid", {3, 0},
         {1, 2}},
        {"MarkedTextSelectionInsideIt", u"ab", {2, 0}, {},
         [](auto& d) { d.setMarkedText({u"nihao", {}}, Range{1, 2}, Range{kNotFound, 0}); }, u"abnihao", {3, 2},
         {2, 5}},
        {"EmptyMarkedTextRemovesMarkedText", u"ab", {2, 0}, markNi,
         [](auto& d) { d.setMarkedText({u"", {}}, Range{0, 0}, Range{kNotFound, 0}); }, u"ab", {2, 0}, kNoMark},
        {"EmptyMarkedTextWithNotFoundPairRemovesMarkedText", u"ab", {2, 0}, markNi,
         [](auto& d) { d.setMarkedText({u"", {}}, Range{0, 0}, kNotFoundRange); }, u"ab", {2, 0}, kNoMark},
        {"EmptyMarkedTextOverExplicitRangeDeletesIt", u"1. \n", {4, 0}, {},
         [](auto& d) { d.setMarkedText({u"", {}}, Range{0, 0}, Range{0, 4}); }, u"", {0, 0}, kNoMark},
        {"InsertionReplacesMarkedText", u"ab", {2, 0}, markNi,
         [](auto& d) { d.insertText(u"你好", kNotFoundRange); }, u"ab你好", {4, 0}, kNoMark},
        {"InsertionReplacesSelectionWithoutMarkedText", u"abcd", {1, 2}, {},
         [](auto& d) { d.insertText(u"你", kNotFoundRange); }, u"a你d", {2, 0}, kNoMark},
        {"InsertionIntoExplicitRangeIgnoresMarkedText", u"abcd", {4, 0}, {},
         [](auto& d) { d.insertText(u"XY", Range{1, 2}); }, u"aXYd", {3, 0}, kNoMark},
        {"InsertionAtExplicitEmptyRange", u"1. a\n", {5, 0}, {},
         [](auto& d) { d.insertText(u"2. ", Range{5, 0}); }, u"1. a\n2. ", {8, 0}, kNoMark},
        {"InsertionCountsUtf16Units", u"", {0, 0}, {},
         [](auto& d) { d.insertText(u"𠮷a", kNotFoundRange); }, u"𠮷a", {3, 0}, kNoMark},
        {"RangesBeyondTheEndAreClamped", u"ab", {2, 0}, {},
         [](auto& d) { d.insertText(u"c", Range{5, 3}); }, u"abc", {3, 0}, kNoMark},
        {"PassedOnPrintableKeyReplacesMarkedText", u"ab", {2, 0}, markNi,
         [](auto& d) { d.applyUnconsumedKey(*keyDownTyping('/')); }, u"ab/", {3, 0}, kNoMark},
        {"PassedOnReturnInsertsLineBreak", u"ab", {1, 0}, {},
         [](auto& d) { d.applyUnconsumedKey(keyDown(Key::returnKey)); }, u"a\nb", {2, 0}, kNoMark},
        {"PassedOnDeleteRemovesUnitBeforeCaret", u"ab", {2, 0}, {},
         [](auto& d) { d.applyUnconsumedKey(keyDown(Key::deleteKey)); }, u"a", {1, 0}, kNoMark},
        {"PassedOnDeleteRemovesSelection", u"abcd", {1, 2}, {},
         [](auto& d) { d.applyUnconsumedKey(keyDown(Key::deleteKey)); }, u"ad", {1, 0}, kNoMark},
        {"PassedOnDeleteAtStartDoesNothing", u"ab", {0, 0}, {},
         [](auto& d) { d.applyUnconsumedKey(keyDown(Key::deleteKey)); }, u"ab", {0, 0}, kNoMark},
        {"PassedOnLeftArrowMovesCaret", u"ab", {2, 0}, {},
         [](auto& d) { d.applyUnconsumedKey(keyDown(Key::left)); }, u"ab", {1, 0}, kNoMark},
        // An application deletes and steps over a character outside the basic
        // plane whole, never half of its surrogate pair.
        {"PassedOnDeleteRemovesAWholeSurrogatePair", u"a𠮷", {3, 0}, {},
         [](auto& d) { d.applyUnconsumedKey(keyDown(Key::deleteKey)); }, u"a", {1, 0}, kNoMark},
        {"PassedOnLeftArrowStepsOverASurrogatePair", u"a𠮷", {3, 0}, {},
         [](auto& d) { d.applyUnconsumedKey(keyDown(Key::left)); }, u"a𠮷", {1, 0}, kNoMark},
        {"PassedOnRightArrowStepsOverASurrogatePair", u"𠮷a", {0, 0}, {},
         [](auto& d) { d.applyUnconsumedKey(keyDown(Key::right)); }, u"𠮷a", {2, 0}, kNoMark},
        {"PassedOnCommandKeyChangesNothing", u"ab", {2, 0}, {},
         [](auto& d) { d.applyUnconsumedKey(*keyDownTyping('v', events::Modifier::command)); }, u"ab", {2, 0},
         kNoMark},
    };
}

// GoogleTest finds this by argument lookup, so it must stay in the namespace of EditCase. Without
// it a failing row would be shown as raw bytes.
void PrintTo(const EditCase& c, std::ostream* out) { *out << c.name; }

class FakeTextDocumentEdits : public ::testing::TestWithParam<EditCase> {};

TEST_P(FakeTextDocumentEdits, LeaveTextCaretAndMarkedRange) {
    const EditCase& c = GetParam();
    // Every row starts from a document of its own, so no edit can influence the next row.
    auto document = FakeTextDocument::create({.text = c.text, .selection = c.selection});
    // Most rows leave this empty, and calling an empty std::function would throw.
    if (c.prepare) c.prepare(*document);
    c.edit(*document);
    // Compared as UTF-8 so that a failure shows readable text and not a list of UTF-16 units.
    EXPECT_EQ(imk::toUtf8(document->text()), imk::toUtf8(c.expectedText));
    EXPECT_EQ(document->selection(), c.expectedSelection) << imk::describe(document->selection());
    EXPECT_EQ(document->marked(), c.expectedMarked) << imk::describe(document->marked());
    // The queries answer the same state.
    EXPECT_EQ(document->selectedRange(), c.expectedSelection);
    EXPECT_EQ(document->markedRange(), c.expectedMarked);
    // The length is in UTF-16 units, the same measure the ranges use, and not in visible
    // characters.
    EXPECT_EQ(document->length(), static_cast<std::int64_t>(c.expectedText.size()));
}

// Row names become part of the test names, so they must be unique and hold nothing but letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Contract, FakeTextDocumentEdits, ::testing::ValuesIn(editCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FakeTextDocumentLog, RecordsEveryCallWithArgumentsAndAnswer) {
    auto document = FakeTextDocument::create({.text = u"ab", .bundleIdentifier = "com.example.notes"});
    document->setMarkedText({u"ni", {{"NSUnderline", "2"}}}, Range{2, 0}, Range{kNotFound, 0});
    (void)document->markedRange();
    (void)document->bundleIdentifier();
    (void)document->stringFromRange(Range{0, 3});
    (void)document->attributedSubstringFromRange(Range{kNotFound, 1});
    document->insertText(u"你", kNotFoundRange);
    document->applyUnconsumedKey(*keyDownTyping('/'));
    // Calls appear in the order made, reads with their answer behind the arrow. After marking, the
    // document holds "abni", so reading (0, 3) gives "abn". The "app." prefix tells the
    // application's own insertion of "/" from one made by the input method.
    EXPECT_EQ(document->callLines(), (std::vector<std::string>{
                                         "setMarkedText(\"ni\", (2, 0), (NotFound, 0), {NSUnderline=2})",
                                         "markedRange() -> (2, 2)",
                                         "bundleIdentifier() -> com.example.notes",
                                         "stringFromRange((0, 3)) -> \"abn\" (0, 3)",
                                         "attributedSubstringFromRange((NotFound, 1)) -> none",
                                         "insertText(\"你\", (NotFound, NotFound))",
                                         "app.insertText(\"/\", (NotFound, 0))",
                                     }));
    // editLines is a narrower view of the same log: five of the seven calls above.
    EXPECT_EQ(document->editLines().size(), 5u);
}

TEST(FakeTextDocumentLog, MarkedAttributesAreKeptUntilTheMarkGoes) {
    auto document = FakeTextDocument::create();
    document->setMarkedText({u"ni", {{"NSUnderline", "2"}}}, Range{2, 0}, Range{kNotFound, 0});
    EXPECT_EQ(document->markedAttributes(), (imk::TextAttributes{{"NSUnderline", "2"}}));
    // The insertion replaces the marked text, and the attributes have to go with it, or they would
    // seem to belong to a mark that no longer exists.
    document->insertText(u"你", kNotFoundRange);
    EXPECT_TRUE(document->markedAttributes().empty());
}

TEST(FakeTextDocumentReads, PlainAndAttributedReadsAreTruthful) {
    auto document = FakeTextDocument::create({.text = u"1. 苹果"});
    // The text has five units, so a request for 100 from position 1 is cut to four. The answer
    // reports that actual range, which a caller needs to place the text it got.
    const auto plain = document->stringFromRange(Range{1, 100});
    ASSERT_TRUE(plain.text.has_value());
    EXPECT_EQ(imk::toUtf8(*plain.text), ". 苹果");
    EXPECT_EQ(plain.actualRange, (Range{1, 4}));
    // A NotFound location yields no text at all, unlike a range that is merely too long.
    EXPECT_FALSE(document->stringFromRange(Range{kNotFound, 2}).text.has_value());
    const auto attributed = document->attributedSubstringFromRange(Range{3, 1});
    ASSERT_TRUE(attributed.has_value());
    EXPECT_EQ(imk::toUtf8(attributed->text), "苹");
    EXPECT_EQ(attributed->textList, imk::TextList::absent);
    // The identifier may be missing altogether, and a reader must be ready for that answer.
    document->setBundleIdentifier(std::nullopt);
    EXPECT_FALSE(document->bundleIdentifier().has_value());
}

TEST(FakeTextDocumentHooks, RunOnceAtTheNamedCallBeforeOrAfterItsEffect) {
    auto document = FakeTextDocument::create();
    std::vector<std::string> seen;
    // This hook runs while the document is still empty, so it records "before:" with nothing after
    // it. The next one sees "ni" already in place.
    document->onNextCall("setMarkedText", FakeTextDocument::HookTime::beforeEffect,
                         [&] { seen.push_back("before:" + document->textUtf8()); });
    document->onNextCall("setMarkedText", FakeTextDocument::HookTime::afterEffect, [&] {
        seen.push_back("after:" + document->textUtf8());
        // Re-entering from inside the call, as a client may.
        document->insertText(u"X", kNotFoundRange);
    });
    document->setMarkedText({u"ni", {}}, Range{2, 0}, Range{kNotFound, 0});
    // Both hooks are used up by now. This call runs neither, finds no mark and adds "ma" at the
    // caret behind "X".
    document->setMarkedText({u"ma", {}}, Range{2, 0}, Range{kNotFound, 0});
    EXPECT_EQ(seen, (std::vector<std::string>{"before:", "after:ni"}));
    EXPECT_EQ(document->textUtf8(), "Xma");
}

}  // namespace
}  // namespace orvane::testing::typing
