// typing_vocabulary_builder: writes the supplementary typing vocabulary from jieba's
// words that the built lexicon lacks.
//
// Usage: typing_vocabulary_builder --lexicon <wanxiang_full_lexicon.db>
//          --jieba-dictionary <dict.txt> --output <TypingVocabulary.tsv>
//          [--smallest-count <n>]
#include <fstream>
#include <iostream>
#include <stdexcept>

#include "base/sha256.h"
#include "base/whole_number.h"
#include "tools/common/command_line.h"
#include "tools/pinyin_lexicon/jieba_reader.h"
#include "tools/pinyin_typing_vocabulary/lexicon_knowledge.h"
#include "tools/pinyin_typing_vocabulary/typing_vocabulary_writer.h"
#include "tools/pinyin_typing_vocabulary/vocabulary_selection.h"

namespace {

using namespace orvane::tools;
namespace fs = std::filesystem;

// Builds the vocabulary file in one pass: the command line fills the options, then build loads the
// lexicon, reads jieba's counts, selects words against what the lexicon knows, reports the tally
// and writes the result. Steps that return an error value have it turned into an exception here,
// so the first failure ends the build. The default smallest count comes from SelectionOptions,
// which keeps the tool and the selection in agreement.
struct BuilderOptions {
    fs::path lexicon;
    fs::path jiebaDictionary;
    fs::path output;
    std::int64_t smallestCount = SelectionOptions{}.smallestJiebaCount;
};

// Zero, negative numbers and text that is not a whole number raise a UsageError that quotes the
// value.
std::int64_t parseCount(const std::string& text) {
    const auto value = orvane::base::parseWholeNumber<std::int64_t>(text);
    if (!value || *value < 1)
        throw UsageError("--smallest-count needs a whole number of at least 1, not \"" + text + "\"");
    return *value;
}

BuilderOptions parseOptions(int argc, char** argv) {
    BuilderOptions options;
    // The parser gets pointers into `options` and a callback that captures it by reference, so it
    // fills the local object directly.
    parseCommandLine(argc, argv,
                     {.requiredPaths = {{"--lexicon", &options.lexicon},
                                        {"--jieba-dictionary", &options.jiebaDictionary},
                                        {"--output", &options.output}},
                      .values = {{"--smallest-count", [&options](const std::string& value) {
                                      options.smallestCount = parseCount(value);
                                  }}}});
    return options;
}

void build(const BuilderOptions& options) {
    auto read = readBuiltLexicon(options.lexicon);
    if (auto* error = std::get_if<LexiconReadError>(&read)) throw std::runtime_error(error->message);
    // A reference into `read`, which must stay in place until the output is written.
    const auto& lexicon = std::get<BuiltLexicon>(read);
    // Hashes the same path that was just read; the writer receives this hash together with the
    // selected words.
    const auto lexiconSha256 = orvane::base::sha256HexOfFile(options.lexicon);
    if (!lexiconSha256) throw std::runtime_error("cannot hash " + options.lexicon.string());

    // Binary mode hands the bytes to the reader without line-ending translation.
    std::ifstream in(options.jiebaDictionary, std::ios::binary);
    if (!in) throw std::runtime_error("cannot open " + options.jiebaDictionary.string());
    const auto jieba = readJiebaDictionary(in);

    // Passes on the divisor stored in this lexicon's metadata, not the default of WeightScale,
    // since a lexicon may have been built with another one.
    const auto selection =
        selectVocabulary(jieba.counts, lexicon.knowledge, {options.smallestCount, lexicon.weightDivisor});
    const auto& report = selection.report;
    // The tally goes to standard error before the write, so it appears even when writing fails.
    std::cerr << "typing vocabulary: " << report.kept << " lines; left out " << report.known
              << " the lexicon has, " << report.tooRare << " below count " << options.smallestCount << ", "
              << report.unspellable << " ambiguous or unspellable, " << report.notStandard << " with other syllables, "
              << report.notHan << " not Han; " << jieba.skippedLines << " jieba lines skipped\n";

    fs::create_directories(options.output.parent_path());
    // Runs last, so a failure in reading, hashing or selecting happens before the writer is
    // called.
    if (auto error = writeTypingVocabulary(selection.words, lexicon.knowledge.standardSyllables(), *lexiconSha256,
                                           options.output))
        throw std::runtime_error(error->message);
}

}  // namespace

int main(int argc, char** argv) {
    // Options are parsed inside the callback, so a UsageError is raised within runBuilder just
    // like a failure of the build itself.
    return runBuilder("typing_vocabulary_builder", [&] { build(parseOptions(argc, argv)); });
}
