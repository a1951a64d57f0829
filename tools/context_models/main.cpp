// context_model_builder: writes the three character n-gram models and their version files.
//
//   context_model_builder --output DIR (--corpus DIR | --lexicon FILE)
//                         [--source-weight NAME=FACTOR]... [--max-source-share SHARE]
//                         [--min-count N] [--reference-characters N]
//                         [--estimate occurrences|conditional] [--context-discount N]
//                         [--bigram-scale N] [--trigram-scale N] [--fourgram-scale N]
#include <chrono>
#include <cstdio>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/context_models/context_model_builder.h"
#include "tools/context_models/context_model_writer.h"

namespace {

using namespace orvane::tools;

// Turns the command line into one settings object, counts n-grams from either a corpus folder or a
// lexicon file, writes the resulting tables and then prints a summary. Parsing checks the options
// before any input is read, and the output folder is touched only once counting has succeeded.
// Errors travel as exceptions up to main, which prints the message to standard error and returns
// 1.
struct Arguments {
    std::filesystem::path output;
    std::optional<std::filesystem::path> corpus;
    std::optional<std::filesystem::path> lexicon;
    SourceBalance balance;
    NormalisationOptions normalisation;
};

// Accepts the text only when std::stod consumes all of it: "12x" stops after 2 of 3 characters and
// is refused. Words such as "nan" and "inf" do parse, so range checks are left to the caller.
double parseNumber(const std::string& text, const std::string& option) {
    std::size_t used = 0;
    double value = 0;
    try {
        value = std::stod(text, &used);
    } catch (const std::exception&) {
        // Zero cannot equal the length of a non-empty text, so text that is no number or overflows
        // a double ends in the same message below.
        used = 0;
    }
    // Empty text needs its own test, because its length of 0 equals the reset value of used.
    if (used != text.size() || text.empty()) throw std::invalid_argument(option + " needs a number, got \"" + text + "\"");
    return value;
}

Arguments parseArguments(const std::vector<std::string>& args) {
    Arguments parsed;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& option = args[i];
        // Every option takes a value, so a last argument standing alone fails here even when its
        // name is unknown.
        if (i + 1 >= args.size()) throw std::invalid_argument(option + " needs a value");
        // Steps past the value, whatever it looks like: in "--output --corpus" the folder becomes
        // "--corpus".
        const std::string& value = args[++i];
        if (option == "--output") {
            parsed.output = value;
        } else if (option == "--corpus") {
            parsed.corpus = value;
        } else if (option == "--lexicon") {
            parsed.lexicon = value;
        } else if (option == "--source-weight") {
            // Weights for different names accumulate, while repeating a name replaces its earlier
            // factor.
            parsed.balance.addWeight(value);
        } else if (option == "--max-source-share") {
            // Only the syntax is checked here; balanceFactors enforces the (0, 1] range.
            parsed.balance.maximumShare = parseNumber(value, option);
        } else if (option == "--reference-characters") {
            const double reference = parseNumber(value, option);
            // Written as a negated range so that NaN, for which every comparison is false, is
            // refused too.
            if (!(reference >= 1 && reference <= 1e15)) throw std::invalid_argument("--reference-characters out of range");
            parsed.normalisation.referenceCharacters = reference;
        } else if (option == "--min-count") {
            const double minimum = parseNumber(value, option);
            if (minimum < 0 || minimum > 4294967295.0) throw std::invalid_argument("--min-count out of range");
            // The cast drops the fraction, so 2.9 becomes a minimum of 2.
            parsed.normalisation.minimumCount = static_cast<std::uint32_t>(minimum);
        } else if (option == "--estimate") {
            if (value == "occurrences") {
                parsed.normalisation.estimate = CountEstimate::occurrences;
            } else if (value == "conditional") {
                parsed.normalisation.estimate = CountEstimate::conditional;
            } else {
                throw std::invalid_argument("--estimate is occurrences or conditional, got \"" + value + "\"");
            }
        } else if (option == "--bigram-scale" || option == "--trigram-scale" || option == "--fourgram-scale") {
            const double scale = parseNumber(value, option);
            if (!(scale >= 1 && scale <= 4e9)) throw std::invalid_argument(option + " out of range");
            // The conditional yields a reference to one of three fields, so a single assignment
            // serves all three options. A new scale option needs a branch here as well as in the
            // test above, or its value would land in fourgram.
            auto& scales = parsed.normalisation.conditionalScales;
            (option == "--bigram-scale" ? scales.bigram : option == "--trigram-scale" ? scales.trigram : scales.fourgram) =
                scale;
        } else if (option == "--context-discount") {
            const double discount = parseNumber(value, option);
            if (!(discount >= 0 && discount <= 1e9)) throw std::invalid_argument("--context-discount out of range");
            parsed.normalisation.contextDiscount = discount;
        } else {
            throw std::invalid_argument("unknown option " + option);
        }
    }
    if (parsed.output.empty()) throw std::invalid_argument("--output is required");
    // The two flags are equal both when neither input was given and when both were, so one test
    // refuses either case.
    if (parsed.corpus.has_value() == parsed.lexicon.has_value()) {
        throw std::invalid_argument("give exactly one of --corpus and --lexicon");
    }
    return parsed;
}

void printSummary(const BuiltCounts& built) {
    for (const SourceSummary& source : built.sources) {
        std::printf("source %-28s %10.0f Han characters, factor %.4f\n", source.name.c_str(), source.hanCharacters,
                    source.factor);
    }
    std::printf("weighted characters %.0f\n", built.weightedCharacters);
    std::printf("records: bigram %zu, trigram %zu, fourgram %zu\n", built.tables.bigram.size(),
                built.tables.trigram.size(), built.tables.fourgram.size());
}

}  // namespace

int main(int argc, char** argv) {
    try {
        const Arguments arguments = parseArguments(std::vector<std::string>(argv + 1, argv + argc));
        const auto started = std::chrono::steady_clock::now();
        // parseArguments guarantees that one of the two paths is set, which makes the lexicon
        // dereference valid when there is no corpus. The source balance is passed on for a corpus
        // only.
        const BuiltCounts built = arguments.corpus
                                      ? countCorpus(*arguments.corpus, arguments.balance, arguments.normalisation)
                                      : countLexicon(*arguments.lexicon, arguments.normalisation);
        writeContextModels(arguments.output, built.tables,
                           {arguments.corpus ? "corpus" : "lexicon", arguments.normalisation});
        // Printed after writing, so a summary on standard output means that writeContextModels
        // returned without throwing.
        printSummary(built);
        const auto elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - started);
        std::printf("context models written to %s in %.1f s\n", arguments.output.c_str(), elapsed.count());
        return 0;
    } catch (const std::exception& failure) {
        std::cerr << "context_model_builder: " << failure.what() << '\n';
        return 1;
    }
}
