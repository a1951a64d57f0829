// pinyin_accuracy: the engine's conversion accuracy on the development
// evaluation set, typed one run of letters between punctuation at a time.
#include <chrono>
#include <fstream>
#include <iostream>
#include <variant>

#include "base/system_clock.h"
#include "bench/accuracy/accuracy_options.h"
#include "bench/accuracy/accuracy_run.h"
#include "bench/accuracy/eval_set.h"
#include "bench/accuracy/typed_item_set.h"
#include "tools/pinyin_decode/engine_session.h"

// Runs the measurement from the command line: parse the options, load one of two kinds of set,
// prepare the engine session, decode, report. Whether options.items is set decides both the reader
// and the run function, so just one of sample and items is filled. The report goes to standard
// output, while problems and timing go to standard error and stay out of a redirected report. The
// exit status is 2 for bad arguments and 1 for an unreadable set or a failed preparation.
int main(int argc, char** argv) {
    using namespace orvane::tools;
    const auto parsed = parseAccuracyOptions(std::vector<std::string>(argv + 1, argv + argc), ORVANE_DEFAULT_EVAL_SET,
                                             ORVANE_BUILT_RESOURCES_DIR);
    if (std::holds_alternative<AccuracyUsageRequest>(parsed)) {
        std::cout << kAccuracyUsage;
        return 0;
    }
    if (const auto* error = std::get_if<AccuracyUsageError>(&parsed)) {
        std::cerr << "pinyin_accuracy: " << error->message << '\n' << kAccuracyUsage;
        return 2;
    }
    const auto& options = std::get<AccuracyOptions>(parsed);

    // An items set takes precedence over the sentence set.
    const std::filesystem::path& setPath = options.items ? *options.items : options.set;
    // Binary mode keeps the bytes as stored; the readers strip a trailing carriage return
    // themselves.
    std::ifstream file(setPath, std::ios::binary);
    if (!file) {
        std::cerr << "pinyin_accuracy: cannot read " << setPath << '\n';
        return 1;
    }
    std::vector<EvalSentence> sample;
    std::vector<TypedItem> items;
    if (options.items) {
        auto reading = readTypedItemSet(file);
        // Problem lines are reported without ending the run, so the figures cover the lines that
        // could be read.
        for (const auto& problem : reading.problems) std::cerr << setPath.string() << ": " << problem << '\n';
        items = std::move(reading.items);
    } else {
        auto reading = readEvalSet(file);
        for (const auto& problem : reading.problems) std::cerr << setPath.string() << ": " << problem << '\n';
        sample = selectSample(std::move(reading.sentences), options.sample);
    }

    EngineSession session(options.resources, options.tolerantStages);
    // A value here is the failure message; decoding starts only after preparation returned none.
    if (const auto failure = session.prepare()) {
        std::cerr << *failure << '\n';
        return 1;
    }
    const orvane::base::SystemClock clock;
    // Started after loading and preparation, so the time covers the run alone, tallying and any
    // typing variants included.
    const auto start = clock.steadyNow();
    const AccuracyRun run = options.items ? runItemAccuracy(items, session.decodeFunction(), options.itemTyping,
                                                            options.run.decodeLimit)
                                          : runAccuracy(sample, session.decodeFunction(), options.run);
    const auto elapsed = std::chrono::duration<double>(clock.steadyNow() - start).count();
    std::cerr << "decoded " << run.tally.figures().distinctInputs << " inputs in " << elapsed << " s\n";
    writeAccuracyReport(std::cout, run, options.errorPairs);
    return 0;
}
