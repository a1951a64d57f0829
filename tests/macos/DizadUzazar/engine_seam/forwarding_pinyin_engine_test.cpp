// The engine seam over a small real engine (the fixture lexicon), driven by
// the seam's own jobs on a manual engine queue.
#include "macos/DizadUzazar/engine_seam/forwarding_pinyin_engine.h"

#include <filesystem>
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
#include "tests/macos/DizadUzazar/engine/support/engine_test_fixture.h"

namespace orvane::ime {
namespace {

using engine::MacOSPinyinCandidate;
using engine::SelectionAction;
using engine::UnmatchedLetters;

// Runs the seam over a real decoder built from the fixture's resources, with a virtual clock in
// place of real time. SetUp makes the decoder and wraps it, together with a separate spelling
// model for display, in the seam. Tests then queue preparation or learning jobs, run the queue by
// hand and pump the main thread for the preparation's outcome, and compare what the seam answers
// before and after. Apart from the failing case, decoding is tested only once preparation has
// succeeded.
const base::Instant kSeamMorning = base::Instant::parseIso8601("2026-03-01T08:00:00Z").value();

std::vector<std::string> seamTextsOf(const std::vector<MacOSPinyinCandidate>& candidates) {
    std::vector<std::string> texts;
    for (const auto& candidate : candidates) texts.push_back(candidate.text);
    return texts;
}

class ForwardingPinyinEngineTest : public engine::testing::EngineTestFixture {
protected:
    void SetUp() override {
        EngineTestFixture::SetUp();
        engine::MacOSPinyinDecoder::Options options;
        // The decoder gets a pointer to the fixture's clock, which is declared ahead of it and so
        // outlives it.
        options.clock = &clock;
        decoder = makeEngine(std::move(options));
        // The seam is optional because the decoder it wraps does not exist until this point.
        seam.emplace(*decoder, spelling);
    }

    // Queues the preparation, runs the queue, then the main thread; the outcome.
    std::optional<bool> prepareThroughTheQueue() {
        std::optional<bool> outcome;
        queue.add(std::make_unique<PrepareEngineJob>(*seam, mainThread, [&](bool ready) { outcome = ready; }));
        queue.runAll();
        // Checked between the queue run and the pump: a job that called back straight from the
        // engine queue would fail here.
        EXPECT_FALSE(outcome.has_value()) << "the outcome reaches the main thread only when it is pumped";
        mainThread.pump();
        return outcome;
    }

    engine::MacOSPinyinSnapshot decode(const std::string& input) const {
        return seam->decode(input, "", 10, {}, {}, engine::neverCancelled);
    }

    base::VirtualClock clock{kSeamMorning};
    std::unique_ptr<engine::MacOSPinyinDecoder> decoder;
    engine::PinyinSpellingModel spelling;  // the display model, apart from the decoder's own
    std::optional<ForwardingPinyinEngine> seam;
    engine::ManualJobQueue queue;
    base::ManualMainThreadPoster mainThread;
};

TEST_F(ForwardingPinyinEngineTest, PreparationReadiesTheDecoderAndTheDisplaySpelling) {
    EXPECT_TRUE(seam->syllableWeights().empty());
    EXPECT_EQ(seam->displaySpelling("nihao", UnmatchedLetters::recover), "nihao");  // no syllables yet

    EXPECT_EQ(prepareThroughTheQueue(), std::optional<bool>(true));

    EXPECT_FALSE(seam->syllableWeights().empty());
    EXPECT_EQ(seam->syllableWeights(), decoder->syllableWeights());
    EXPECT_EQ(seam->displaySpelling("nihao", UnmatchedLetters::recover), "ni\u2032hao");
    // The typed apostrophe is shown as the same mark that separates syllables found by the model.
    EXPECT_EQ(seam->displaySpelling("xi'an", UnmatchedLetters::recover), "xi\u2032an");
    const engine::MacOSPinyinSnapshot snapshot = decode("nihao");
    ASSERT_FALSE(snapshot.candidates.empty());
    EXPECT_EQ(snapshot.candidates.front().text, "你好");
    EXPECT_EQ(snapshot.learningVersion, seam->storedLearningVersion());
}

TEST_F(ForwardingPinyinEngineTest, AFailedPreparationReportsNotReadyAndLeavesTheSpellingEmpty) {
    // Without its database file the preparation fails, and the file has to be gone before the job
    // runs. The failure still reaches the callback as false, and the seam goes on answering:
    // letters as typed, and no candidates.
    std::filesystem::remove(resources.database());

    EXPECT_EQ(prepareThroughTheQueue(), std::optional<bool>(false));
    EXPECT_EQ(seam->displaySpelling("nihao", UnmatchedLetters::recover), "nihao");
    EXPECT_TRUE(decode("nihao").candidates.empty());
}

TEST_F(ForwardingPinyinEngineTest, LearningJobsReachTheEngineInQueueOrder) {
    ASSERT_EQ(prepareThroughTheQueue(), std::optional<bool>(true));
    // Read instead of assumed, so the checks below count only what the jobs add.
    const std::int64_t start = seam->storedLearningVersion();
    const std::vector<MacOSPinyinCandidate> before = decode("ni").candidates;
    // 你 has to lead before learning, or 泥 in front later would prove nothing.
    ASSERT_EQ(seamTextsOf(before).front(), "你");
    const auto mud = std::find_if(before.begin(), before.end(), [](const auto& c) { return c.text == "泥"; });
    ASSERT_NE(mud, before.end());

    // A choice of 泥 learned under its letters: the engine ranks it first from then on.
    queue.add(std::make_unique<LearnSelectionJob>(
        *seam, clock, LearnSelectionJob::Request{"泥", {"ni"}, *mud, SelectionAction::choose, kSeamMorning}));
    queue.add(std::make_unique<LearnPhraseJob>(*seam, LearnPhraseJob::Request{"你好", {"ni", "hao"}, 2, kSeamMorning}));
    EXPECT_EQ(seam->storedLearningVersion(), start);  // nothing runs before the queue does
    queue.runAll();
    EXPECT_EQ(seam->storedLearningVersion(), start + 2);
    EXPECT_EQ(decode("ni").candidates.front().text, "泥");
    // The list in before is still in its old order with 你 first, so the learned choice is applied
    // to candidates decoded earlier.
    EXPECT_EQ(seamTextsOf(seam->preferLearnedCandidates(before, "ni", engine::RawConsumedRule::ignore)).front(), "泥");

    queue.add(std::make_unique<ForgetLearningJob>(*seam));
    queue.runAll();
    // Forgetting counts as one more change, so the version goes on to start + 3 while the ranking
    // goes back to 你.
    EXPECT_EQ(seam->storedLearningVersion(), start + 3);
    EXPECT_EQ(decode("ni").candidates.front().text, "你");
}

}  // namespace
}  // namespace orvane::ime
