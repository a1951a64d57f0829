// pinyin_lexicon_builder: builds the pinyin lexicon database and manifest from public data.
//
// Usage: pinyin_lexicon_builder --libime-dictionary <dump.txt> --language-model <zh_CN.lm>
//          --rime-dictionary <luna_pinyin.dict.yaml> --rime-essay <essay.txt>
//          --jieba-dictionary <dict.txt> --opencc <program> --opencc-config <t2s.json>
//          --work-folder <dir> --output-folder <dir> [--weight-divisor <number>]
//          [--unsupported-ceiling <factor>] [--corpus <dir> [--corpus-weight <factor>]
//          [--source-weight <name>=<factor>]... [--max-source-share <share>]
//          [--phrase-rule <characters>:<smallest count>:<weight share>]...]
//          [--model-pair-share <share>]
// Writes wanxiang_full_lexicon.db and wanxiang_full_lexicon.version into the output folder.
#include <cmath>
#include <fstream>
#include <iostream>
#include <optional>
#include <set>

#include "base/text_fields.h"
#include "base/whole_number.h"
#include "tools/common/command_line.h"
#include "tools/corpus/balanced_corpus.h"
#include "tools/corpus/han_runs.h"
#include "tools/pinyin_lexicon/corpus_phrase_counter.h"
#include "tools/pinyin_lexicon/corpus_word_counter.h"
#include "tools/pinyin_lexicon/jieba_reader.h"
#include "tools/pinyin_lexicon/language_model_scores.h"
#include "tools/pinyin_lexicon/lexicon_assembler.h"
#include "tools/pinyin_lexicon/lexicon_writer.h"
#include "tools/pinyin_lexicon/libime_dictionary_reader.h"
#include "tools/pinyin_lexicon/model_pair.h"
#include "tools/pinyin_lexicon/rime_reader.h"
#include "tools/pinyin_lexicon/simplified_converter.h"

namespace {

using namespace orvane::tools;
namespace fs = std::filesystem;

// Drives the whole lexicon build from the command line. The parsed options name the sources, which
// are read into rows, converted to Simplified forms and assembled with the language model's
// scores. Corpus evidence and model word pairs then optionally change the assembled rows in place,
// and the result is written as a database with its manifest. The order matters, since each later
// step adds only what the rows still lack. Problems surface as exceptions that reach the runner in
// main.
struct BuilderOptions {
    fs::path libimeDictionary;
    fs::path languageModel;
    fs::path rimeDictionary;
    fs::path rimeEssay;
    fs::path jiebaDictionary;
    fs::path opencc;
    fs::path openccConfig;
    fs::path workFolder;
    fs::path outputFolder;
    double weightDivisor = WeightScale::kDefaultDivisor;
    double unsupportedCeiling = AssemblyOptions{}.unsupportedCeiling;
    fs::path corpus;  // empty: the sources' weights alone
    SourceBalance corpusBalance;
    // What the corpus's occurrences count against the sources'. On the whole development
    // set, top-1 was 0.701 without the corpus and 0.715, 0.716, 0.717 and 0.717 with 1, 1.5,
    // 2 and 3; on its usual sample 2 did best (0.714 without, 0.728 with).
    double corpusWeight = 2.0;
    // Which corpus phrases become rows, applied in order (a later rule adds only what the
    // rows still lack); none given: PhraseOptions' defaults.
    std::vector<PhraseOptions> phraseRules;
    // What share of their expected occurrences the language model's word pairs weigh as
    // phrase rows; empty: no pair rows.
    std::optional<double> modelPairShare;
};

// The finiteness test is needed besides the sign test: NaN <= 0 is false, so NaN would otherwise
// pass, as would infinity. Zero is refused too.
double parsePositive(const std::string& name, const std::string& text) {
    const auto value = orvane::base::parseWholeNumber<double>(text);
    if (!value || !std::isfinite(*value) || *value <= 0)
        throw UsageError(name + " needs a positive number, not \"" + text + "\"");
    return *value;
}

// "4:60:0.1": four-character phrases seen at least 60 times, weighing a tenth of their count.
PhraseOptions parsePhraseRule(const std::string& text) {
    const auto fields = orvane::base::splitFields(text, ':');
    const std::string usage = "--phrase-rule needs <characters>:<smallest count>:<weight share>, not \"" + text + "\"";
    // The field count is checked before any field is indexed, so a text such as "4:60" ends in the
    // usage message.
    if (fields.size() != 3) throw UsageError(usage);
    const auto length = orvane::base::parseWholeNumber<std::size_t>(fields[0]);
    if (!length || *length < 2 || *length > 4) throw UsageError("--phrase-rule counts phrases of 2 to 4 characters");
    PhraseOptions rule;
    rule.length = *length;
    rule.smallestCount = parsePositive("--phrase-rule", std::string(fields[1]));
    rule.weightShare = parsePositive("--phrase-rule", std::string(fields[2]));
    return rule;
}

// The callbacks store each value straight into the local options. Checks that involve several
// options wait until parsing has finished, so the order of arguments on the command line does not
// matter.
BuilderOptions parseOptions(int argc, char** argv) {
    BuilderOptions options;
    parseCommandLine(argc, argv,
                     {.requiredPaths = {{"--libime-dictionary", &options.libimeDictionary},
                                        {"--language-model", &options.languageModel},
                                        {"--rime-dictionary", &options.rimeDictionary},
                                        {"--rime-essay", &options.rimeEssay},
                                        {"--jieba-dictionary", &options.jiebaDictionary},
                                        {"--opencc", &options.opencc},
                                        {"--opencc-config", &options.openccConfig},
                                        {"--work-folder", &options.workFolder},
                                        {"--output-folder", &options.outputFolder}},
                      .values = {{"--weight-divisor",
                                  [&options](const std::string& value) {
                                      options.weightDivisor = parsePositive("--weight-divisor", value);
                                  }},
                                 {"--unsupported-ceiling",
                                  [&options](const std::string& value) {
                                      options.unsupportedCeiling = parsePositive("--unsupported-ceiling", value);
                                  }},
                                 {"--corpus", [&options](const std::string& value) { options.corpus = value; }},
                                 {"--corpus-weight",
                                  [&options](const std::string& value) {
                                      options.corpusWeight = parsePositive("--corpus-weight", value);
                                  }},
                                 {"--source-weight",
                                  [&options](const std::string& value) {
                                      try {
                                          // addWeight reports a bad <name>=<factor> text as
                                          // std::invalid_argument; rethrowing it as UsageError
                                          // makes it the same kind of error as other bad option
                                          // values.
                                          options.corpusBalance.addWeight(value);
                                      } catch (const std::invalid_argument& error) {
                                          throw UsageError(error.what());
                                      }
                                  }},
                                 {"--phrase-rule",
                                  [&options](const std::string& value) {
                                      // Each use of the option appends a rule, and the order given
                                      // here is the order in which addCorpusEvidence applies them.
                                      options.phraseRules.push_back(parsePhraseRule(value));
                                  }},
                                 {"--model-pair-share",
                                  [&options](const std::string& value) {
                                      options.modelPairShare = parsePositive("--model-pair-share", value);
                                  }},
                                 {"--max-source-share", [&options](const std::string& value) {
                                      const double share = parsePositive("--max-source-share", value);
                                      // parsePositive has already refused 0 and below, so the
                                      // accepted range is above 0 up to and including 1.
                                      if (share > 1) throw UsageError("--max-source-share must not exceed 1");
                                      options.corpusBalance.maximumShare = share;
                                  }}}});
    const bool corpusOptionsGiven = !options.corpusBalance.weights.empty() ||
                                    options.corpusBalance.maximumShare.has_value() ||
                                    options.corpusWeight != BuilderOptions{}.corpusWeight ||
                                    !options.phraseRules.empty();
    if (options.corpus.empty() && corpusOptionsGiven)
        throw UsageError("--corpus-weight, --source-weight, --max-source-share and --phrase-rule need --corpus");
    // The default rule may be added only after the check above, which takes a non-empty list as a
    // given --phrase-rule. Added earlier, it would make every run without --corpus fail.
    if (options.phraseRules.empty()) options.phraseRules.emplace_back();
    return options;
}

// Opens one source, runs its reader and logs the tally. A reader's rows may land in readings or in
// counts, so the log adds both sizes, and build picks the list it needs from the result.
template <typename Reader>
ReadResult readSource(const fs::path& path, Reader reader) {
    // Binary mode hands the reader the file's bytes without newline translation.
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot open " + path.string());
    auto result = reader(in);
    std::cerr << path.filename().string() << ": " << result.readings.size() + result.counts.size() << " rows, "
              << result.skippedLines << " lines skipped\n";
    return result;
}

// Turns a failed conversion into an exception, so simplifiedForms can work with plain lists.
std::vector<std::string> convertOrThrow(const SimplifiedConverter& converter, const std::vector<std::string>& words) {
    auto converted = converter.convert(words);
    if (auto* error = std::get_if<ConversionError>(&converted)) throw std::runtime_error(error->message);
    return std::get<std::vector<std::string>>(std::move(converted));
}

// Converts every source word and then every conversion that is new, so that the
// assembly can test whether a conversion is settled.
SimplifiedForms simplifiedForms(const LexiconSources& sources, const SimplifiedConverter& converter) {
    // The set merges words that several sources share, so each is converted once, and its sorted
    // order makes the converter's input independent of the order of source rows.
    std::set<std::string> words;
    for (const auto& row : sources.libime) words.insert(row.word);
    for (const auto& row : sources.rime) words.insert(row.word);
    for (const auto& row : sources.essay) words.insert(row.word);
    for (const auto& row : sources.jieba) words.insert(row.word);
    SimplifiedForms forms;
    const std::vector<std::string> first(words.begin(), words.end());
    const auto once = convertOrThrow(converter, first);
    std::set<std::string> fresh;
    for (std::size_t i = 0; i < first.size(); ++i) {
        // Results are matched to words by position, so the converter must answer one result per
        // word, in the same order.
        forms.emplace(first[i], once[i]);
        // If 銀行 becomes 银行 and no source lists 银行, then 银行 has no entry of its own yet and goes
        // into the second round.
        if (!words.contains(once[i])) fresh.insert(once[i]);
    }
    const std::vector<std::string> second(fresh.begin(), fresh.end());
    const auto twice = convertOrThrow(converter, second);
    // No entry from the first round can be hit here, because fresh holds only words that were
    // absent from the sources.
    for (std::size_t i = 0; i < second.size(); ++i) forms.emplace(second[i], twice[i]);
    return forms;
}

// Counts the lexicon's words in the corpus and adds what they say to the rows' weights,
// then adds the corpus's cohesive phrases the rows lack, rule by rule.
void addCorpusEvidence(std::vector<LexiconRow>& rows, const BuilderOptions& options) {
    // The counter is built from the assembled rows before any phrase is added, so it counts the
    // assembled words alone.
    CorpusWordCounter counter(rows);
    const std::vector<BalancedSource> sources = readBalancedCorpus(options.corpus, options.corpusBalance);
    double weightedCharacters = 0;
    for (const BalancedSource& source : sources) {
        forEachHanRun(source.text, [&](std::u32string_view run) { counter.addRun(run, source.factor); });
        // A source of 1,000,000 Han characters with factor 0.5 adds 500,000 here, matching the
        // factor its runs were counted with. The total is handed to every phrase rule below.
        weightedCharacters += source.hanCharacters * source.factor;
        std::cerr << "corpus source " << source.name << ": " << source.hanCharacters << " Han characters, factor "
                  << source.factor << "\n";
    }
    // Existing rows get their corpus weight first, so phrases added below are not part of this
    // adjustment.
    addCorpusOccurrences(rows, counter, options.corpusWeight, options.weightDivisor);
    std::cerr << "corpus: " << counter.totalWords() << " weighted words, counted " << options.corpusWeight
              << " times against the sources\n";
    for (const PhraseOptions& rule : options.phraseRules) {
        // Each rule counts the sources afresh, but rows already holds the additions of earlier
        // rules. When two rules find the same phrase, the earlier one therefore decides its
        // weight.
        const auto phrases = CorpusPhraseCounter::count(sources, rule);
        const std::size_t added = addCorpusPhrases(rows, phrases, weightedCharacters, rule, options.weightDivisor);
        std::cerr << "corpus phrases of " << rule.length << " characters seen " << rule.smallestCount
                  << " times: " << phrases.size() << " cohesive, " << added << " added as rows\n";
    }
}

// writeLexicon runs last, so an exception in an earlier step ends the build before the previous
// database and manifest are replaced.
void build(const BuilderOptions& options) {
    LexiconSources sources;
    sources.libime = readSource(options.libimeDictionary, readLibimeDictionary).readings;
    sources.rime = readSource(options.rimeDictionary, readRimeDictionary).readings;
    sources.essay = readSource(options.rimeEssay, readRimeEssay).counts;
    sources.jieba = readSource(options.jiebaDictionary, readJiebaDictionary).counts;

    // Folders that already exist are fine. The output folder has to exist before the writer runs,
    // because SQLite creates a database file but not its folder.
    fs::create_directories(options.workFolder);
    fs::create_directories(options.outputFolder);
    const SimplifiedConverter converter(options.opencc, options.openccConfig, options.workFolder);
    const SimplifiedForms forms = simplifiedForms(sources, converter);

    const LanguageModelScores model(options.languageModel);
    // The lambda refers to model rather than copying it, so model must outlive every use of score;
    // both live until build returns.
    const ModelScore score = [&model](const std::string& word) { return model.log10Unigram(word); };
    AssemblyOptions assemblyOptions;
    // The same divisor goes to the assembly, the corpus step, the pair step and the writer's
    // metadata. Weights scaled by different divisors could not be compared, and the stored
    // weight_divisor would not describe them.
    assemblyOptions.weightDivisor = options.weightDivisor;
    assemblyOptions.unsupportedCeiling = options.unsupportedCeiling;
    auto assembled = assembleLexicon(sources, forms, score, assemblyOptions);
    if (!options.corpus.empty()) addCorpusEvidence(assembled.rows, options);
    // Runs after the corpus step on purpose: addModelPairs skips any text the rows already spell,
    // so a corpus phrase keeps its own weight. The readings it infers also rest on the
    // corpus-adjusted weights.
    if (options.modelPairShare) {
        const auto pairs = model.pairs();
        // A pair with log10 probability -6 occurs about 1000 times per 1e9 words; with a share of
        // 0.1 it enters the weight scale as 100.
        const std::size_t added = addModelPairs(assembled.rows, pairs, *options.modelPairShare, options.weightDivisor);
        std::cerr << "language model pairs: " << pairs.size() << ", " << added << " added as rows\n";
    }
    // These figures come from assembleLexicon, so the row count leaves out phrases and pairs added
    // since. The database's entry_count includes them.
    const auto& report = assembled.report;
    std::cerr << "lexicon: " << report.rows << " rows; " << report.inferredWords << " words spelt from their parts, "
              << report.uninferableWords << " left out as ambiguous or unspellable, " << report.rareWords
              << " as too rare; dropped " << report.notSimplified
              << " not Simplified, " << report.notHan << " not Han, " << report.tooLong
              << " long unsupported; model floor " << report.modelFloor << " per 1e9 words\n";

    const LexiconFiles files{options.outputFolder / "wanxiang_full_lexicon.db",
                             options.outputFolder / "wanxiang_full_lexicon.version"};
    // The rows must still be sorted and unique after the additions above; writeLexicon checks this
    // again and reports the first row that breaks it.
    if (auto error = writeLexicon(assembled.rows, files, {options.weightDivisor}))
        throw std::runtime_error(error->message);
}

}  // namespace

int main(int argc, char** argv) {
    // Parsing happens inside the callback, so a UsageError from the options and an exception from
    // the build are both raised under runBuilder, whose result becomes the exit code.
    return runBuilder("pinyin_lexicon_builder", [&] { build(parseOptions(argc, argv)); });
}
