// "nihao" and Space typed into a document through the real server, the real
// controller and the real engine on the built resources: once with the engine
// queue stepped by the harness, once on the engine's own thread.
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "macos/DizadUzazar/engine/spelling/pinyin_spelling_model.h"
#include "macos/DizadUzazar/engine_seam/forwarding_pinyin_engine.h"
#include "tests/macos/DizadUzazar/controller/support/controller_rig.h"
#include "tests/macos/DizadUzazar/engine/data/built_engine_suite.h"

namespace orvane::ime::testing {
namespace {

using ::testing::ElementsAre;
using typing::Key;

// The real engine, with its learning calls written down as they pass.
class LearningRecorder final : public PinyinEngine {
public:
    // Keeps only a reference, so the wrapped engine must outlive the recorder; the fixture below
    // holds to this by declaring it first.
    explicit LearningRecorder(PinyinEngine& engine) : engine_(engine) {}

    // Returns a copy made under the lock, so a test can compare it while the engine queue goes on
    // adding lines from another thread.
    std::vector<std::string> learned() const {
        const std::lock_guard lock(mutex_);
        return learned_;
    }

    bool prepare() override { return engine_.prepare(); }
    const engine::SyllableWeights& syllableWeights() const override { return engine_.syllableWeights(); }
    engine::MacOSPinyinSnapshot decode(std::string_view input, std::string_view context, int limit,
                                       const engine::CandidateFilter& candidateFilter,
                                       const engine::CandidateFilter& displayFilter,
                                       const engine::CancellationProbe& cancelled) const override {
        return engine_.decode(input, context, limit, candidateFilter, displayFilter, cancelled);
    }
    std::vector<engine::MacOSPinyinCandidate> preferLearnedCandidates(std::vector<engine::MacOSPinyinCandidate> candidates,
                                                                      std::string_view input,
                                                                      engine::RawConsumedRule rule) const override {
        return engine_.preferLearnedCandidates(std::move(candidates), input, rule);
    }
    // Writes one line such as "choose 你好 nihao": the action, the text and the input letters, in
    // that order. The candidate and the time go on to the engine but stay out of the line, so a
    // test can match it exactly.
    void recordSelection(std::string_view text, std::string_view input, const engine::MacOSPinyinCandidate* candidate,
                         engine::SelectionAction action, base::Instant recordedAt) override {
        note(std::string(action == engine::SelectionAction::choose ? "choose " : "undo ") + std::string(text) + " " +
             std::string(input));
        // The line is noted before the engine is called. A test that sees the line therefore
        // cannot yet rely on the engine having stored the choice; it has to end the engine queue
        // first.
        engine_.recordSelection(text, input, candidate, action, recordedAt);
    }
    void recordConstructedPhrase(std::string_view text, const std::vector<std::string>& reading, int selectionCount,
                                 base::Instant recordedAt) override {
        note("phrase " + std::string(text));
        engine_.recordConstructedPhrase(text, reading, selectionCount, recordedAt);
    }
    void clearLearning() override {
        note("clear");
        engine_.clearLearning();
    }
    std::int64_t storedLearningVersion() const override { return engine_.storedLearningVersion(); }
    bool prepareSpelling(const engine::SyllableWeights& weights) override { return engine_.prepareSpelling(weights); }
    std::string displaySpelling(std::string_view input, engine::UnmatchedLetters unmatched) const override {
        return engine_.displaySpelling(input, unmatched);
    }

private:
    // Holds the lock for the append alone and lets go before the caller forwards, so a slow engine
    // call does not block a test in learned().
    void note(std::string line) {
        const std::lock_guard lock(mutex_);
        learned_.push_back(std::move(line));
    }

    PinyinEngine& engine_;
    mutable std::mutex mutex_;
    std::vector<std::string> learned_;  // guarded by mutex_
};

// One engine per case, each with a HOME of its own, so learning starts empty.
class TypingEndToEnd : public ::testing::TestWithParam<EngineThread> {
protected:
    // The order of these members matters: later ones hold references to earlier ones, and
    // destruction runs from the last to the first. So the rig goes first, while the recorder, the
    // forwarding engine, the spelling model and the built engine are still alive.
    engine::testing::BuiltEngine built_{GetParam() == EngineThread::manual ? "typing-manual" : "typing-thread"};
    engine::PinyinSpellingModel spelling_;
    ForwardingPinyinEngine forwarding_{built_.engine(), spelling_};
    LearningRecorder engine_{forwarding_};
    std::unique_ptr<ControllerRig> rig_ = std::make_unique<ControllerRig>(engine_, GetParam());

    typing::FakeTextDocument& document() { return rig_->document(); }
    bool engineIsManual() const { return GetParam() == EngineThread::manual; }

    // Runs until `done` holds: the harness steps a manual queue; a real
    // engine thread is waited for.
    void settleUntil(const std::function<bool()>& done) {
        if (engineIsManual()) {
            rig_->input().settle();
        } else {
            ASSERT_TRUE(rig_->input().settleUntil(done));
        }
        // On the manual path this is the only check of the condition: settle() just steps the
        // queue, and the condition may still be false afterwards. On the thread path it must still
        // hold after the wait.
        ASSERT_TRUE(done());
    }
    bool hasLine(std::string_view wanted) const {
        for (const std::string& line : rig_->diagnostics().lines()) {
            if (line == wanted) return true;
        }
        return false;
    }
};

TEST_P(TypingEndToEnd, NihaoAndSpacePutNihaoIntoTheDocumentAndLearnItOnce) {
    settleUntil([&] { return hasLine("complete-lexicon ready=true"); });

    rig_->input().type("ni");
    EXPECT_EQ(document().markedTextUtf8(), "ni");
    if (engineIsManual()) {
        // Checked with the manual queue alone, since a real thread may have finished the decode by
        // now and the check would depend on timing.
        EXPECT_GE(rig_->manualQueue().pendingCount(), 1u);  // its decode has not run
    }
    rig_->input().type("hao");
    // The display spelling, at once: typing never waits for the decode.
    EXPECT_EQ(document().markedTextUtf8(), "ni′hao");
    if (engineIsManual()) {
        EXPECT_GE(rig_->manualQueue().pendingCount(), 1u);
    }

    // Both conditions are read from one copy of the view. An empty list that is no longer pending
    // is not enough, nor is a list still waiting for a newer result.
    settleUntil([&] {
        const typing::PanelView view = rig_->view();
        return !view.pending && !view.candidates.empty();
    });
    EXPECT_EQ(rig_->view().candidates.front(), "你好");

    EXPECT_TRUE(rig_->input().press(Key::space));
    // The learning call may come after press has returned, so the test waits for the line before
    // it looks at the list.
    settleUntil([&] { return engine_.learned().size() == 1; });
    EXPECT_EQ(document().textUtf8(), "你好");
    EXPECT_EQ(document().marked().location, imk::kNotFound);
    EXPECT_EQ(document().calls().back().line(), "insertText(\"你好\", (NotFound, NotFound))");
    EXPECT_THAT(engine_.learned(), ElementsAre("choose 你好 nihao"));
    rig_.reset();  // the engine queue finishes before the engine goes
    // Reads the store of the engine itself, not the recorder, and at() throws if either key is
    // absent. The count of 1 shows that one choice was stored once.
    EXPECT_EQ(built_.engine().learning().learned.at("nihao").at("你好"), 1);
}

INSTANTIATE_TEST_SUITE_P(Engine, TypingEndToEnd, ::testing::Values(EngineThread::manual, EngineThread::own),
                         [](const auto& info) { return info.param == EngineThread::manual ? "ManualQueue" : "EngineThread"; });

}  // namespace
}  // namespace orvane::ime::testing
