// The fake engine the controller's tests script, and the seam's jobs on it.
#include "tests/support/input_method/fake_pinyin_engine.h"

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/manual_main_thread_poster.h"
#include "base/virtual_clock.h"
#include "macos/DizadUzazar/engine/worker/manual_job_queue.h"
#include "macos/DizadUzazar/engine_seam/forget_learning_job.h"
#include "macos/DizadUzazar/engine_seam/learn_phrase_job.h"
#include "macos/DizadUzazar/engine_seam/learn_selection_job.h"
#include "macos/DizadUzazar/engine_seam/prepare_engine_job.h"

namespace orvane::ime::testing {
namespace {

using namespace std::chrono_literals;
using engine::MacOSPinyinCandidate;
using engine::SelectionAction;
using Kind = MacOSPinyinCandidate::Kind;

// Exercises the fake engine both by direct calls and through the seam's jobs, which run on a
// hand-stepped queue, so nothing queued happens until a test asks for it. Preparation takes two
// steps: the job runs on the queue and its outcome arrives once the main thread is pumped.
// Decoding then answers from a table, and learning jobs reorder those answers and raise a version
// number. The virtual clock starts at this instant, which lets learned times be compared exactly.
const base::Instant kMorning = base::Instant::parseIso8601("2026-03-01T08:00:00Z").value();

std::vector<std::string> textsOf(const engine::MacOSPinyinSnapshot& snapshot) {
    std::vector<std::string> texts;
    for (const auto& candidate : snapshot.candidates) texts.push_back(candidate.text);
    return texts;
}

class FakePinyinEngineTest : public ::testing::Test {
protected:
    std::optional<bool> prepare() {
        // Stays empty unless the callback ran, so a comparison with optional(false) tells a
        // reported failure from no report at all.
        std::optional<bool> outcome;
        queue.add(std::make_unique<PrepareEngineJob>(fake, mainThread, [&](bool ready) { outcome = ready; }));
        queue.runAll();
        mainThread.pump();
        return outcome;
    }

    engine::MacOSPinyinSnapshot decode(const std::string& input, int limit = 90,
                                       const engine::CandidateFilter& displayFilter = {}) const {
        return fake.decode(input, "", limit, {}, displayFilter, engine::neverCancelled);
    }

    base::VirtualClock clock{kMorning};
    FakePinyinEngine fake;
    engine::ManualJobQueue queue;
    base::ManualMainThreadPoster mainThread;
};

TEST_F(FakePinyinEngineTest, ScriptedPreparationFailuresComeFirstThenItSucceeds) {
    // Each prepare call uses up one scripted failure, giving false, false, true; failed attempts
    // count in prepareCalls too. Until the success the spelling comes back as typed, without a
    // mark between syllables.
    fake.failPreparations(2);
    EXPECT_EQ(prepare(), std::optional<bool>(false));
    EXPECT_TRUE(fake.syllableWeights().empty());
    EXPECT_EQ(fake.displaySpelling("nihao", engine::UnmatchedLetters::recover), "nihao");
    EXPECT_EQ(prepare(), std::optional<bool>(false));
    EXPECT_EQ(prepare(), std::optional<bool>(true));
    EXPECT_EQ(fake.prepareCalls(), 3);
    EXPECT_FALSE(fake.syllableWeights().empty());
    EXPECT_EQ(fake.displaySpelling("nihao", engine::UnmatchedLetters::recover), "ni\u2032hao");
}

TEST_F(FakePinyinEngineTest, AnswersFromItsTable) {
    ASSERT_EQ(prepare(), std::optional<bool>(true));
    EXPECT_EQ(textsOf(decode("nihao")), (std::vector<std::string>{"你好", "拟好", "你", "泥"}));
    // A typed apostrophe chooses its own row when there is one: 西安 leads for "xi'an", 先 for
    // "xian".
    EXPECT_EQ(textsOf(decode("xi'an")), (std::vector<std::string>{"西安", "西"}));
    EXPECT_EQ(textsOf(decode("xian")), (std::vector<std::string>{"先", "西安"}));
    EXPECT_EQ(textsOf(decode("ni'hao")), textsOf(decode("nihao")));  // no row of its own: its letters' row
    EXPECT_EQ(textsOf(decode("nihao", 2)), (std::vector<std::string>{"你好", "拟好"}));
    EXPECT_EQ(textsOf(decode("nihao", 90, [](const MacOSPinyinCandidate& c) { return c.text != "拟好"; })),
              (std::vector<std::string>{"你好", "你", "泥"}));

    const engine::MacOSPinyinSnapshot unknown = decode("qx");
    ASSERT_EQ(unknown.candidates.size(), 1u);
    EXPECT_EQ(unknown.candidates[0].text, "qx");
    EXPECT_EQ(unknown.candidates[0].kind, Kind::raw);
    EXPECT_EQ(unknown.candidates[0].consumed, 2);

    const engine::MacOSPinyinSnapshot nihao = decode("nihao");
    EXPECT_EQ(nihao.input, "nihao");
    EXPECT_EQ(nihao.spelling, "ni\u2032hao");
    // 你 covers only "ni", 2 of the 5 letters, which makes it a partial candidate.
    EXPECT_EQ(nihao.candidates[2].consumed, 2);
    EXPECT_EQ(nihao.candidates[2].kind, Kind::partial);
    EXPECT_EQ(nihao.candidates[0].reading, (std::vector<std::string>{"ni", "hao"}));

    fake.setCandidates("ni", {fakeCandidate("妮", {"ni"}, 2, Kind::exact, -1.0)});
    EXPECT_EQ(textsOf(decode("ni")), (std::vector<std::string>{"妮"}));
    EXPECT_EQ(fake.decodeCalls().back(), (FakePinyinEngine::DecodeCall{"ni", "", 90}));
}

TEST_F(FakePinyinEngineTest, LearningRunsInQueueOrderChangesTheRankingAndRaisesTheVersion) {
    ASSERT_EQ(prepare(), std::optional<bool>(true));
    const MacOSPinyinCandidate mud = decode("nihao").candidates[3];
    queue.add(std::make_unique<LearnSelectionJob>(
        fake, clock, LearnSelectionJob::Request{"泥", {"nihao", "ni"}, mud, SelectionAction::choose, kMorning}));
    queue.add(std::make_unique<LearnPhraseJob>(fake, LearnPhraseJob::Request{"你好", {"ni", "hao"}, 2, kMorning}));
    // A withdrawal carries no date: it is stamped when the job runs.
    queue.add(std::make_unique<LearnSelectionJob>(
        fake, clock, LearnSelectionJob::Request{"泥", {"ni"}, std::nullopt, SelectionAction::undo, std::nullopt}));
    queue.add(std::make_unique<ForgetLearningJob>(fake));
    // The clock moves after the jobs are queued but before any runs. The choice keeps the kMorning
    // it was given, while the undo, stamped on running, gets kMorning + 3s.
    clock.advanceBy(3s);

    // One job with two spellings records two selections, so the version goes from 0 to 2 and 泥
    // leads for both "nihao" and "ni".
    ASSERT_TRUE(queue.runNext());
    EXPECT_EQ(fake.storedLearningVersion(), 2);
    EXPECT_EQ(textsOf(decode("nihao")).front(), "泥");
    EXPECT_EQ(textsOf(decode("ni")).front(), "泥");
    queue.runAll();

    EXPECT_EQ(fake.learningLog(), (std::vector<std::string>{"select choose 泥 nihao", "select choose 泥 ni",
                                                            "phrase 你好 ni'hao 2", "select undo 泥 ni", "clear"}));
    // Four times for five log lines: clearing records no time.
    EXPECT_EQ(fake.learningTimes(), (std::vector<base::Instant>{kMorning, kMorning, kMorning, kMorning + 3s}));
    // Two choices, a phrase, an undo and the clear make 5. Forgetting raises the version instead
    // of setting it back to 0, although the ranking returns to the table's order.
    EXPECT_EQ(fake.storedLearningVersion(), 5);
    EXPECT_EQ(textsOf(decode("nihao")).front(), "你好");
}

TEST_F(FakePinyinEngineTest, SelectionsWithoutLettersOrTextAreIgnoredAsTheEngineIgnoresThem) {
    // An apostrophe alone has no letters to learn under, and the next call has no text; neither
    // may add a log line or raise the version.
    fake.recordSelection("你", "'", nullptr, SelectionAction::choose, kMorning);
    fake.recordSelection("", "ni", nullptr, SelectionAction::choose, kMorning);
    EXPECT_TRUE(fake.learningLog().empty());
    EXPECT_EQ(fake.storedLearningVersion(), 0);
}

}  // namespace
}  // namespace orvane::ime::testing
