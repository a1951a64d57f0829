// Lexicon preparation on fixture databases: success, every failure, retries.
#include "macos/DizadUzazar/engine/macos_pinyin_decoder.h"

#include <functional>
#include <thread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/sha256.h"
#include "macos/DizadUzazar/engine/spelling/pinyin_lexicon.h"
#include "macos/DizadUzazar/engine/worker/prepare_lexicon_job.h"
#include "macos/DizadUzazar/engine/worker/serial_queue.h"
#include "tests/macos/DizadUzazar/engine/support/engine_test_fixture.h"

namespace orvane::engine {
namespace {

using testing::EngineTestFixture;
using testing::FixtureResources;
using testing::FixtureRow;
using testing::FixtureSchema;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// Runs prepare() over a folder of small fixture resources and checks what the engine is left with:
// its tables, its connections and its error log. The parameterised suite breaks the resources
// after the engine is built, expects a given reason and closed connections, then repairs the
// folder and calls the same engine again. Order matters in the helpers: a manifest describes the
// database file on disk, so the database has to be written first. The other tests cover index
// clean-up, manifest parsing, the default folder, the queued job and the shared engine.
class PrepareTest : public EngineTestFixture {};

TEST_F(PrepareTest, SuccessLoadsTheSyllableInventory) {
    auto engine = makeEngine();
    ASSERT_TRUE(engine->prepare()) << engine->failureReason().value_or("");
    EXPECT_TRUE(engine->isReady());
    EXPECT_EQ(engine->failureReason(), std::nullopt);
    // The version is the digest of the database file itself, so it changes whenever the lexicon's
    // bytes do.
    EXPECT_EQ(engine->version(), base::sha256HexOfFile(resources.database()).value());
    EXPECT_TRUE(log.errors().empty());

    const auto& weights = engine->syllableWeights();
    EXPECT_EQ(weights.at("ni"), 500);     // the greater of 你 and 泥
    EXPECT_EQ(weights.at("xian"), 350);   // 西安 has two characters and does not count
    EXPECT_FALSE(weights.contains("shuangs"));  // readings past 6 letters are no syllables
    EXPECT_FALSE(weights.contains("nihao"));

    // m, n and ng are readings with weights but no standard syllables, and add no prefixes.
    for (const char* nasal : {"m", "n", "ng"}) {
        EXPECT_TRUE(weights.contains(nasal)) << nasal;
        EXPECT_FALSE(engine->standardSyllables().contains(nasal)) << nasal;
    }
    // Prefixes come from the fixture's own standard syllables. A new fixture row read "ma" or
    // "men" would make "m" a prefix and fail this line.
    EXPECT_FALSE(engine->syllablePrefixes().contains("m"));
    EXPECT_FALSE(engine->syllablePrefixes().contains("ng"));
    EXPECT_TRUE(engine->syllablePrefixes().contains("n"));  // from ni
    EXPECT_TRUE(engine->syllablePrefixes().contains("zho"));
    // A whole syllable counts among its own prefixes, and six letters is the longest that is let
    // in.
    EXPECT_TRUE(engine->syllablePrefixes().contains("shuang"));

    const auto nasal = engine->characterReadings().find("嗯");
    ASSERT_TRUE(nasal);
    std::set<std::string> nasalReadings;
    // Collected into a set so that the order in which the readings are stored does not matter.
    for (const std::string_view reading : *nasal) nasalReadings.emplace(reading);
    EXPECT_EQ(nasalReadings, (std::set<std::string>{"n", "ng"}));
    EXPECT_EQ(engine->characterWeights().at(U'中'), 800.0);
    EXPECT_EQ(engine->characterWeights().at(U'嗯'), 10.0);
}

TEST_F(PrepareTest, LaterPreparationsAnswerTrueWithoutReadingAnything) {
    auto engine = makeEngine();
    ASSERT_TRUE(engine->prepare());
    // With both files gone, a second call that opened either one would fail as in the
    // ManifestMissing and DatabaseMissing cases below.
    std::filesystem::remove(resources.database());
    std::filesystem::remove(resources.manifest());
    EXPECT_TRUE(engine->prepare());
    EXPECT_TRUE(engine->isReady());
}

// One broken resource per case: the exact reason, the log line, closed
// connections; then a repaired resource folder prepares on the next call.
struct FailureCase {
    std::string name;
    // Called after the engine is constructed and before its first prepare().
    std::function<void(EngineTestFixture&)> breakIt;
    std::string reason;          // the exact failureReason, or
    // When this is not empty it decides the comparison and reason is ignored; file errors carry
    // text that differs between systems.
    std::string reasonPrefix{};  // its start, for the system's file errors
};

// Digest, size and entry_count problems share this one text, so a case that expects it shows that
// the manifest was turned down, not which check did it. Each case therefore has to spoil a single
// thing.
constexpr const char* kManifestMismatch = "invalid(\"词库大小或 SHA-256 与版本清单不一致\")";
// Also shared by several checks: missing metadata, a wrong column, a wrong key, a wrong row count
// and a file SQLite cannot open as a database.
constexpr const char* kSchemaMismatch = "invalid(\"完整词库 schema、主键或实际行数校验失败\")";

std::int64_t standardRowCount() { return static_cast<std::int64_t>(testing::standardRows().size()); }

// Must match the manifest's line letter for letter: replaceAll leaves the text alone when it finds
// nothing, and the case would then prepare successfully.
std::string entryCountLine() { return "entry_count=" + std::to_string(standardRowCount()); }

// Builds a correct manifest from the database now on disk and passes it through edit, so the edit
// is the one difference from a valid manifest. The database must still exist when this is called.
void rewriteManifest(EngineTestFixture& f, const std::function<std::string(std::string)>& edit) {
    testing::writeText(f.resources.manifest(), edit(testing::manifestFor(f.resources.database(), standardRowCount())));
}

std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
    // The search resumes behind the inserted text, because replacements here contain what they
    // replace. Turning "sha256=" into "sha256=0" at position 0 continues from position 8; resuming
    // at 0 would find the same key again and loop forever. For the same reason from must not be
    // empty.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

// Writes the database before the manifest, so digest and size agree with the new file and the
// manifest check passes. The failure under test then comes from the database's content. A
// manifestCount makes the stated row count disagree while everything else still fits.
void rewriteLexicon(EngineTestFixture& f, const std::vector<FixtureRow>& rows, const FixtureSchema& schema = {},
                    std::optional<std::int64_t> manifestCount = std::nullopt) {
    testing::writeLexicon(f.resources.database(), rows, schema);
    testing::writeText(f.resources.manifest(),
                       testing::manifestFor(f.resources.database(),
                                            manifestCount.value_or(static_cast<std::int64_t>(rows.size()))));
}

class FailingStep final : public PreparationStep {
public:
    void run(MacOSPinyinDecoder& engine) override {
        // Runs after both connections are open.
        if (engine.lexiconDatabase() && engine.initialsIndex() && failing) {
            throw DecodeError::invalid("离线上下文模型格式无效");
        }
    }
    // Switched from outside, so the same step can fail the first call and pass the second.
    bool failing = true;
};

class PrepareFailureTest : public EngineTestFixture, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(PrepareFailureTest, ReportsTheReasonClosesTheConnectionsAndARetryStartsOver) {
    const FailureCase& failure = GetParam();
    auto step = std::make_unique<FailingStep>();
    // Taken before the step is moved into the options. The pointer stays usable because the engine
    // that receives the step lives to the end of the test.
    FailingStep* stepHandle = step.get();
    // The case is recognised by its name; renaming it in the list below without changing this line
    // leaves the step passive and nothing broken.
    stepHandle->failing = failure.name == "LaterStepFails";
    MacOSPinyinDecoder::Options options;
    options.laterSteps.push_back(std::move(step));
    auto engine = makeEngine(std::move(options));

    // Breaking things after makeEngine relies on prepare(), not the constructor, reading the files
    // and HOME.
    failure.breakIt(*this);
    EXPECT_FALSE(engine->prepare());
    ASSERT_TRUE(engine->failureReason().has_value());
    if (failure.reasonPrefix.empty()) {
        EXPECT_EQ(*engine->failureReason(), failure.reason);
    } else {
        EXPECT_THAT(*engine->failureReason(), StartsWith(failure.reasonPrefix));
    }
    // Compares the whole log, so a second error line for the same failure would fail the test as
    // well.
    EXPECT_EQ(log.errors(), std::vector<std::string>{"Orvane pinyin initialization failed: " + *engine->failureReason()});
    EXPECT_FALSE(engine->isReady());
    // Both handles must be gone even when the failure came after they were opened, as in
    // LaterStepFails.
    EXPECT_EQ(engine->lexiconDatabase(), nullptr);
    EXPECT_EQ(engine->initialsIndex(), nullptr);

    // Repair everything; the next call starts over and succeeds.
    resources = FixtureResources::write(resources.folder, testing::standardRows());
    // Undoes NoCachesFolder, the one case that damages the environment instead of the resource
    // folder.
    environment.set("HOME", home.string());
    stepHandle->failing = false;
    EXPECT_TRUE(engine->prepare()) << engine->failureReason().value_or("");
    // A success has to clear the reason left by the failed call.
    EXPECT_EQ(engine->failureReason(), std::nullopt);
    EXPECT_NE(engine->initialsIndex(), nullptr);
}

std::vector<FixtureRow> longReadingsOnly() {
    // Neither row yields a usable syllable: "shuangs" is a single reading of 7 letters, one over
    // the limit, and "nihao" is a word of two syllables.
    return {{"shuangs", {"shuangs"}, "谬", 1}, {"nihao", {"ni", "hao"}, "你好", 1000}};
}

// Each name becomes the suffix of a test name, so GoogleTest needs them to be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    EveryFailure, PrepareFailureTest,
    ::testing::Values(
        FailureCase{"ManifestMissing", [](auto& f) { std::filesystem::remove(f.resources.manifest()); }, "",
                    "cannot read "},
        FailureCase{"ManifestNotUtf8", [](auto& f) { testing::writeText(f.resources.manifest(), "sha256=\xff\xfe\n"); },
                    "", "cannot read "},
        FailureCase{"DatabaseMissing",
                    [](auto& f) {
                        // The manifest goes first because its digest and size are taken from the
                        // database that the next line removes.
                        rewriteManifest(f, [](std::string m) { return m; });
                        std::filesystem::remove(f.resources.database());
                    },
                    "", "cannot read "},
        FailureCase{"DigestDiffers",
                    [](auto& f) {
                        // Puts a 0 before the digest, which makes 65 hex digits out of 64.
                        rewriteManifest(f, [](std::string m) { return replaceAll(m, "sha256=", "sha256=0"); });
                    },
                    kManifestMismatch},
        FailureCase{"DigestInUpperCase",
                    [](auto& f) {
                        rewriteManifest(f, [](std::string m) {
                            // Raises the whole manifest to upper case; the replacements below
                            // bring the three keys back to lower case, so the digest's letters are
                            // what still differs. The cast to unsigned char is needed because
                            // std::toupper is undefined for negative values.
                            for (char& c : m) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
                            return replaceAll(replaceAll(replaceAll(m, "SHA256=", "sha256="), "SIZE=", "size="),
                                              "ENTRY_COUNT=", "entry_count=");
                        });
                    },
                    kManifestMismatch},
        FailureCase{"BlanksAroundTheEqualsSign",
                    [](auto& f) { rewriteManifest(f, [](std::string m) { return replaceAll(m, "sha256=", "sha256 = "); }); },
                    kManifestMismatch},
        FailureCase{"SizeWithALeadingZero",
                    [](auto& f) { rewriteManifest(f, [](std::string m) { return replaceAll(m, "size=", "size=0"); }); },
                    kManifestMismatch},
        FailureCase{"EntryCountMissing",
                    [](auto& f) {
                        rewriteManifest(f, [](std::string m) { return replaceAll(m, "entry_count=", "rows="); });
                    },
                    kManifestMismatch},
        FailureCase{"EntryCountNotANumber",
                    [](auto& f) {
                        rewriteManifest(f, [](std::string m) {
                            // The number itself stays right, so the case shows that text after it
                            // is not ignored: a count of 5 would read "entry_count=5 rows".
                            return replaceAll(m, entryCountLine(), entryCountLine() + " rows");
                        });
                    },
                    kManifestMismatch},
        FailureCase{"RowCountDiffers",
                    [](auto& f) { rewriteLexicon(f, testing::standardRows(), {}, standardRowCount() - 1); },
                    kSchemaMismatch},
        FailureCase{"MetadataMissing",
                    [](auto& f) {
                        FixtureSchema schema;
                        schema.metadata = FixtureSchema::Metadata::absent;
                        rewriteLexicon(f, testing::standardRows(), schema);
                    },
                    kSchemaMismatch},
        FailureCase{"MetadataCountDiffers",
                    [](auto& f) {
                        FixtureSchema schema;
                        // rewriteLexicon still puts the true row count in the manifest, so the
                        // count stored inside the database is the one that disagrees.
                        schema.metadataCount = 7;
                        rewriteLexicon(f, testing::standardRows(), schema);
                    },
                    kSchemaMismatch},
        FailureCase{"WeightColumnMissing",
                    [](auto& f) {
                        FixtureSchema schema;
                        schema.weightColumn = "frequency";
                        rewriteLexicon(f, testing::standardRows(), schema);
                    },
                    kSchemaMismatch},
        FailureCase{"PrimaryKeyStartsWithWord",
                    [](auto& f) {
                        FixtureSchema schema;
                        // All columns are present under their usual names; what differs is the
                        // order within the key.
                        schema.primaryKey = FixtureSchema::PrimaryKey::wordThenPinyin;
                        rewriteLexicon(f, testing::standardRows(), schema);
                    },
                    kSchemaMismatch},
        FailureCase{"NotADatabase",
                    [](auto& f) {
                        // The manifest is rewritten to fit these 4096 bytes, so digest and size
                        // pass and the failure comes from SQLite, which finds no database header.
                        testing::writeText(f.resources.database(), std::string(4096, 'x'));
                        testing::writeText(f.resources.manifest(),
                                           testing::manifestFor(f.resources.database(), standardRowCount()));
                    },
                    kSchemaMismatch},
        FailureCase{"NoSyllableOfAtMostSixLetters", [](auto& f) { rewriteLexicon(f, longReadingsOnly()); },
                    "invalid(\"词库没有有效音节\")"},
        FailureCase{"SyllableLengthsDoNotAddUp",
                    [](auto& f) {
                        auto rows = testing::standardRows();
                        // The last field gives the syllable lengths as raw bytes. Here 5 + 2 = 7,
                        // while "zhongguo" has 8 letters and would need 5 + 3.
                        rows.push_back({"zhongguo", {}, "锺国", 3, std::string("\x05\x02", 2)});
                        rewriteLexicon(f, rows);
                    },
                    "invalid(\"词库音节跨度无效\")"},
        FailureCase{"NoCachesFolder", [](auto& f) { f.environment.erase("HOME"); }, "", "no caches folder"},
        // The context models load after the initials index, as engine errors.
        FailureCase{"BigramTooShort",
                    [](auto& f) { testing::writeText(f.resources.folder / "t9_context_bigram.t9ctx", "T9BG0"); },
                    "invalid(\"离线上下文模型格式无效\")"},
        FailureCase{"BigramDigestStale",
                    [](auto& f) { testing::writeText(f.resources.folder / "t9_context_bigram.version", R"({"sha256":"0"})"); },
                    "invalid(\"离线上下文模型校验失败\")"},
        FailureCase{"FourgramWrongMagic",
                    [](auto& f) {
                        // The explicit length of 10 keeps the four NUL bytes behind the six
                        // visible characters; without it the string would end after 6.
                        testing::writeText(f.resources.folder / "t9_context_fourgram.t9ctx",
                                           std::string("T9TG01\0\0\0\0", 10));
                    },
                    "invalid(\"上下文模型校验失败: t9_context_fourgram\")"},
        // The models are checked while the lexicon is read, yet a broken
        // lexicon is still what a preparation with both broken reports.
        FailureCase{"LexiconAndModelsBroken",
                    [](auto& f) {
                        testing::writeText(f.resources.folder / "t9_context_bigram.t9ctx", "T9BG0");
                        std::filesystem::remove(f.resources.folder / "t9_context_trigram.version");
                        rewriteManifest(f, [](std::string m) { return replaceAll(m, "sha256=", "sha256=0"); });
                    },
                    kManifestMismatch},
        FailureCase{"TrigramAndFourgramBroken",
                    [](auto& f) {
                        // Two models are broken but one reason is reported, and it has to name the
                        // trigram ahead of the fourgram.
                        testing::writeText(f.resources.folder / "t9_context_fourgram.t9ctx", "T9QG0");
                        testing::writeText(f.resources.folder / "t9_context_trigram.t9ctx", "T9TG0");
                    },
                    "invalid(\"上下文模型校验失败: t9_context_trigram\")"},
        FailureCase{"LaterStepFails", [](auto&) {}, "invalid(\"离线上下文模型格式无效\")"}),
    [](const auto& info) { return info.param.name; });

TEST_F(PrepareTest, AFailedIndexBuildLeavesNoIndexAndNoTemporaryFile) {
    auto rows = testing::standardRows();
    // The lengths 0 + 8 do add up to the 8 letters of "zhongguo", so it is the empty first
    // syllable that must be refused. The explicit length 2 matters: a C string starting with NUL
    // would be empty.
    rows.push_back({"zhongguo", {}, "锺国", 3, std::string("\x00\x08", 2)});
    testing::writeLexicon(resources.database(), rows);
    // Counts the added row too, so the manifest and row checks pass and the bad lengths are what
    // fails.
    testing::writeText(resources.manifest(), testing::manifestFor(resources.database(), static_cast<int>(rows.size())));
    auto engine = makeEngine();
    EXPECT_FALSE(engine->prepare());
    EXPECT_EQ(engine->failureReason(), "invalid(\"词库音节跨度无效\")");
    EXPECT_TRUE(indexFolderContents().empty());
}

TEST_F(PrepareTest, ManifestWithExtraKeysBlankLinesAndRepeatedKeysPasses) {
    const std::string manifest = testing::manifestFor(resources.database(), standardRowCount());
    // The stale digest comes first and the real one later, so this passes because the last value
    // of a repeated key wins. The builder line has a second equals sign in its value, and the real
    // manifest is given CRLF line ends.
    testing::writeText(resources.manifest(),
                       "sha256=stale\n\n\r\nbuilder=tools/lexicon=v2\r\n" + replaceAll(manifest, "\n", "\r\n") + "\n\n");
    auto engine = makeEngine();
    EXPECT_TRUE(engine->prepare()) << engine->failureReason().value_or("");
}

TEST_F(PrepareTest, ResourceFolderDefaultsToTheBundleResourcesBesideTheExecutablesFolder) {
    environment.erase("ORVANE_PINYIN_RESOURCE_DIR");
    auto engine = makeEngine();
    EXPECT_FALSE(engine->prepare());
    // For an executable at /build/tests/run this gives /build/Resources. Reading /proc/self/exe
    // ties the test to Linux.
    const auto beside = std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "Resources";
    // No resources exist there, so the folder is recognised from the path in the error, which
    // names the manifest.
    EXPECT_THAT(engine->failureReason().value_or(""), HasSubstr((beside / "wanxiang_full_lexicon.version").string()));
}

TEST_F(PrepareTest, PreparationJobHandsTheSyllablesToTheSpellingModel) {
    auto engine = makeEngine();
    // Declared outside the block, like the engine, so that both outlive the queue and the job
    // working on them.
    PinyinSpellingModel spelling;
    {
        SerialQueue queue("test.pinyin.prepare");
        queue.add(std::make_unique<PrepareLexiconJob>(*engine, spelling));
    }  // the queue runs what it holds before it goes
    EXPECT_TRUE(engine->isReady());
    // The split into three syllables works because the job has filled the spelling table from the
    // fixture lexicon.
    EXPECT_EQ(PinyinLexicon(spelling).displaySpelling("zhongguoren", UnmatchedLetters::keepAsTyped), "zhong′guo′ren");
    // The engine keeps a weight for "n", but it is no standard syllable and must not reach the
    // table.
    EXPECT_FALSE(spelling.table().contains("n"));
}

TEST(SharedEngine, IsOneObjectForEveryThread) {
    MacOSPinyinDecoder* seen[2] = {nullptr, nullptr};
    // Each thread writes its own array element, and join comes before the comparison, so there is
    // no data race.
    std::thread other([&] { seen[0] = &MacOSPinyinDecoder::shared(); });
    seen[1] = &MacOSPinyinDecoder::shared();
    other.join();
    EXPECT_EQ(seen[0], seen[1]);
    // Asking for the shared engine must not prepare it. This also relies on no other test in the
    // process having prepared it.
    EXPECT_FALSE(seen[1]->isReady());
}

}  // namespace
}  // namespace orvane::engine
