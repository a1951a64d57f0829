// The composition road: marked text at once, a decode on the engine queue,
// results shown only while current, the engine's preparation, and the
// session lifecycle around it.
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/macos/DizadUzazar/controller/controller_test_fixture.h"

namespace orvane::ime::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The tests follow a key from the marked text, through a decode on the engine queue, to the result
// that the main thread puts on the panel. settle() carries out that whole road; where a result
// must be overtaken, runAll() computes it and pump() delivers it, and the test changes the state
// in between. Composition and Lifecycle settle first and so start with a ready engine, while
// Preparation does not, and its first keys meet an engine still loading. The lifecycle cases then
// check what activation, deactivation and the sender passed with them do to a composition in
// progress.
std::vector<std::string> texts(const typing::PanelView& view) { return view.candidates; }

class Composition : public ControllerTest {
protected:
    Composition() { settle(); }  // the engine is ready
};

TEST_F(Composition, MarkedTextComesAtOnceAndTheResultAfterTheEngineRan) {
    type("nihao");
    EXPECT_EQ(marked(), "ni′hao");  // the display spelling, before any decode ran
    EXPECT_TRUE(panel().pending);
    EXPECT_EQ(text(), "ni′hao");
    settle();
    EXPECT_THAT(texts(panel()), ElementsAre("你好", "你", "尼"));
    EXPECT_FALSE(panel().pending);
}

TEST_F(Composition, QuickKeysDecodeOnlyTheLatestComposition) {
    type("n");
    type("i");
    settle();
    // The request for "n" was replaced before the queue ran, so the engine never saw it.
    EXPECT_THAT(decodedInputs(engine_), ElementsAre("ni"));
    EXPECT_THAT(texts(panel()), ElementsAre("你", "尼", "泥"));
}

// One case per reason a result is dropped; each starts with the "ni" result
// computed and waiting on the main thread.
TEST_F(Composition, AResultForKeysThatChangedIsDropped) {
    type("ni");
    rig_.manualQueue().runAll();
    press(Key::deleteKey);  // "n" now
    rig_.mainThread().pump();
    // The waiting "ni" result is thrown away and does not end the wait either: the panel stays
    // pending until the result for "n" arrives.
    EXPECT_TRUE(panel().pending);
    EXPECT_THAT(texts(panel()), IsEmpty());
    settle();
    EXPECT_THAT(texts(panel()), ElementsAre("你"));
}

TEST_F(Composition, AResultArrivingAfterDeactivationIsDropped) {
    type("ni");
    rig_.manualQueue().runAll();
    // The composition is over before the result is delivered, so delivering it must not bring the
    // panel back.
    input().deactivate(typing::SenderChoice::none);
    rig_.mainThread().pump();
    EXPECT_THAT(texts(panel()), IsEmpty());
    EXPECT_FALSE(panel().visible);
}

TEST_F(Composition, AResultOlderThanTheLatestLearningIsDecodedAgain) {
    type("ni");
    rig_.manualQueue().runAll();
    // Learning lands between the decode and its arrival.
    const auto chosen = fakeCandidate("泥", {"ni"}, 2, Kind::exact, 7);
    // Called on the engine directly, so the keys and the composition stay as they were; what makes
    // the waiting result out of date is the learning alone.
    engine_.recordSelection("泥", "ni", &chosen, engine::SelectionAction::choose, rig_.clock().now());
    rig_.mainThread().pump();
    EXPECT_THAT(texts(panel()), IsEmpty());
    settle();
    // The first "ni" is the dropped decode, the second was asked for again without a new key. In
    // the table 泥 comes last of the three with weight 7, so its place in front shows that the new
    // result includes the learning.
    EXPECT_THAT(decodedInputs(engine_), ElementsAre("ni", "ni"));
    EXPECT_EQ(texts(panel()).front(), "泥");
}

TEST_F(Composition, EmptyingTheKeysWithBlocksLeftShowsTheBlocksAndNoPanel) {
    typeSettled("nihao");
    type("2");
    settle();
    // Counted after the decode of "hao" has run, so that a later difference could come from the
    // three deletions alone.
    const std::size_t decodes = decodedInputs(engine_).size();
    press(Key::deleteKey);
    press(Key::deleteKey);
    press(Key::deleteKey);
    settle();
    EXPECT_EQ(marked(), "你");
    // Without keys there is nothing left to choose from, although the composition itself goes on
    // with its block.
    EXPECT_FALSE(panel().visible);
    EXPECT_EQ(decodedInputs(engine_).size(), decodes);  // "ha" and "h" cancelled before they ran; "" never asked
}

TEST_F(Composition, MoreCandidatesRaiseTheLimitOnlyWhenTheResultFilledIt) {
    std::vector<engine::MacOSPinyinCandidate> many;
    // 200 candidates are enough to fill the first limit of 90 and the raised one of 180. The
    // falling weights keep them in the order of their numbers.
    for (int i = 0; i < 200; ++i) many.push_back(fakeCandidate("字" + std::to_string(i), {"zi"}, 2, Kind::exact, 200 - i));
    engine_.setCandidates("zi", many);
    typeSettled("zi");
    ASSERT_EQ(panel().candidates.size(), 90u);
    // 90 candidates at nine to a page make ten pages, so nine steps lead from index 0 to index 9.
    for (int page = 0; page < 9; ++page) type("=");
    ASSERT_EQ(panel().pageIndex, 9u);  // the last page
    type("=");  // past it: 180 asked for, the page kept until they arrive
    EXPECT_EQ(panel().pageIndex, 9u);
    settle();
    EXPECT_EQ(panel().candidates.size(), 180u);
    // The page turn asked for earlier is completed once the longer list is there. Page 10 starts
    // at candidate 10 × 9 = 90, the first one the old list did not have.
    EXPECT_EQ(panel().pageIndex, 10u);
    EXPECT_EQ(panel().activeCandidateIndex, 90u);

    engine_.setCandidates("ma", {fakeCandidate("吗", {"ma"}, 2, Kind::exact, 1)});
    press(Key::escape);
    typeSettled("ma");
    const std::size_t decodes = decodedInputs(engine_).size();
    type("=");
    settle();
    EXPECT_EQ(decodedInputs(engine_).size(), decodes);  // 1 of 90: nothing more to ask
}

// No settle in a constructor here: each test decides itself when the preparation finishes.
class Preparation : public ControllerTest {};

TEST_F(Preparation, KeysBeforeTheEngineIsReadyAreDecodedOnceItIs) {
    type("ni");
    EXPECT_EQ(marked(), "ni");
    EXPECT_TRUE(panel().pending);
    EXPECT_TRUE(panel().visible);
    settle();
    EXPECT_THAT(texts(panel()), ElementsAre("你", "尼", "泥"));
    EXPECT_TRUE(hasLine(lines(), "complete-lexicon ready=true"));
}

TEST_F(Preparation, TheSameMarkedTextIsNotSentAgainWhenTheEngineBecomesReady) {
    type("ni");
    settle();  // the preparation's end updates the composition: "ni" again
    // Counts the calls over the whole test, so a repeated "ni" after the preparation would make it
    // 3.
    int sent = 0;
    for (const auto& call : document().calls()) sent += call.name == "setMarkedText" ? 1 : 0;
    EXPECT_EQ(sent, 2);  // "n" and "ni"
    EXPECT_THAT(texts(panel()), ElementsAre("你", "尼", "泥"));
}

TEST_F(Preparation, ACommitAskedForWhileLoadingWaitsForTheFirstResult) {
    type("nihao");
    // Space is taken although there is no candidate yet; the commit is remembered and carried out
    // with the first result.
    EXPECT_TRUE(press(Key::space));
    // While the engine loads, the keys are shown as typed, without the mark between syllables that
    // a ready engine gives (ni′hao).
    EXPECT_EQ(text(), "nihao");  // still marked
    settle();
    EXPECT_EQ(text(), "你好");
    EXPECT_EQ(document().marked().location, imk::kNotFound);
}

TEST_F(Preparation, AFailureShowsItsCardUntilTheNextActivationRetries) {
    // The failure is used up by the first preparation, so the second one, after the new
    // activation, succeeds.
    engine_.failPreparations(1);
    typeSettled("ni");
    EXPECT_TRUE(panel().failed);
    // A further key does not start a new preparation; the card stays and nothing is decoded.
    typeSettled("h");
    EXPECT_TRUE(panel().failed);
    EXPECT_THAT(decodedInputs(engine_), IsEmpty());
    EXPECT_TRUE(hasLine(lines(), "complete-lexicon ready=false"));
    input().deactivate();
    input().activate();
    typeSettled("ni");
    EXPECT_FALSE(panel().failed);
    EXPECT_THAT(texts(panel()), ElementsAre("你", "尼", "泥"));
    // One preparation at the start and one for the new activation; the keys typed in between added
    // none.
    EXPECT_EQ(engine_.prepareCalls(), 2);
}

class Lifecycle : public ControllerTest {
protected:
    Lifecycle() { settle(); }
};

TEST_F(Lifecycle, ActivationForTheSameClientKeepsTheComposition) {
    typeSettled("ni");
    // A repeated activation with the same client must not reset anything: marked text, candidates
    // and panel all stay.
    input().activate();
    settle();
    EXPECT_EQ(marked(), "ni");
    EXPECT_THAT(texts(panel()), ElementsAre("你", "尼", "泥"));
    EXPECT_TRUE(panel().visible);
}

TEST_F(Lifecycle, ActivationForAnotherClientDropsTheCompositionUninserted) {
    typeSettled("ni");
    const auto other = typing::FakeTextDocument::create();
    // Activates the same controller for a second document with no deactivation before it, so the
    // controller has to notice the change of client itself.
    input().focused().framework().activateServer(imk::Sender::client(other));
    EXPECT_FALSE(panel().visible);
    EXPECT_EQ(other->textUtf8(), "");
    EXPECT_EQ(text(), "ni");  // marked still: nothing was sent to either client
    // The controller has let go of the composition, even though the first document still shows it
    // as marked.
    EXPECT_EQ(controller().composedString(imk::Sender::none()), u"");
}

struct DeactivationCase {
    // Becomes part of the test's name through the generator below, so it must be unique and made
    // of letters and digits.
    const char* name;
    const char* settledKeys;  // typed, and their results shown
    const char* keys;         // typed after, their results not yet arrived
    const char* inserted;
};

class DeactivationCommits : public Lifecycle, public ::testing::WithParamInterface<DeactivationCase> {};

TEST_P(DeactivationCommits, InsertsTheCompletedTextOrTheKeys) {
    const DeactivationCase& c = GetParam();
    typeSettled(c.settledKeys);
    type(c.keys);
    // There is no settle afterwards: the insertion has to be complete when deactivation returns,
    // and cannot wait for a decode still queued.
    input().deactivate();
    EXPECT_EQ(text(), c.inserted);
    EXPECT_EQ(document().marked().location, imk::kNotFound);
    EXPECT_FALSE(panel().visible);
}

// With its result shown, "nihao" gives the first candidate. Without one, the keys go in as typed,
// not as ni′hao. In the last case "2" turns 你 into a block, and the still undecoded "hao" follows
// it as keys.
INSTANTIATE_TEST_SUITE_P(Cases, DeactivationCommits,
                         ::testing::Values(DeactivationCase{"WholeResult", "nihao", "", "你好"},
                                           DeactivationCase{"NoResultYet", "", "nihao", "nihao"},
                                           DeactivationCase{"BlockAndKeysWithoutResult", "nihao", "2", "你hao"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Lifecycle, DeactivationWithoutSenderInsertsNothingAndEndsTheComposition) {
    typeSettled("nihao");
    input().deactivate(typing::SenderChoice::none);
    // Without a sender there is no client to insert into, so the controller drops its composition
    // and the document is not touched.
    EXPECT_EQ(text(), "ni′hao");  // the client keeps what it shows; nothing inserted
    EXPECT_FALSE(panel().visible);
    EXPECT_EQ(controller().originalString(imk::Sender::none()), u"");
}

TEST_F(Lifecycle, DeactivationWithAForeignSenderFailsTheCommitAndDropsTheComposition) {
    typeSettled("nihao");
    input().deactivate(typing::SenderChoice::foreign);
    // The text to commit, 你好, was already worked out (output=2) when the client turned out to be
    // missing. The composition is dropped and not kept for another attempt.
    EXPECT_TRUE(hasLine(lines(), "commit failed reason=missing-client output=2"));
    EXPECT_EQ(controller().originalString(imk::Sender::none()), u"");
}

TEST_F(Lifecycle, TheLastActivatedControllerOwnsTheSession) {
    auto& first = input().focused();
    auto& second = input().open();
    input().activate();
    auto* secondController = dynamic_cast<VernioInputController*>(second.controller());
    EXPECT_EQ(rig_.context().activeController().get(), secondController);
    input().focus(first);
    // The first controller is no longer the active one, so its late deactivation must not take the
    // session from the second.
    input().deactivate();
    EXPECT_EQ(rig_.context().activeController().get(), secondController);
    input().activate();
    EXPECT_EQ(rig_.context().activeController().get(), &controller());
}

TEST_F(Lifecycle, AControllerNeverActivatedTakesKeysAndCommits) {
    input().open();  // focused, not activated
    settle();
    typeSettled("nihao");
    press(Key::space);
    // Ownership of the session is no condition for typing: decode, choice and insertion work
    // without an activation.
    EXPECT_EQ(text(), "你好");
}

TEST_F(Lifecycle, CommitCompositionWithASenderCommits) {
    typeSettled("nihao");
    input().commitComposition();
    EXPECT_EQ(text(), "你好");
    typeSettled("ni");
    input().commitComposition(typing::SenderChoice::none);
    // Without a sender the call inserts nothing and also keeps the composition, unlike a
    // deactivation without one.
    EXPECT_EQ(text(), "你好ni");  // marked still
    EXPECT_EQ(marked(), "ni");
}

TEST_F(Lifecycle, OriginalStringGivesEveryKeyOfTheComposition) {
    // 你 covers two of the eight keys and 好 three of the remaining six, so two choices leave "hao"
    // undecided.
    engine_.setCandidates("nihaohao", {fakeCandidate("你", {"ni"}, 2, Kind::partial, 5)});
    engine_.setCandidates("haohao", {fakeCandidate("好", {"hao"}, 3, Kind::partial, 5)});
    typeSettled("nihaohao");
    typeSettled("1");
    typeSettled("1");
    EXPECT_EQ(marked(), "你好hao");
    EXPECT_EQ(input().originalString(), u"nihaohao");
    // The composed string joins the chosen blocks and the remaining keys, while the original
    // string gives back the keys of the blocks as well.
    EXPECT_EQ(input().composedString(), u"你好hao");
}

}  // namespace
}  // namespace orvane::ime::testing
