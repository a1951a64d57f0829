// typing_vocabulary_builder: writes the supplementary typing vocabulary from jieba's
// words that the built lexicon lacks.
//
// Usage: typing_vocabulary_builder --lexicon <wanxiang_full_lexicon.db>
//          --jieba-dictionary <dict.txt> --output <TypingVocabulary.tsv>
//          [--smallest-count <n>]
#include <charconv>
#include <fstream>
#include <iostream>
#include <map>
#include <stdexcept>

#include "base/sha256.h"
#include "tools/pinyin_lexicon/jieba_reader.h"
#include "tools/pinyin_typing_vocabulary/lexicon_knowledge.h"
#include "tools/pinyin_typing_vocabulary/typing_vocabulary_writer.h"
#include "tools/pinyin_typing_vocabulary/vocabulary_selection.h"

namespace {

using namespace orvane::tools;
namespace fs = std::filesystem;

struct BuilderOptions {
    fs::path lexicon;
    fs::path jiebaDictionary;
    fs::path output;
    std::int64_t smallestCount = SelectionOptions{}.smallestJiebaCount;
};

struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

std::int64_t parseCount(const std::string& text) {
    std::int64_t value = 0;
    const auto* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end || value < 1)
        throw UsageError("--smallest-count needs a whole number of at least 1, not \"" + text + "\"");
    return value;
}

BuilderOptions parseOptions(int argc, char** argv) {
    BuilderOptions options;
    const std::map<std::string, fs::path*> paths = {{"--lexicon", &options.lexicon},
                                                    {"--jieba-dictionary", &options.jiebaDictionary},
                                                    {"--output", &options.output}};
    for (int i = 1; i < argc; i += 2) {
        const std::string name = argv[i];
        if (i + 1 >= argc) throw UsageError(name + " needs a value");
        const std::string value = argv[i + 1];
        if (name == "--smallest-count") {
            options.smallestCount = parseCount(value);
        } else if (auto found = paths.find(name); found != paths.end()) {
            *found->second = value;
        } else {
            throw UsageError("unknown option " + name);
        }
    }
    for (const auto& [name, path] : paths)
        if (path->empty()) throw UsageError(name + " is required");
    return options;
}

void build(const BuilderOptions& options) {
    auto read = readBuiltLexicon(options.lexicon);
    if (auto* error = std::get_if<LexiconReadError>(&read)) throw std::runtime_error(error->message);
    const auto& lexicon = std::get<BuiltLexicon>(read);
    const auto lexiconSha256 = orvane::base::sha256HexOfFile(options.lexicon);
    if (!lexiconSha256) throw std::runtime_error("cannot hash " + options.lexicon.string());

    std::ifstream in(options.jiebaDictionary, std::ios::binary);
    if (!in) throw std::runtime_error("cannot open " + options.jiebaDictionary.string());
    const auto jieba = readJiebaDictionary(in);

    const auto selection =
        selectVocabulary(jieba.counts, lexicon.knowledge, {options.smallestCount, lexicon.weightDivisor});
    const auto& report = selection.report;
    std::cerr << "typing vocabulary: " << report.kept << " lines; left out " << report.known
              << " the lexicon has, " << report.tooRare << " below count " << options.smallestCount << ", "
              << report.unspellable << " ambiguous or unspellable, " << report.notStandard << " with other syllables, "
              << report.notHan << " not Han; " << jieba.skippedLines << " jieba lines skipped\n";

    fs::create_directories(options.output.parent_path());
    if (auto error = writeTypingVocabulary(selection.words, lexicon.knowledge.standardSyllables(), *lexiconSha256,
                                           options.output))
        throw std::runtime_error(error->message);
}

}  // namespace

int main(int argc, char** argv) {
    try {
        build(parseOptions(argc, argv));
        return 0;
    } catch (const UsageError& error) {
        std::cerr << "typing_vocabulary_builder: " << error.what() << "\n";
        return 2;
    } catch (const std::exception& error) {
        std::cerr << "typing_vocabulary_builder: " << error.what() << "\n";
        return 1;
    }
}
