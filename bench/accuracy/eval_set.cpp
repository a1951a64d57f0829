// Reading the evaluation set and choosing the protocol's sample.
#include "bench/accuracy/eval_set.h"

#include <unicode/uchar.h>
#include <unicode/uscript.h>
#include <unicode/utf8.h>

#include <algorithm>

#include "bench/accuracy/md5_digest.h"

namespace orvane::tools {

// Loads tab-separated sentences and draws a reproducible sample from them. readEvalSet notes a
// malformed line as a problem and reads on; selectSample orders the sentences by digest and drops
// those that hasDigitsOrLatinLetters flags. File order matters to the sample only between equal
// digests.
EvalSetReading readEvalSet(std::istream& in) {
    EvalSetReading reading;
    std::string line;
    std::size_t lineNumber = 0;
    while (std::getline(in, line)) {
        ++lineNumber;
        // getline removes just the line feed. A carriage return left on a CRLF line would stick to
        // the last pinyin token and stop it from reading as a syllable.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        const auto tab = line.find('\t');
        if (tab == std::string::npos || line.find('\t', tab + 1) != std::string::npos) {
            reading.problems.push_back("line " + std::to_string(lineNumber) + ": expected sentence TAB pinyin");
            continue;
        }
        reading.sentences.push_back({line.substr(0, tab), line.substr(tab + 1), lineNumber});
    }
    return reading;
}

bool hasDigitsOrLatinLetters(std::string_view text) {
    std::int32_t offset = 0;
    const auto length = static_cast<std::int32_t>(text.size());
    while (offset < length) {
        UChar32 c = 0;
        U8_NEXT(text.data(), offset, length, c);
        // U8_NEXT gives a negative value for malformed bytes but still advances offset, so the
        // loop goes on to the end.
        if (c < 0) continue;
        UErrorCode status = U_ZERO_ERROR;
        if (u_isdigit(c) || (u_isalpha(c) && uscript_getScript(c, &status) == USCRIPT_LATIN)) return true;
    }
    return false;
}

std::vector<EvalSentence> selectSample(std::vector<EvalSentence> sentences, std::optional<std::size_t> count) {
    struct Keyed {
        std::string digest;
        EvalSentence sentence;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(sentences.size());
    for (auto& sentence : sentences) {
        // Taken before the sentence is moved from, since the digest needs its text.
        std::string digest = md5Hex(sentence.text);
        keyed.push_back({std::move(digest), std::move(sentence)});
    }
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) { return a.digest < b.digest; });

    std::vector<EvalSentence> sample;
    for (auto& [digest, sentence] : keyed) {
        // The limit applies to sentences kept, not examined: with a count of 2 and a digit in the
        // second of three, the first and third are chosen. A count of 0 gives an empty sample.
        if (count && sample.size() == *count) break;
        if (hasDigitsOrLatinLetters(sentence.text)) continue;
        sample.push_back(std::move(sentence));
    }
    return sample;
}

}  // namespace orvane::tools
