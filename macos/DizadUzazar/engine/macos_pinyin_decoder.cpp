// Engine construction and lexicon preparation.
#include "macos/DizadUzazar/engine/macos_pinyin_decoder.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "macos/DizadUzazar/engine/algo/preferred_words.h"
#include "macos/DizadUzazar/engine/decode/decode_pipeline.h"
#include "macos/DizadUzazar/engine/decode/input_normalizer.h"
#include "macos/DizadUzazar/engine/decode/snapshot_builder.h"
#include "macos/DizadUzazar/engine/model/context_model_loader.h"
#include "macos/DizadUzazar/engine/prepare/inventory_weights.h"
#include "macos/DizadUzazar/engine/prepare/engine_settings.h"
#include "macos/DizadUzazar/engine/prepare/initials_preparation.h"
#include "macos/DizadUzazar/engine/prepare/lexicon_file_digest.h"
#include "macos/DizadUzazar/engine/prepare/lexicon_manifest.h"
#include "macos/DizadUzazar/engine/prepare/resource_locator.h"
#include "macos/DizadUzazar/engine/prepare/startup_cache.h"
#include "macos/DizadUzazar/engine/decode/tolerant_matching.h"
#include "macos/DizadUzazar/engine/lookup/alternate_pronunciations.h"
#include "macos/DizadUzazar/engine/lookup/typing_corrections.h"
#include "macos/DizadUzazar/engine/prepare/vocabulary_preparation.h"
#include "macos/DizadUzazar/engine/text/utf8.h"
#include "base/system_clock.h"
#include "platform/prefs/file_preference_store.h"
#include "platform/prefs/preferences_root.h"

namespace orvane::engine {
namespace {

// prepareLexicon() reads the manifest first and holds the lexicon file against its digest, byte
// count and row count, so the two files in the resource folder have to be replaced together.
constexpr const char* kLexiconFile = "wanxiang_full_lexicon.db";
constexpr const char* kManifestFile = "wanxiang_full_lexicon.version";

// Returns the whole manifest or throws, so the parser never sees half a text. Binary mode keeps
// the bytes as they are on disk for the UTF-8 check at the end.
std::string readManifestText(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) throw FileError("cannot read " + path.string() + ": " + std::strerror(errno));
    std::ostringstream contents;
    // Inserting a buffer without characters sets the fail bit on `contents`, not on `file`. An
    // empty manifest therefore passes this function and comes back as empty text, and it is left
    // to the parser to judge it.
    contents << file.rdbuf();
    if (file.bad()) throw FileError("cannot read " + path.string());
    std::string text = std::move(contents).str();
    if (!isValidUtf8(text)) throw FileError("cannot read " + path.string() + ": not UTF-8 text");
    return text;
}

// The steps after the initials index, in preparation order: context models,
// character model, supplementary vocabulary, learning state.
MacOSPinyinDecoder::Options sharedOptions(const Environment& environment) {
    MacOSPinyinDecoder::Options options;
    // prepare() loads the context models itself and then runs these steps, before learning is
    // loaded, so only the vocabulary step is added here.
    options.laterSteps.push_back(std::make_unique<VocabularyPreparation>(environment));
    return options;
}

// Member order matters: the engine takes the environment and the log by reference, so both are
// declared before it. That way they are built first and destroyed last.
struct SharedEngine {
    ProcessEnvironment environment;
    SystemEngineLog log;
    MacOSPinyinDecoder engine{environment, log, sharedOptions(environment)};
};

}  // namespace

// The local static is built on the first call, and the language makes concurrent first calls wait
// for it. Building it opens no lexicon; that happens in prepare().
MacOSPinyinDecoder& MacOSPinyinDecoder::shared() {
    // The one process-wide engine; it lives until exit.
    static SharedEngine instance;
    return instance.engine;
}

// Runs inside the constructor's initializer list and writes to `own`, so the member passed as
// `own` must already be constructed when preferences_ is initialized. A caller's own access is
// used as it is and nothing is stored in `own`.
MacOSPinyinDecoder::PreferenceAccess MacOSPinyinDecoder::preferenceAccess(const Environment& environment,
                                                                          Options& options, OwnCollaborators& own) {
    if (options.preferences) return *options.preferences;
    const auto root = prefs::preferencesRoot(
        prefs::RootSources{environment.value("ORVANE_PREFERENCES_DIR"), environment.value("HOME")});
    // Without a home nothing can be kept: a folder that cannot exist makes
    // every write fail while learning goes on in memory.
    auto store = std::make_unique<prefs::FilePreferenceStore>(root.value_or("/dev/null/no-preferences"));
    // One file store fills both roles, the store and the watched side. The access is built before
    // the move because `store` is null afterwards; the object itself stays at its heap address,
    // now owned by `own`.
    PreferenceAccess access{*store, *store};
    own.preferences = std::move(store);
    return access;
}

// Returns a reference in both cases. A clock passed in the options stays the caller's and has to
// outlive the engine, while the default one is owned by `own`.
const base::Clock& MacOSPinyinDecoder::clockFor(Options& options, OwnCollaborators& own) {
    if (options.clock != nullptr) return *options.clock;
    own.clock = std::make_unique<base::SystemClock>();
    return *own.clock;
}

// Members are initialized in the order the class declares them, whatever the order written here.
// That order has to give preferences_ before learning_ and clock_ before contributionOutbox_,
// since each later one is built from the earlier. Only laterSteps is moved out of `options` in the
// list; the extensions follow in the body.
MacOSPinyinDecoder::MacOSPinyinDecoder(const Environment& environment, EngineLog& log, Options options)
    : environment_(environment),
      log_(log),
      laterSteps_(std::move(options.laterSteps)),
      preferences_(preferenceAccess(environment, options, own_)),
      clock_(clockFor(options, own_)),
      learning_(LearningSuite(preferences_.store, LearningSuite::nameFrom(environment)), learningVersion_),
      contributionOutbox_(contributionDirectory(environment), contributionPolicy(environment), clock_) {
    const EngineSettings settings = EngineSettings::fromEnvironment(environment);
    wordPenalty_ = settings.wordPenalty;
    initialsContextWeight_ = settings.initialsContextWeight;
    lexicalContextWeight_ = settings.lexicalContextWeight;
    extensions_ = std::move(options.extensions);
    // Each slot is filled only if the caller left it empty, so a supplied extension replaces the
    // default one without further settings.
    if (!extensions_.personalLexicon) {
        extensions_.personalLexicon = std::make_unique<MacOSPersonalLexicon>(
            preferences_.store, preferences_.watching, MacOSPersonalLexicon::preferencesDomainFrom(environment),
            transliterator_);
    }
    if (!extensions_.publicLexicon) {
        // standardSyllables_ gets its content only in prepare(), through loadSyllableInventory().
        // learningVersion_ is the same counter that learning_ receives and that recover() puts
        // into its version text.
        extensions_.publicLexicon = std::make_unique<PublicLexicon>(contributionDirectory(environment), clock_,
                                                                    standardSyllables_, learningVersion_);
    }
    if (!extensions_.learnedOrdering) extensions_.learnedOrdering = std::make_unique<SelectionLearningOrdering>(learning_);
    // fillTolerantStages() passes over slots that already hold something, so it has to come before
    // fillNeutral(); a slot filled earlier would stay as it is.
    if (options.tolerantStages == Options::TolerantStages::on) fillTolerantStages();
    extensions_.fillNeutral();
}


// The stages receive this engine while its constructor is still running and no lexicon is open, so
// they can ask it for matches only later, during a decode.
void MacOSPinyinDecoder::fillTolerantStages() {
    if (!extensions_.mixedMatcher) extensions_.mixedMatcher = std::make_unique<EngineMixedMatching>(*this);
    if (!extensions_.correctionMatcher) extensions_.correctionMatcher = std::make_unique<EngineCorrections>(*this);
    if (!extensions_.sentenceRecovery) extensions_.sentenceRecovery = std::make_unique<EngineSentenceRecovery>(*this);
}

// Safe to call repeatedly: after a success it returns at once, and after a failure it runs
// everything again. The steps depend on each other: the lexicon gives the database, the version
// and the character weights, the context models need the last of these, and the reading set needs
// the vocabulary that the later steps install.
bool MacOSPinyinDecoder::prepare() {
    // db_ doubles as the mark of a finished preparation. prepareLexicon() sets it long before the
    // end, which is why the handler below has to take it away again.
    if (db_) return true;
    // Lookups made before, or by a preparation that failed, read no lexicon
    // or another one.
    exactCache_.clear();
    syllableWords_.clear();
    try {
        readings_.reset();  // taken again once the vocabulary is in
        // The models are only read at their step, after the lexicon's; hashing
        // them meanwhile hides most of their cost, and a broken one is still
        // reported there, after any failure of the lexicon's steps.
        ContextModelChecks modelChecks = ContextModelChecks::start(resourceDirectory(environment_));
        // What earlier starts derived from this lexicon and these models;
        // whatever is missing is computed below and written back at the end.
        StartupCache cache;
        // Replaces the empty `cache` with the one belonging to this lexicon as soon as the file's
        // digest is known, so nothing may be read from the cache before this call.
        prepareLexicon(cache);
        loadCorrectionReadings(cache);
        loadContextModels(cache, modelChecks);
        // A step may call installVocabulary(), which drops readings_ and syllableWords_. Both are
        // therefore set after this loop; set earlier, they would be lost again.
        for (const auto& step : laterSteps_) step->run(*this);
        learning_.load();
        collectReadings(cache);
        // Reached only when no earlier step threw, so a failed preparation does not save what its
        // steps had put into the cache.
        cache.save(log_);
        syllableWords_.reset(&syllableWeights_);
        spelling_.prepare(syllableWeights_);
        failureReason_.reset();
        return true;
    } catch (const std::exception& error) {
        // The message is kept for callers as well as logged; a later success clears it.
        failureReason_ = error.what();
        log_.error("Orvane pinyin initialization failed: " + *failureReason_);
        // Without this the next prepare() would return true on a half-built engine. The syllable
        // and character maps are not emptied here, so a retry finds them filled and
        // loadSyllableInventory() then walks the rows instead of reading the cache.
        db_.reset();
        correctionReadings_.reset();
        initialDB_.reset();
        readings_.reset();
        syllableWords_.clear();
        return false;
    }
}

// Checks from the outside in: first the file's bytes against the manifest, then opening, then the
// schema and row count. Any mismatch throws, and the engine's own members are touched only after
// all checks have passed.
void MacOSPinyinDecoder::prepareLexicon(StartupCache& cache) {
    const std::filesystem::path folder = resourceDirectory(environment_);
    const std::filesystem::path databasePath = folder / kLexiconFile;
    const LexiconManifest manifest = LexiconManifest::parse(readManifestText(folder / kManifestFile));
    const LexiconFileDigest file = LexiconFileDigest::of(databasePath);

    const auto expectedRows = manifest.entryCount();
    // A manifest without a usable row count is refused with the same message as a wrong size or
    // digest, because checkSchema() below needs that number.
    if (!manifest.matchesFile(file.sha256, file.byteCount) || !expectedRows) {
        throw DecodeError::invalid("词库大小或 SHA-256 与版本清单不一致");
    }
    auto database = LexiconDatabase::openReadOnly(databasePath);
    if (!database) throw DecodeError::invalid("无法只读打开完整词库");
    if (database->checkSchema(*expectedRows) != LexiconSchemaCheck::passed) {
        throw DecodeError::invalid("完整词库 schema、主键或实际行数校验失败");  // the connection closes with `database`
    }
    // From here the engine owns the connection, and the steps that follow read through db_ rather
    // than the local.
    db_ = std::move(database);
    // At this point the version is the lexicon digest alone, and the startup cache is opened under
    // it. installVocabulary() appends to it later, so the cache does not depend on the
    // vocabulary's digest.
    version_ = file.sha256;
    if (const auto caches = userCachesDirectory(environment_)) {
        cache = StartupCache::open(StartupCache::folder(*caches), version_, log_);
    }

    loadSyllableInventory(cache);
    prepareInitials(cache);
}

void MacOSPinyinDecoder::loadSyllableInventory(StartupCache& cache) {
    // A repeated preparation merges the rows into what an earlier one left,
    // which only a walk over the rows does.
    const bool fresh = syllableWeights_.empty() && characterReadings_.empty() && characterWeights_.empty();
    // The order of the test matters: when the maps already hold rows, the cache is not even asked.
    // The walk runs in that case and also when the cache lacks a section.
    if (!fresh || !loadKnownInventory(cache)) walkCharacterRows(cache, fresh);
    if (syllableWeights_.empty()) throw DecodeError::invalid("词库没有有效音节");
    // The three derived tables are rebuilt whether the weights came from the cache or from the
    // rows. Each builds on the one before: syllables, then their prefixes, then codes over both.
    standardSyllables_ = SyllableInventory::standardSyllables(syllableWeights_);
    syllablePrefixes_ = SyllableInventory::syllablePrefixes(standardSyllables_);
    syllableCodes_ = SyllableCodes(standardSyllables_, syllablePrefixes_);
}

bool MacOSPinyinDecoder::loadKnownInventory(const StartupCache& cache) {
    const auto weights = cache.bytes(StartupCache::Section::inventoryWeights);
    auto readings = cache.characterReadings();
    // InventoryWeights::read() fills the two weight maps directly, so it stands last: if either
    // section is missing, no member has been touched and the caller can still walk the rows as
    // fresh.
    if (!weights || !readings || !InventoryWeights::read(*weights, syllableWeights_, characterWeights_)) return false;
    characterReadings_ = std::move(*readings);
    return true;
}

void MacOSPinyinDecoder::walkCharacterRows(StartupCache& cache, bool fresh) {
    // The table is unpacked into a map that can take new readings and packed again after the walk.
    // Starting from the present content is what makes a repeated preparation merge rather than
    // replace.
    CharacterReadingTable::Map readings = characterReadings_.toMap();
    SyllableInventory inventory(syllableWeights_, readings, characterWeights_);
    const RowLoopEnd end = db_->visitCharacterRows([&](const LexiconRow& row) {
        // Rows with a null reading or a null word are passed over.
        if (row.pinyin && row.word) inventory.add(*row.pinyin, *row.word, row.weight);
    });
    // Done even when the walk stopped early, so the rows read so far serve this run; the test
    // below only decides whether they are kept for the next start.
    characterReadings_ = CharacterReadingTable::from(readings);
    // Only a whole walk of this lexicon alone is worth keeping.
    if (end != RowLoopEnd::done || !fresh) return;
    // If the weights cannot be turned into bytes, the character readings are not kept either,
    // since loadKnownInventory() accepts the two sections only together.
    if (auto weights = InventoryWeights::bytes(syllableWeights_, characterWeights_)) {
        cache.keep(StartupCache::Section::inventoryWeights, std::move(*weights));
        cache.keep(StartupCache::Section::characterReadings, characterReadings_.bytes());
    }
}

void MacOSPinyinDecoder::prepareInitials(StartupCache& cache) {
    const auto caches = userCachesDirectory(environment_);
    // Ends the preparation. prepareLexicon() merely goes without a startup cache when there is no
    // caches folder, but the initials index needs a place to live.
    if (!caches) throw FileError("no caches folder: HOME is not set");
    auto knownKeys = cache.readingSet(StartupCache::Section::initialsKeys);
    // Noted before the set is handed over, so that after the run only keys that did not come from
    // the cache are written to it.
    const bool keysKnown = knownKeys.has_value();
    initialDB_ = InitialsPreparation{*caches, *db_, version_, vocabularyWeights_, log_, std::move(knownKeys)}.run();
    if (!keysKnown && initialDB_->keys()) cache.keep(StartupCache::Section::initialsKeys, *initialDB_->keys());
}

// The three sets are used as one: if a single section is missing, all three are loaded from the
// database again and kept again.
void MacOSPinyinDecoder::loadCorrectionReadings(StartupCache& cache) {
    using Section = StartupCache::Section;
    auto readings = cache.readingSet(Section::correctionReadings);
    auto fronts = cache.readingSet(Section::correctionFronts);
    auto backs = cache.readingSet(Section::correctionBacks);
    if (readings && fronts && backs) {
        correctionReadings_.emplace(std::move(*readings), std::move(*fronts), std::move(*backs));
        return;
    }
    correctionReadings_ = CorrectionReadings::load(*db_);
    // A failed load does not fail the preparation. The sets only let span matching skip strings
    // that no row has, so corrections come out the same without them, with more lookups.
    if (!correctionReadings_) return;
    cache.keep(Section::correctionReadings, correctionReadings_->readings());
    cache.keep(Section::correctionFronts, correctionReadings_->fronts());
    cache.keep(Section::correctionBacks, correctionReadings_->backs());
}

// A negative result stands for a failed statement, so -1 gives no sum and is not cached, while 0
// is a valid sum and is kept. The next start then asks the database again only after a failure.
std::optional<std::int64_t> MacOSPinyinDecoder::lexiconWeightSum(StartupCache& cache) const {
    if (const auto known = cache.number(StartupCache::Section::lexiconWeightSum)) return known;
    const std::int64_t sum = db_->weightSumPlusCount();
    if (sum < 0) return std::nullopt;  // the statement failed: nothing to keep
    cache.keep(StartupCache::Section::lexiconWeightSum, sum);
    return sum;
}

namespace {

// Any name other than the first two falls through to the four-gram section, so callers must pass
// one of the three model names.
StartupCache::Section slicesSection(std::string_view modelName) {
    if (modelName == kBigramModelName) return StartupCache::Section::bigramSlices;
    if (modelName == kTrigramModelName) return StartupCache::Section::trigramSlices;
    return StartupCache::Section::fourgramSlices;
}

}  // namespace

// Slices the loader had to compute (none kept, or kept for another file) are
// kept for the next start.
void MacOSPinyinDecoder::keepComputedSlices(StartupCache& cache, const ContextModelTables& tables) {
    // `models` and `names` run in parallel: index 0 is the bigram in both, 1 the trigram, 2 the
    // four-gram. A change of order in one has to be made in the other.
    const std::pair<const ContextModelTable*, const std::string*> models[] = {
        {&tables.bigram, &tables.bigramSha256},
        {&tables.trigram, &tables.trigramSha256},
        {&tables.fourgram, &tables.fourgramSha256}};
    const std::string_view names[] = {kBigramModelName, kTrigramModelName, kFourgramModelName};
    for (std::size_t i = 0; i < 3; ++i) {
        const StartupCache::Section section = slicesSection(names[i]);
        // Asks the cache the same question the loader asked, with the same section and digest. A
        // miss here means the loader had no slices to use and computed them.
        if (!cache.modelSection(section, *models[i].second)) {
            cache.keepForModel(section, *models[i].second, models[i].first->sliceBytes());
        }
    }
}

void MacOSPinyinDecoder::loadContextModels(StartupCache& cache, ContextModelChecks& checks) {
    ContextModelTables tables;
    try {
        // Offers the loader the slices kept for each model by name and digest; slices kept for a
        // different file do not match the digest.
        tables = checks.tables([&cache](std::string_view name, std::string_view sha256) {
            return cache.modelSection(slicesSection(name), sha256);
        });
    } catch (const ContextModelError& error) {
        // Turned into the error type that the lexicon checks throw, with the message unchanged.
        throw DecodeError::invalid(error.what());
    }
    // Has to come before the tables are moved into the context model below, since it reads their
    // slices and digests.
    keepComputedSlices(cache, tables);
    LexiconCharacterStatistics lexicon{characterWeights_, std::nullopt};
    // When the sum could not be read the field stays empty, and the model is built without it
    // instead of the preparation failing.
    if (const auto sum = lexiconWeightSum(cache)) lexicon.weightSumPlusCount = static_cast<double>(*sum);
    using Section = StartupCache::Section;
    auto bigrams = cache.prefixIndex(Section::bigramPrefixes, tables.bigram, tables.bigramSha256);
    auto trigrams = cache.prefixIndex(Section::trigramPrefixes, tables.trigram, tables.trigramSha256);
    // Both prefix indexes must be known. With only one of them in the cache, the model builds both
    // itself and both are written back.
    if (bigrams && trigrams) {
        contextModel_ = ContextModel(std::move(tables), std::move(lexicon), std::move(*bigrams), std::move(*trigrams));
    } else {
        // The digests are copied out because the next statement moves `tables`, and they are still
        // needed as keys for the two indexes.
        const std::string bigramSha256 = tables.bigramSha256;
        const std::string trigramSha256 = tables.trigramSha256;
        contextModel_ = ContextModel(std::move(tables), std::move(lexicon));
        cache.keep(Section::bigramPrefixes, contextModel_.bigramIndex(), bigramSha256);
        cache.keep(Section::trigramPrefixes, contextModel_.trigramIndex(), trigramSha256);
    }

    modelWordCache_.clear();  // both scored with the old model
    latticeContextScores_.clear();
    recoveryWordScores_.clear();
    forgetLastDecode();
}

// Drops what one decode leaves for the next. It has to be called whenever something those results
// were scored with changes; here that is a new context model, a new vocabulary, a learned
// selection or cleared learning.
void MacOSPinyinDecoder::forgetLastDecode() {
    recoveryCarry_.clear();
    latticeCarry_.clear();
}

void MacOSPinyinDecoder::collectReadings(StartupCache& cache) {
    std::optional<ReadingSet> known = cache.readingSet(StartupCache::Section::lexiconReadings);
    ReadingSet readings;
    if (known) {
        readings = std::move(*known);
    } else {
        if (db_->visitDistinctReadings([&](std::string_view reading) { readings.add(reading); }) != RowLoopEnd::done) {
            // A partial set would be worse than none: readings missing from it would be taken as
            // absent from the lexicon, and their words would not be found.
            readings_.reset();  // without the full set, every lookup asks the store
            return;
        }
        readings.seal();
        // Kept before the vocabulary readings are added, so the cached section describes the
        // lexicon alone and stays right when the vocabulary changes.
        cache.keep(StartupCache::Section::lexiconReadings, readings);
    }
    // Words that only the vocabulary has must be in the set too, or lookups would skip their
    // readings. The set is sealed again because it has grown since it was read or sealed.
    for (const auto& [reading, words] : vocabularyExact_) readings.add(reading);
    readings.seal();
    readings_ = std::move(readings);
}

MacOSPinyinSnapshot MacOSPinyinDecoder::decode(std::string_view input, std::string_view context, int limit,
                                               const CandidateFilter& candidateFilter,
                                               const CandidateFilter& displayFilter,
                                               const CancellationProbe& cancelled) const {
    // SQLite asks the probe while a statement runs; the guards take the
    // handlers off again on every way out.
    std::optional<ProgressHandlerGuard> lexiconGuard;
    std::optional<ProgressHandlerGuard> initialsGuard;
    // Each guard is set only if its database is open, so decoding before prepare() works and gives
    // a snapshot without candidates.
    if (db_) lexiconGuard.emplace(db_->connection(), cancelled);
    if (initialDB_) initialsGuard.emplace(initialDB_->connection(), cancelled);
    // Runs before any lookup, so the whole decode sees one state of the public lexicon.
    extensions_.publicLexicon->refresh();

    DecodeState state{input, context, limit, candidateFilter, displayFilter, cancelled};
    NormalizedInput normalized = normalizeInput(input);
    state.letters = std::move(normalized.letters);
    state.boundaries = std::move(normalized.boundaries);

    std::vector<MacOSPinyinCandidate> candidates;
    // Without a lexicon, without letters, with a limit below 1 or when already cancelled, the
    // pipeline is skipped. The snapshot is still built, with an empty candidate list: input "ni"
    // with limit 0 gives its letters and no candidates.
    if (db_ && !state.letters.empty() && limit >= 1 && !cancelled()) {
        const LookupSources sources = lookupSources();
        const LexiconLookup lookup(sources, exactCache_);
        // The scorer's callback holds `lookup` by reference, and `lookup` is built on `sources`;
        // all are locals of this block, so none may be stored beyond it.
        const CandidateScorer scorer(contextModel_, modelWordCache_, learning_.state().learned,
                                     [&](std::string_view reading, std::string_view text, const auto& visit) {
                                         lookup.visitExactEntriesWithText(reading, text, visit, cancelled);
                                     });
        const DecodeResources resources{lookup,  contextModel_,   modelWordCache_, latticeContextScores_, latticeCarry_, scorer,
                                        learning_.state().learned, learning_.state().learnedPhrases, syllableWeights_, spelling_,
                                        extensions_,
                                        EngineSettings{wordPenalty_, initialsContextWeight_, lexicalContextWeight_}};
        if (auto ranked = DecodePipeline(resources).run(state)) {
            // Candidates that the pipeline returned are used even if cancellation came meanwhile;
            // only the lattice is held back in that case.
            candidates = std::move(*ranked);
            // Lookups stopped by cancellation answer short, and the probe
            // answers true from then on: a lattice built after it is not kept.
            if (!cancelled()) latticeCarry_.keep(std::move(state.lattice));
        }
    }
    return buildSnapshot({input, state.letters, spelling_, version_, storedLearningVersion()}, std::move(candidates));
}

// Put together anew for each call and meant to live no longer. It points into readings_, which
// installVocabulary() and a failed prepare() reset, so a stored copy could be left with a dangling
// pointer. A null pointer there means that lookups do without the reading filter.
LookupSources MacOSPinyinDecoder::lookupSources() const {
    return LookupSources{lexiconDatabase(), initialsIndex(), vocabularyWeights_, vocabularyExact_,
                         vocabularyInitials_, vocabularyPrefixes_, learning_.state().learned,
                         learning_.state().selectionHistory, readings_ ? &*readings_ : nullptr,
                         &syllableWords_};
}

std::vector<MacOSPinyinDecoder::Entry> MacOSPinyinDecoder::entries(std::string_view input, LookupMode mode,
                                                                   std::int32_t limit,
                                                                   const CancellationProbe& cancelled) const {
    const LookupSources sources = lookupSources();
    return LexiconLookup(sources, exactCache_).entries(input, mode, limit, cancelled);
}

std::vector<std::string> MacOSPinyinDecoder::preferredWords(std::string_view input) const {
    return engine::preferredWords(input, learning_.state().learned, learning_.state().selectionHistory);
}

std::vector<std::string> MacOSPinyinDecoder::mixedSyllableEdits(std::string_view syllable) const {
    // The edits cache is the one that mixedMatches() and recover() use, so a syllable worked out
    // by one is ready for the others.
    return MixedSyllableEdits(syllableCodes_, syllableWeights_, mixedSyllableEditsCache_).edits(syllable);
}

std::vector<ReadingMatch> MacOSPinyinDecoder::mixedMatches(std::string_view input, const std::set<int>& boundaries,
                                                           const MixedMatcher::Options& options,
                                                           const CancellationProbe& cancelled) const {
    const LookupSources sources = lookupSources();
    return MixedMatcher(sources, syllableSets(), mixedSyllableEditsCache_, mixedQueryCache_)
        .mixedMatches(input, boundaries, options, cancelled);
}

std::vector<MacOSPinyinDecoder::Entry> MacOSPinyinDecoder::alternatePronunciations(
    std::string_view input, const std::set<int>& boundaries, const CancellationProbe& cancelled) const {
    if (!db_) return {};
    const LookupSources sources = lookupSources();
    const LexiconLookup lookup(sources, exactCache_);
    const PinyinLexicon spelling(spelling_);
    return AlternatePronunciations(lookup, spelling, characterReadings_, standardSyllables_)
        .find(input, boundaries, cancelled);
}

std::vector<ReadingMatch> MacOSPinyinDecoder::correctedSpans(std::string_view input, const std::set<int>& boundaries,
                                                             const CancellationProbe& cancelled) const {
    const LookupSources sources = lookupSources();
    // Passes the reading filter, which shortens the search over edited spans without changing its
    // result.
    return TypingCorrections(sources, correctionSpanCache_, readingFilter()).correctedSpans(input, boundaries, cancelled);
}

std::vector<MacOSPinyinDecoder::Entry> MacOSPinyinDecoder::corrections(std::string_view input, int limit,
                                                                       const CancellationProbe& cancelled) const {
    const LookupSources sources = lookupSources();
    // No filter here, unlike in correctedSpans(): it serves span matching only, and this call
    // looks for corrections of the whole input.
    return TypingCorrections(sources, correctionSpanCache_).corrections(input, limit, cancelled);
}

// Runs the recovery search over the same lookups and caches as the single calls above, so work
// done by them is reused. The helpers refer to each other as locals and last for this call only.
std::vector<MacOSPinyinCandidate> MacOSPinyinDecoder::recover(std::string_view input,
                                                              const std::set<int>& boundaries,
                                                              std::string_view context,
                                                              const RecoverySearch::Options& options,
                                                              const CancellationProbe& cancelled) const {
    if (!db_) return {};
    const LookupSources sources = lookupSources();
    const LexiconLookup lookup(sources, exactCache_);
    const MixedMatcher mixed(sources, syllableSets(), mixedSyllableEditsCache_, mixedQueryCache_);
    const TypingCorrections typing(sources, correctionSpanCache_, readingFilter());
    const RecoverySources recoverySources{lookup,
                                          mixed,
                                          typing,
                                          contextModel_,
                                          modelWordCache_,
                                          syllableSets(),
                                          wordPenalty_,
                                          recoveryWordScores_,
                                          recoveryCarry_,
                                          version_ + ':' + std::to_string(learningVersion_.current())};
    return RecoverySearch(recoverySources).recover(input, boundaries, context, options, cancelled);
}

// Replaces the four maps as a whole; nothing of an earlier vocabulary is merged in. Everything
// computed with the old weights is dropped in the same call, so a decode never mixes the two.
void MacOSPinyinDecoder::installVocabulary(TypingVocabulary vocabulary, std::string_view fileSha256) {
    vocabularyExact_ = std::move(vocabulary.exact);
    vocabularyInitials_ = std::move(vocabulary.initials);
    vocabularyPrefixes_ = std::move(vocabulary.prefixes);
    vocabularyWeights_ = std::move(vocabulary.weights);
    exactCache_.clear();
    // Both are taken with the vocabulary in, later in preparation. One
    // installed after that drops them: from then on the store answers
    // syllables and every reading is looked up, which is slower, not wrong.
    syllableWords_.clear();
    readings_.reset();
    // The memos of mixed and corrected lookups hold rows weighted by the old maps.
    mixedQueryCache_.clear();
    correctionSpanCache_.clear();
    forgetLastDecode();
    // Appends rather than replaces: lexicon A with vocabulary B gives "A:B", and a second
    // installation of C gives "A:B:C". prepareLexicon() starts again from the lexicon digest
    // alone.
    version_ += ':';
    version_ += fileSha256;
}

LearningOutcome MacOSPinyinDecoder::recordSelection(std::string_view text, std::string_view input,
                                                    const MacOSPinyinCandidate* candidate, SelectionAction action,
                                                    base::Instant recordedAt) {
    const LearningOutcome outcome = learning_.recordSelection(text, input, candidate, action, recordedAt);
    // Other outcomes leave the caches in place, so a selection that teaches nothing does not slow
    // the next decode.
    if (outcome == LearningOutcome::learned) {
        correctionSpanCache_.clear();
        forgetLastDecode();
    }
    return outcome;
}

std::optional<ContributionOutbox::Outcome> MacOSPinyinDecoder::recordConstructedPhrase(
    std::string_view text, const std::vector<std::string>& reading, int selectionCount, base::Instant recordedAt) {
    // Learning decides first. An empty result means the phrase was not learned and the outbox was
    // not asked; otherwise the result is the outbox's own, which may differ from the learning
    // outcome.
    if (learning_.recordConstructedPhrase(text, reading, selectionCount, standardSyllables_) !=
        LearningOutcome::learned) {
        return std::nullopt;
    }
    return contributionOutbox_.record(text, reading, selectionCount, recordedAt, standardSyllables_);
}

// Drops the same caches as a learned selection does, because they may still rank by words that are
// now forgotten.
void MacOSPinyinDecoder::clearLearning() {
    learning_.clearLearning();
    correctionSpanCache_.clear();
    forgetLastDecode();
}

prefs::WriteResult MacOSPinyinDecoder::synchronizePreferences() {
    // Flushed before the store is synchronized, so that what the flush writes is included. The
    // result returned is that of the store.
    learning_.suite().flush();
    return preferences_.store.synchronizeAll();
}

std::vector<MacOSPinyinCandidate> MacOSPinyinDecoder::preferLearnedCandidates(
    std::vector<MacOSPinyinCandidate> candidates, std::string_view input, RawConsumedRule rule) const {
    // learnedOrdering can be used without a test because the constructor fills it when the caller
    // supplied none.
    return extensions_.learnedOrdering->preferLearnedCandidates(std::move(candidates), input, rule);
}

}  // namespace orvane::engine
