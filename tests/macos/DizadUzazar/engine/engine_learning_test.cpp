// The engine's learning, personal and public lexicons wired together:
// persistence across engines, the outbox after a learned phrase, the public
// lexicon against the prepared syllables.
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <thread>

#include <gtest/gtest.h>

#include "base/atomic_file.h"
#include "base/virtual_clock.h"
#include "macos/DizadUzazar/engine/worker/clear_learning_job.h"
#include "macos/DizadUzazar/engine/worker/record_constructed_phrase_job.h"
#include "macos/DizadUzazar/engine/worker/record_selection_job.h"
#include "macos/DizadUzazar/engine/worker/serial_queue.h"
#include "platform/prefs/file_preference_store.h"
#include "tests/macos/DizadUzazar/engine/support/engine_test_fixture.h"

namespace orvane::engine::testing {
namespace {

using namespace std::chrono_literals;

// Drives a whole decoder over preference, lexicon and outbox files under the fixture's home folder
// and checks what learning leaves in its ranking and on disk. Tests put files or environment
// overrides in place, prepare an engine, record choices or phrases, then decode again or prepare a
// second engine on the same folders. The learning version ties these steps together: it starts at
// zero in an engine and moves when learning or the public lexicon changes. The last test sends the
// same calls through a serial queue while another thread polls that version.
const base::Instant kMorning = base::Instant::parseIso8601("2026-03-01T08:00:00Z").value();

class EngineLearningTest : public EngineTestFixture {
protected:
    std::filesystem::path preferencesRoot() const { return home / "Library" / "Preferences"; }
    // The outbox and its config, as well as the public lexicon, are looked up here until
    // ORVANE_PUBLIC_LEXICON_DIR names another folder.
    std::filesystem::path exchange() const { return home / "Library" / "Application Support" / "VernioREVazodOzidir"; }

    // Each call builds a new engine on the same folders and clock, so a second call within a test
    // stands for a restart. The check is an EXPECT because a fatal ASSERT cannot be used in a
    // function that returns a value.
    std::unique_ptr<MacOSPinyinDecoder> preparedEngine() {
        MacOSPinyinDecoder::Options options;
        options.clock = &clock;
        auto engine = makeEngine(std::move(options));
        EXPECT_TRUE(engine->prepare()) << engine->failureReason().value_or("");
        return engine;
    }

    // Runs build/tools/prefs on this test's preference folder; its exit status.
    int runPrefsTool(std::vector<std::string> arguments) const {
        arguments.insert(arguments.begin(), ORVANE_PREFS_TOOL);
        // argv points into the strings of arguments, so that vector must not change between here
        // and the spawn.
        std::vector<char*> argv;
        for (auto& argument : arguments) argv.push_back(argument.data());
        argv.push_back(nullptr);
        std::string folder = "ORVANE_PREFERENCES_DIR=" + preferencesRoot().string();
        // This replaces the child's whole environment: the tool sees the folder override and
        // inherits nothing else.
        char* envp[] = {folder.data(), nullptr};
        pid_t child = 0;
        if (::posix_spawn(&child, ORVANE_PREFS_TOOL, nullptr, nullptr, argv.data(), envp) != 0) return -1;
        int status = 0;
        // -1 covers a failed spawn, a failed wait and a child ended by a signal, so it cannot be
        // mistaken for an exit status, which is 0 to 255.
        if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
        return WEXITSTATUS(status);
    }

    // Engines get a pointer to this clock. They are locals of the test bodies, so they are
    // destroyed before the fixture and its clock.
    base::VirtualClock clock{kMorning};
};

TEST_F(EngineLearningTest, AFreshEngineReadsBackTheSuiteFile) {
    LearningState learned;
    {
        // The inner scope destroys the first engine before the file is examined, so what the
        // second engine knows has to come from disk.
        auto engine = preparedEngine();
        MacOSPinyinCandidate nihao{.text = "你好", .reading = {"ni", "hao"}, .consumed = 5, .kind = MacOSPinyinCandidate::Kind::exact};
        engine->recordSelection("你好", "nihao", &nihao, SelectionAction::choose, kMorning);
        // Recorded without a candidate, from text and input alone, and one second after the first
        // choice. Both words then have one choice each, and the later one is expected to lead in
        // preferredWords.
        engine->recordSelection("泥好", "nihao", nullptr, SelectionAction::choose, kMorning + 1s);
        engine->recordConstructedPhrase("中国", {"zhong", "guo"}, 2, kMorning);
        EXPECT_EQ(engine->storedLearningVersion(), 3);
        learned = engine->learning();
    }
    EXPECT_TRUE(std::filesystem::exists(preferencesRoot() / "com.plaxon.inputmethod.vernio.learning.json"));

    auto fresh = preparedEngine();
    EXPECT_EQ(fresh->learning(), learned);
    EXPECT_EQ(fresh->storedLearningVersion(), 0);  // the counter is not stored
    EXPECT_EQ(fresh->preferredWords("nihao"), (std::vector<std::string>{"泥好", "你好"}));

    fresh->clearLearning();
    // The separate store below reads the files for itself, so the cleared state has to be written
    // out first.
    ASSERT_TRUE(fresh->synchronizePreferences());
    prefs::FilePreferenceStore reader(preferencesRoot());
    EXPECT_TRUE(reader.values("com.plaxon.inputmethod.vernio.learning").empty());
    EXPECT_EQ(preparedEngine()->learning(), LearningState{});
}

TEST_F(EngineLearningTest, SuiteOverrideKeepsLearningApartAndTheGuardKeepsTheOutboxShut) {
    std::filesystem::create_directories(exchange());
    // The config enables contributions, so the suppressed outcome below comes from the suite
    // override and not from a closed outbox.
    base::writeFileAtomically(exchange() / "lexicon.config.json", R"({"user_id":5,"enabled":true,"configured_ms":0})");
    environment.set("ORVANE_PINYIN_LEARNING_SUITE", "test.learning");
    {
        auto engine = preparedEngine();
        EXPECT_EQ(engine->recordConstructedPhrase("中国", {"zhong", "guo"}, 2, kMorning),
                  ContributionOutbox::Outcome::suppressed);
    }
    EXPECT_TRUE(std::filesystem::exists(preferencesRoot() / "test.learning.json"));
    EXPECT_FALSE(std::filesystem::exists(preferencesRoot() / "com.plaxon.inputmethod.vernio.learning.json"));
    // The outbox name carries the user_id of the config, here 5.
    EXPECT_FALSE(std::filesystem::exists(exchange() / "lexicon.outbox.5.json"));

    // With the folder named too, the phrase goes to that folder's outbox.
    const auto elsewhere = root / "exchange";
    std::filesystem::create_directories(elsewhere);
    base::writeFileAtomically(elsewhere / "lexicon.config.json", R"({"user_id":5,"enabled":true})");
    environment.set("ORVANE_PUBLIC_LEXICON_DIR", elsewhere.string());
    auto engine = preparedEngine();
    EXPECT_EQ(engine->recordConstructedPhrase("中国", {"zhong", "guo"}, 2, kMorning),
              ContributionOutbox::Outcome::appended);
    // With 1 in place of 2 the same phrase yields no outcome, and it leaves the count checked
    // below unchanged.
    EXPECT_EQ(engine->recordConstructedPhrase("中国", {"zhong", "guo"}, 1, kMorning), std::nullopt);
    EXPECT_TRUE(std::filesystem::exists(elsewhere / "lexicon.outbox.5.json"));
    // The first engine stored a count of 1, this engine loaded it, and its own first call made it
    // 2.
    EXPECT_EQ(engine->learning().learnedPhrases.at("zhongguo")[0].count, 2);  // learned twice in the same suite
}

TEST_F(EngineLearningTest, PublicWordsJoinTheDecodeAndAdvanceTheVersion) {
    std::filesystem::create_directories(exchange());
    // "rn" is no syllable of the lexicon: that line alone is skipped.
    base::writeFileAtomically(exchange() / "public_lexicon.tsv", "# version=3\n章歌\tzhang ge\t10\n好人\thao rn\t5\n");
    auto engine = preparedEngine();
    const auto snapshot = engine->decode("zhangge", "", 20, {}, {}, neverCancelled);
    EXPECT_TRUE(std::any_of(snapshot.candidates.begin(), snapshot.candidates.end(), [](const auto& c) {
        return c.text == "章歌" && c.kind == MacOSPinyinCandidate::Kind::exact && c.consumed == 7;
    }));
    // Nothing has been learned in this test, so the step from 0 to 1 is due to the public lexicon.
    EXPECT_EQ(snapshot.learningVersion, 1);
    EXPECT_EQ(engine->storedLearningVersion(), 1);
}

// Keeps the ranking order, so index 0 is the top candidate.
std::vector<std::string> textsOf(const MacOSPinyinSnapshot& snapshot) {
    std::vector<std::string> texts;
    for (const auto& c : snapshot.candidates) texts.push_back(c.text);
    return texts;
}

// The engine is prepared and has decoded once before the lexicon file exists, so the second decode
// must pick the file up without a restart.
TEST_F(EngineLearningTest, PublicWeightLiftsAWholeInputCandidate) {
    auto engine = preparedEngine();
    EXPECT_EQ(textsOf(engine->decode("xian", "", 3, {}, {}, neverCancelled)),
              (std::vector<std::string>{"先", "西安", "线"}));
    std::filesystem::create_directories(exchange());
    base::writeFileAtomically(exchange() / "public_lexicon.tsv", "线\txian\t1000\n");
    // Virtual time stands still unless moved, so this puts the second decode one second after the
    // first.
    clock.advanceBy(1s);
    EXPECT_EQ(textsOf(engine->decode("xian", "", 3, {}, {}, neverCancelled))[0], "线");
}

TEST_F(EngineLearningTest, AChosenCandidateComesFirstInTheNextDecode) {
    auto engine = preparedEngine();
    const auto before = engine->decode("xian", "", 10, {}, {}, neverCancelled);
    const auto chosen = std::find_if(before.candidates.begin(), before.candidates.end(),
                                     [](const auto& c) { return c.text == "线"; });
    // Fatal because the iterator is dereferenced below. The next check makes sure the word does
    // not already lead, or the test would prove nothing.
    ASSERT_NE(chosen, before.candidates.end());
    ASSERT_NE(before.candidates.front().text, "线");
    // The pointer refers to an element of the earlier snapshot, which stays alive for the whole
    // test.
    engine->recordSelection(chosen->text, "xian", &*chosen, SelectionAction::choose, kMorning);
    const auto after = engine->decode("xian", "", 10, {}, {}, neverCancelled);
    EXPECT_EQ(after.candidates.front().text, "线");
    EXPECT_EQ(after.learningVersion, before.learningVersion + 1);

    engine->clearLearning();
    EXPECT_EQ(engine->decode("xian", "", 10, {}, {}, neverCancelled).candidates.front().text, "先");
}

TEST_F(EngineLearningTest, APhraseSavedInTheApplicationDomainIsOfferedFirst) {
    auto engine = preparedEngine();
    const auto before = textsOf(engine->decode("zg", "", 10, {}, {}, neverCancelled));
    // Baseline: the phrase is absent from the first ten, so its later lead is due to the saved
    // preference.
    EXPECT_EQ(std::find(before.begin(), before.end(), "中规"), before.end());
    // Saved by another process, as the main application saves them.
    ASSERT_EQ(runPrefsTool({"set", "com.plaxon.revazodozidir", "flutter.custom_phrases", "string",
                            R"([{"text":"中规","code":""}])"}),
              0);
    ASSERT_EQ(runPrefsTool({"set", "com.plaxon.revazodozidir", "flutter.dictionary", "string", R"([{"term":"张歌"}])"}), 0);

    // Same engine and unmoved clock: the other process's change has to show in the very next
    // decode.
    const auto phrase = engine->decode("zg", "", 10, {}, {}, neverCancelled);
    ASSERT_FALSE(phrase.candidates.empty());
    EXPECT_EQ(phrase.candidates.front().text, "中规");
    EXPECT_EQ(phrase.candidates.front().kind, MacOSPinyinCandidate::Kind::user);
    EXPECT_TRUE(phrase.candidates.front().isPhrase);

    const auto word = engine->decode("zhangge", "", 10, {}, {}, neverCancelled);
    ASSERT_FALSE(word.candidates.empty());
    EXPECT_EQ(word.candidates.front().text, "张歌");
    // isPhrase tells the two sources apart: true for an entry of custom_phrases, false for one of
    // dictionary.
    EXPECT_FALSE(word.candidates.front().isPhrase);
}

// Learning runs as named jobs on the engine queue while the input
// controller's thread reads the version (the sanitizer build checks the lock).
TEST_F(EngineLearningTest, LearningJobsOnTheQueueWhileAnotherThreadReadsTheVersion) {
    auto engine = preparedEngine();
    const MacOSPinyinCandidate xian{.text = "线", .reading = {"xian"}, .consumed = 4, .kind = MacOSPinyinCandidate::Kind::exact};
    // Written by the reader thread alone and read here after the join, so it needs no lock.
    std::vector<std::int64_t> seen;
    {
        SerialQueue queue("engine");
        std::atomic<bool> done{false};
        std::thread reader([&] {
            while (!done.load()) {
                const std::int64_t version = engine->storedLearningVersion();
                // Stores a version when it differs from the last one seen. The reader may miss
                // values in between, so the test asks for sorted order and not for a full
                // sequence.
                if (seen.empty() || seen.back() != version) seen.push_back(version);
            }
        });
        for (int i = 0; i < 20; ++i) {
            queue.add(std::make_unique<RecordSelectionJob>(
                *engine, RecordSelectionJob::Request{"线", "xian", xian, SelectionAction::choose, kMorning}));
        }
        queue.add(std::make_unique<RecordConstructedPhraseJob>(
            *engine, RecordConstructedPhraseJob::Request{"中国", {"zhong", "guo"}, 2, kMorning}));
        queue.add(std::make_unique<RecordSelectionJob>(
            *engine, RecordSelectionJob::Request{"线", "xian", std::nullopt, SelectionAction::undo, kMorning}));
        // Runs on the queue between the undo and the clear, the one point where the count is 20
        // choices less 1 undo, or 19.
        queue.post([&] { EXPECT_EQ(engine->learning().learned.at("xian").at("线"), 19); });
        queue.add(std::make_unique<ClearLearningJob>(*engine));
        // Queued last, so once the reader stops and is joined, the jobs before it have run.
        queue.post([&] { done = true; });
        reader.join();
    }
    // 20 choices, 1 phrase, 1 undo and 1 clear make 23. Clearing advances the counter instead of
    // resetting it, which keeps the versions seen in ascending order.
    EXPECT_EQ(engine->storedLearningVersion(), 23);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_EQ(engine->learning(), LearningState{});
}

}  // namespace
}  // namespace orvane::engine::testing
