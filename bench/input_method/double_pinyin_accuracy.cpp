// double_pinyin_accuracy: the accuracy protocol's exact typing of the
// development set, each segment re-typed in a double-pinyin layout (the test
// support's inverse encoder) and decoded through the input scheme's decode,
// with full pinyin through the same road for comparison. A layout well below
// full pinyin points at a layout table or the boundary filter.
//
//   double_pinyin_accuracy [--set FILE] [--resources DIR] [--sample N]
#include <future>
#include <fstream>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "bench/accuracy/accuracy_run.h"
#include "bench/accuracy/eval_set.h"
#include "bench/accuracy/sentence_segments.h"
#include "macos/DizadUzazar/engine/macos_pinyin_decoder.h"
#include "macos/DizadUzazar/engine/spelling/pinyin_spelling_model.h"
#include "macos/DizadUzazar/engine/worker/serial_queue.h"
#include "macos/DizadUzazar/engine_seam/forwarding_pinyin_engine.h"
#include "macos/DizadUzazar/schemes/input_scheme_bridge.h"
#include "tests/support/input_method/double_pinyin_encoder.h"
#include "tools/pinyin_decode/engine_session.h"

namespace {

using namespace orvane;

// Runs `work` on the engine queue and waits: the decoder's operations belong there.
template <typename Work>
auto onQueue(engine::SerialQueue& queue, Work work) {
    // The packaged task carries the return value, or an exception thrown by `work`, back to the
    // calling thread through its future.
    std::packaged_task<decltype(work())()> task(std::move(work));
    auto result = task.get_future();
    // The posted lambda only refers to the task in this stack frame, so the function has to block
    // on the result before it returns. Calling it from a job already on the same serial queue
    // would wait for a task that is queued behind itself.
    queue.post([&task] { task(); });
    return result.get();
}

}  // namespace

// Exits with 2 for bad arguments and 1 when the set can't be read or preparation fails. A poor
// score still exits with 0, so the table has to be read to notice it.
int main(int argc, char** argv) {
    std::string set = ORVANE_DEFAULT_EVAL_SET;
    std::string resources = ORVANE_BUILT_RESOURCES_DIR;
    std::size_t sampleSize = 3000;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        const std::string value = argv[i + 1];
        if (name == "--set") {
            set = value;
        } else if (name == "--resources") {
            resources = value;
        } else if (name == "--sample" && !value.empty() && value.find_first_not_of("0123456789") == std::string::npos) {
            // Only digits get here: stoul alone would wrap "-5" to a huge count and read "3k" as
            // 3.
            sampleSize = std::stoul(value);
        } else {
            std::cerr << "usage: double_pinyin_accuracy [--set FILE] [--resources DIR] [--sample N]\n";
            return 2;
        }
    }
    std::ifstream file(set, std::ios::binary);
    if (!file) {
        std::cerr << "double_pinyin_accuracy: cannot read " << set << '\n';
        return 1;
    }
    // Chosen once, before the loop over schemes, so the rows of the table compare the same
    // sentences.
    const auto sample = tools::selectSample(tools::readEvalSet(file).sentences, sampleSize);

    tools::ResourceEnvironment environment(resources);
    tools::KeptErrorsLog log;
    engine::MacOSPinyinDecoder decoder(environment, log, {});
    engine::PinyinSpellingModel spelling;
    engine::SerialQueue queue("com.plaxon.inputmethod.pinyin.decode");
    // The order matters: the spelling model is built from the decoder's syllable weights, and &&
    // skips it when the decoder fails to prepare.
    const bool ready = onQueue(queue, [&] { return decoder.prepare() && spelling.prepare(decoder.syllableWeights()); });
    if (!ready) {
        std::cerr << log.lastError().value_or("preparation failed") << '\n';
        return 1;
    }
    ime::ForwardingPinyinEngine seam(decoder, spelling);
    const ime::InputSchemeBridge bridge(seam);

    std::cout << "scheme\tsegments\ttop-1\ttop-5\tnot typeable\n";
    for (const ime::PinyinInputScheme scheme : ime::kAllPinyinInputSchemes) {
        // The segment's full-pinyin letters, as the protocol hands them over, to the keys typed.
        std::map<std::string, std::string> keysByLetters;
        std::size_t untypeable = 0;
        const ime::testing::DoublePinyinEncoder encoder(scheme);
        for (const auto& sentence : sample) {
            const auto segments = tools::segmentSentence(sentence);
            if (!segments) continue;
            for (const auto& segment : *segments) {
                // Full pinyin types the letters as they are; a double-pinyin layout replaces them
                // below, with no value when it can't type the syllables.
                std::optional<std::string> keys = segment.letters();
                if (ime::isDoublePinyin(scheme)) keys = encoder.encode(segment.syllables);
                if (!keys) {
                    ++untypeable;
                    continue;
                }
                // Letters that recur keep the keys of their first segment, because decode is
                // handed letters alone and can't tell which segment they came from.
                keysByLetters.try_emplace(segment.letters(), *keys);
            }
        }
        const tools::DecodeFunction decode = [&](const std::string& letters, int limit) {
            const auto keys = keysByLetters.find(letters);
            // Untypeable letters have no entry, so they are answered with an empty snapshot and
            // the engine isn't asked.
            if (keys == keysByLetters.end()) return engine::MacOSPinyinSnapshot{letters, {}, {}, {}, 0};
            return onQueue(queue, [&] {
                return bridge.decode(scheme, keys->second, "", limit, {}, engine::neverCancelled);
            });
        };
        const tools::AccuracyRun run = tools::runAccuracy(sample, decode, tools::AccuracyRunOptions{});
        const auto figures = run.tally.figures();
        const auto share = [&](std::size_t part) {
            // The divisor is at least 1, so a run without segments prints zero instead of dividing
            // by it. With 60 segments, 45 hits give 100.0 * 45 / 60, printed as 75.000000.
            return std::to_string(100.0 * static_cast<double>(part) / static_cast<double>(std::max<std::size_t>(1, figures.segments)));
        };
        // The last column is a plain count of segments, repeats included, not a percentage like
        // the two before it.
        std::cout << ime::rawValue(scheme) << '\t' << figures.segments << '\t' << share(figures.top1) << "%\t"
                  << share(figures.top5) << "%\t" << untypeable << '\n';
    }
    return 0;
}
