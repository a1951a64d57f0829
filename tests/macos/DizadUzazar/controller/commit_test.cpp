// Choosing candidates: whole and front choices, the learning they queue in
// order on the engine queue, deferred choices, and Backspace taking back.
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/macos/DizadUzazar/controller/controller_test_fixture.h"

namespace orvane::ime::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// These tests type keys into the controller, choose candidates with digits or Space, take things
// back with Backspace, and compare the document's text, its marked text and the engine's learning
// log. Both fixtures settle in their constructor, so the engine's preparation is over before the
// first key. After typeSettled a choice finds its result in place; after plain type the result is
// still outstanding, which is how the deferred cases are set up. Learning waits on the engine
// queue, so a test has to settle before it can expect new lines in the log.
class Commit : public ControllerTest {
protected:
    Commit() { settle(); }
};

TEST_F(Commit, AWholeChoiceInsertsItAndIsLearnedOnceUnderTheKeys) {
    typeSettled("nihao");
    EXPECT_TRUE(press(Key::space));
    settle();
    EXPECT_EQ(text(), "你好");
    // Reading back() also requires the insertion to be the last call the document received. A
    // replacement range of NotFound leaves it to the client to replace its current marked text.
    EXPECT_EQ(document().calls().back().line(), "insertText(\"你好\", (NotFound, NotFound))");
    // A choice that covers all five keys gives a single line, without a phrase line.
    EXPECT_THAT(learning(), ElementsAre("select choose 你好 nihao"));
}

TEST_F(Commit, AFrontChoiceBecomesABlockAndTheWholePhraseIsLearnedAfterItsCommit) {
    typeSettled("nihao");
    type("2");  // 你 covers "ni"
    EXPECT_EQ(marked(), "你hao");
    // The keys under the block still belong to the composition: the client sees 你hao, but the
    // original string keeps all five keys.
    EXPECT_EQ(input().originalString(), u"nihao");
    settle();
    EXPECT_THAT(panel().candidates, ElementsAre("好", "号", "哈"));
    // The remaining keys, decoded after the chosen text.
    EXPECT_EQ(engine_.decodeCalls().back(), (FakePinyinEngine::DecodeCall{"hao", "你", 90}));
    type("1");
    settle();
    EXPECT_EQ(text(), "你好");
    // A front choice is logged twice, first under all the keys it was chosen from (nihao), then
    // under the keys it covers (ni). 好 covers all of the remaining "hao", so those two spellings
    // coincide and one line is enough. The phrase line comes last, once both parts are committed.
    EXPECT_THAT(learning(), ElementsAre("select choose 你 nihao", "select choose 你 ni", "select choose 好 hao",
                                        "phrase 你好 ni'hao 2"));
}

TEST_F(Commit, LearningRunsOnTheEngineQueueInTheOrderQueued) {
    typeSettled("nihao");
    type("2");
    type("1");  // no result for "hao" yet: deferred
    EXPECT_THAT(learning(), IsEmpty());  // queued, not run: the main thread never learns
    settle();
    // Same log as when the test settles between the two choices: deferring the second choice
    // neither reorders nor loses a line.
    EXPECT_THAT(learning(), ElementsAre("select choose 你 nihao", "select choose 你 ni", "select choose 好 hao",
                                        "phrase 你好 ni'hao 2"));
}

TEST_F(Commit, ARawCandidateIsCommittedButNeverLearned) {
    // Replaces the fixture's row for "hao". It must be in place before the front choice, because
    // that choice starts the decode of "hao".
    engine_.setCandidates("hao", {fakeCandidate("hao", {}, 3, Kind::raw, 0)});
    typeSettled("nihao");
    type("2");  // 你, learned
    settle();
    press(Key::space);  // "hao" as it is
    settle();
    EXPECT_EQ(text(), "你hao");
    for (const std::string& line : learning()) EXPECT_FALSE(line.starts_with("select choose hao")) << line;
    // The commit has ended the composition, so this Backspace goes to what was committed, and the
    // raw part has no learning to withdraw.
    press(Key::deleteKey);  // what Backspace takes back is still 你
    settle();
    const auto log = learning();
    // Stops the test here if the log is too short, since end() - 2 below would otherwise point
    // before its beginning.
    ASSERT_GE(log.size(), 2u);
    EXPECT_THAT(std::vector<std::string>(log.end() - 2, log.end()),
                ElementsAre("select undo 你 nihao", "select undo 你 ni"));
}

TEST_F(Commit, AChoiceBeforeItsResultWaitsAndAnotherKeyCancelsIt) {
    type("nihao");
    type("2");
    // The digit is held back as a choice; it neither joins the keys nor reaches the document.
    EXPECT_EQ(text(), "ni′hao");
    settle();
    EXPECT_EQ(marked(), "你hao");  // candidate 2 of the result that came

    press(Key::escape);
    EXPECT_EQ(text(), "");
    type("nihao");
    press(Key::space);  // deferred
    type("m");          // cancels it
    settle();
    // Equal strings mean that nothing stands in the document outside the marked text, so no
    // candidate was committed.
    EXPECT_EQ(text(), marked());
    for (const auto& call : document().calls()) EXPECT_NE(call.name, "insertText");
}

TEST_F(Commit, ReturnWithOnlyBlocksInsertsThemUnlearned) {
    // 哈 covers two of the three keys, so choosing it leaves "o" behind for Backspace to remove.
    engine_.setCandidates("hao", {fakeCandidate("哈", {"ha"}, 2, Kind::partial, 9)});
    typeSettled("nihao");
    type("2");  // 你
    settle();
    type("1");  // 哈 for "ha"
    settle();
    press(Key::deleteKey);  // "o" gone: blocks alone
    ASSERT_EQ(marked(), "你哈");
    const auto learnedBefore = learning();
    engine_.setCandidates("nihao", {});
    EXPECT_TRUE(press(Key::returnKey));
    settle();
    EXPECT_EQ(text(), "你哈");
    // Return adds no line at all: no further choice, and no phrase for the two blocks together.
    EXPECT_EQ(learning(), learnedBefore);
}

TEST_F(Commit, SpaceOnAResultWithoutCandidatesDoesNothing) {
    engine_.setCandidates("xian", {});
    typeSettled("xian");
    const std::string shown = marked();
    // The key counts as handled even though nothing can be chosen; otherwise the client would
    // insert a space of its own.
    EXPECT_TRUE(press(Key::space));
    settle();
    EXPECT_EQ(marked(), shown);
    EXPECT_EQ(text(), shown);
}

TEST_F(Commit, ALetterAfterADeferredSpaceDropsTheCommit) {
    type("ni");
    press(Key::space);
    type("h");
    settle();
    // The result for "nih" does have candidates, yet the text stays marked: the Space given for
    // "ni" is not carried over to the longer keys.
    EXPECT_EQ(text(), "ni′h");
    EXPECT_EQ(marked(), "ni′h");
}

TEST_F(Commit, ASeparatorBelongsToTheCoveredKeysButNotToTheLearning) {
    engine_.setCandidates("xi'an", {fakeCandidate("西", {"xi"}, 2, Kind::partial, 9)});
    engine_.setCandidates("an", {fakeCandidate("安", {"an"}, 2, Kind::exact, 9)});
    typeSettled("xi'an");
    type("1");
    // 西 covers two keys, and the separator after it leaves the display with them, so the rest
    // reads "an" and not "'an". The original string still has it.
    EXPECT_EQ(marked(), "西an");
    EXPECT_EQ(input().originalString(), u"xi'an");
    type("1");
    settle();
    EXPECT_EQ(text(), "西安");
    // The typed separator is dropped from the keys of the choice: xi'an is learned as xian. The
    // apostrophe in the phrase line stands between syllables and appears without a typed one too,
    // as in ni'hao above.
    EXPECT_THAT(learning(), ElementsAre("select choose 西 xian", "select choose 西 xi", "select choose 安 an",
                                        "phrase 西安 xi'an 2"));
}

TEST_F(Commit, CommitLinesGiveTheTextLengthOnly) {
    typeSettled("nihao");
    press(Key::space);
    // Checked without settling, so the commit must have run inside the key press. 你好 gives 2.
    EXPECT_TRUE(hasLine(lines(), "commit begin output=2"));
    EXPECT_TRUE(hasLine(lines(), "commit inserted-text"));
}

class Undo : public ControllerTest {
protected:
    Undo() { settle(); }
};

TEST_F(Undo, BackspaceInTheKeysDeletesOneKeyAndDecodesAgain) {
    typeSettled("hao");
    press(Key::deleteKey);
    settle();
    EXPECT_EQ(marked(), "ha");
    EXPECT_THAT(panel().candidates, ElementsAre("哈"));
    // Deleting a key that was never part of a choice has nothing to withdraw.
    EXPECT_THAT(learning(), IsEmpty());
}

TEST_F(Undo, BackspaceOnABlockReturnsItsKeysAndWithdrawsItsLearning) {
    typeSettled("nihao");
    type("2");
    settle();
    // The first three presses remove o, a and h. The fourth meets the block 你 and turns it back
    // into "ni" instead of deleting it.
    press(Key::deleteKey);
    press(Key::deleteKey);
    press(Key::deleteKey);
    EXPECT_TRUE(press(Key::deleteKey));
    settle();
    EXPECT_EQ(marked(), "ni");
    // Both lines of the front choice are withdrawn, in the order they were learned.
    EXPECT_THAT(learning(), ElementsAre("select choose 你 nihao", "select choose 你 ni", "select undo 你 nihao",
                                        "select undo 你 ni"));
}

TEST_F(Undo, BackspaceAfterACommitWithdrawsItOnceAndLetsTheClientDelete) {
    typeSettled("nihao");
    press(Key::space);
    // False hands the key to the client, which deletes one character itself. Two presses therefore
    // empty 你好, while the log gets one undo line for the whole commit.
    EXPECT_FALSE(press(Key::deleteKey));
    EXPECT_FALSE(press(Key::deleteKey));
    settle();
    EXPECT_EQ(text(), "");
    EXPECT_THAT(learning(), ElementsAre("select choose 你好 nihao", "select undo 你好 nihao"));
}

TEST_F(Undo, BackspaceAfterACharacterOutsideTheBasicPlaneDeletesItWhole) {
    engine_.setCandidates("ji", {fakeCandidate("𠮷", {"ji"}, 2, Kind::exact, 9)});
    typeSettled("ji");
    press(Key::space);
    EXPECT_EQ(document().selection(), (imk::Range{2, 0}));  // after both units of the pair
    EXPECT_FALSE(press(Key::deleteKey));
    settle();
    // The undo leaves the deletion to the client, which must remove both UTF-16 units; half a
    // surrogate pair would not be valid text.
    EXPECT_EQ(document().text(), u"");
    EXPECT_THAT(learning(), ElementsAre("select choose 𠮷 ji", "select undo 𠮷 ji"));
}

TEST_F(Undo, BackspaceStillWithdrawsAfterTheCaretMoved) {
    typeSettled("nihao");
    press(Key::space);
    press(Key::left);  // the application moves the caret
    EXPECT_FALSE(press(Key::deleteKey));
    settle();
    // The caret stood between the two characters, so 你 was deleted, but the withdrawal still
    // concerns the whole commit 你好.
    EXPECT_EQ(text(), "好");  // the application deleted before the caret
    EXPECT_THAT(learning(), ElementsAre("select choose 你好 nihao", "select undo 你好 nihao"));
}

TEST_F(Undo, ANewCompositionForgetsWhatBackspaceCouldTakeBack) {
    typeSettled("nihao");
    press(Key::space);
    typeSettled("ni");
    press(Key::escape);
    // Escape has ended the second composition without inserting it. The earlier commit still does
    // not become withdrawable again, so the client gets a plain Backspace.
    EXPECT_FALSE(press(Key::deleteKey));
    settle();
    EXPECT_THAT(learning(), ElementsAre("select choose 你好 nihao"));
}

}  // namespace
}  // namespace orvane::ime::testing
