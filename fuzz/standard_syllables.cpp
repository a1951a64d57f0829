// The syllable set of the engine harnesses.
#include "fuzz/standard_syllables.h"

namespace orvane::fuzz {

// Builds a fresh set on each call, which is why the harnesses here hold the result in a
// function-local static instead of rebuilding it per input.
std::set<std::string> standardSyllables() {
    return {"a",    "ai",   "an",    "ang",   "bei",  "chuang", "da",   "de",    "e",    "er",   "guo",
            "hang", "hao",  "hen",   "jie",   "jin",  "jing",   "jiong", "le",   "lv",   "lve",  "ma",
            "ni",   "nv",   "o",     "qi",    "qiong", "ren",   "shi",   "shuang", "tian", "wo",   "xiong",
            "xue",  "yin",  "zhong", "zhuang", "zi"};
}

}  // namespace orvane::fuzz
