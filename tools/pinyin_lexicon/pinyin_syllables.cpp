// The standard syllable set and reading splitting for the lexicon builder.
#include "tools/pinyin_lexicon/pinyin_syllables.h"

#include <algorithm>
#include <array>

namespace orvane::tools {
namespace {

// Sorted, so membership is a binary search.
constexpr std::array<std::string_view, 418> kSyllables = {
    "a", "ai", "an", "ang", "ao", "ba", "bai", "ban", "bang", "bao", "bei", "ben", "beng", "bi",
    "bian", "biang", "biao", "bie", "bin", "bing", "bo", "bu", "ca", "cai", "can", "cang", "cao",
    "ce", "cei", "cen", "ceng", "cha", "chai", "chan", "chang", "chao", "che", "chen", "cheng",
    "chi", "chong", "chou", "chu", "chua", "chuai", "chuan", "chuang", "chui", "chun", "chuo", "ci",
    "cong", "cou", "cu", "cuan", "cui", "cun", "cuo", "da", "dai", "dan", "dang", "dao", "de",
    "dei", "den", "deng", "di", "dia", "dian", "diao", "die", "ding", "diu", "dong", "dou", "du",
    "duan", "dui", "dun", "duo", "e", "ei", "en", "eng", "er", "fa", "fan", "fang", "fei", "fen",
    "feng", "fiao", "fo", "fou", "fu", "ga", "gai", "gan", "gang", "gao", "ge", "gei", "gen",
    "geng", "gong", "gou", "gu", "gua", "guai", "guan", "guang", "gui", "gun", "guo", "ha", "hai",
    "han", "hang", "hao", "he", "hei", "hen", "heng", "hong", "hou", "hu", "hua", "huai", "huan",
    "huang", "hui", "hun", "huo", "ji", "jia", "jian", "jiang", "jiao", "jie", "jin", "jing",
    "jiong", "jiu", "ju", "juan", "jue", "jun", "ka", "kai", "kan", "kang", "kao", "ke", "kei",
    "ken", "keng", "kong", "kou", "ku", "kua", "kuai", "kuan", "kuang", "kui", "kun", "kuo", "la",
    "lai", "lan", "lang", "lao", "le", "lei", "leng", "li", "lia", "lian", "liang", "liao", "lie",
    "lin", "ling", "liu", "lo", "long", "lou", "lu", "luan", "lun", "luo", "lv", "lve", "m", "ma",
    "mai", "man", "mang", "mao", "me", "mei", "men", "meng", "mi", "mian", "miao", "mie", "min",
    "ming", "miu", "mo", "mou", "mu", "n", "na", "nai", "nan", "nang", "nao", "ne", "nei", "nen",
    "neng", "ng", "ni", "nian", "niang", "niao", "nie", "nin", "ning", "niu", "nong", "nou", "nu",
    "nuan", "nun", "nuo", "nv", "nve", "o", "ou", "pa", "pai", "pan", "pang", "pao", "pei", "pen",
    "peng", "pi", "pian", "piao", "pie", "pin", "ping", "po", "pou", "pu", "qi", "qia", "qian",
    "qiang", "qiao", "qie", "qin", "qing", "qiong", "qiu", "qu", "quan", "que", "qun", "ran",
    "rang", "rao", "re", "ren", "reng", "ri", "rong", "rou", "ru", "rua", "ruan", "rui", "run",
    "ruo", "sa", "sai", "san", "sang", "sao", "se", "sen", "seng", "sha", "shai", "shan", "shang",
    "shao", "she", "shei", "shen", "sheng", "shi", "shou", "shu", "shua", "shuai", "shuan",
    "shuang", "shui", "shun", "shuo", "si", "song", "sou", "su", "suan", "sui", "sun", "suo", "ta",
    "tai", "tan", "tang", "tao", "te", "tei", "teng", "ti", "tian", "tiao", "tie", "ting", "tong",
    "tou", "tu", "tuan", "tui", "tun", "tuo", "wa", "wai", "wan", "wang", "wei", "wen", "weng",
    "wo", "wu", "xi", "xia", "xian", "xiang", "xiao", "xie", "xin", "xing", "xiong", "xiu", "xu",
    "xuan", "xue", "xun", "ya", "yan", "yang", "yao", "ye", "yi", "yin", "ying", "yo", "yong",
    "you", "yu", "yuan", "yue", "yun", "za", "zai", "zan", "zang", "zao", "ze", "zei", "zen",
    "zeng", "zha", "zhai", "zhan", "zhang", "zhao", "zhe", "zhei", "zhen", "zheng", "zhi", "zhong",
    "zhou", "zhu", "zhua", "zhuai", "zhuan", "zhuang", "zhui", "zhun", "zhuo", "zi", "zong", "zou",
    "zu", "zuan", "zui", "zun", "zuo",
};

}  // namespace

// The search compares bytes and works only while kSyllables stays in ascending byte order, so a
// new syllable goes in at its sorted place and the array size changes with it. A size larger than
// the list would append empty views after "zuo", which breaks the order. Matching is exact and
// case-sensitive: "yin" is found, "Yin" is not.
bool isValidSyllable(std::string_view syllable) {
    return std::binary_search(kSyllables.begin(), kSyllables.end(), syllable);
}

// Walks the reading from separator to separator and checks each piece before keeping it. For
// "yin'hang" split at an apostrophe, start 0 and end 3 give "yin", then start 4 finds no further
// separator and gives "hang". A successful answer holds at least one syllable, because even an
// empty reading produces one piece, which fails the check.
std::optional<std::vector<std::string>> splitReading(std::string_view reading, char separator) {
    std::vector<std::string> syllables;
    size_t start = 0;
    while (true) {
        const size_t end = reading.find(separator, start);
        // After a trailing separator, start equals the reading's size. substr accepts that
        // position and yields an empty piece, so "yin'" is rejected by the lookup below rather
        // than passing as "yin".
        const std::string_view piece =
            reading.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (!isValidSyllable(piece)) return std::nullopt;
        // Stores a copy, so the result does not depend on the text behind the view.
        syllables.emplace_back(piece);
        // The test comes after the last piece is checked and stored, since leaving earlier would
        // lose it. Going on instead would add 1 to npos, which wraps to 0 and starts the reading
        // over.
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return syllables;
}

// Joining drops the syllable boundaries: "xi" + "an" and "xian" both become "xian". Only the
// lengths blob built from the same list tells them apart, as 2, 2 against 4.
std::string joinedLetters(const std::vector<std::string>& syllables) {
    std::string letters;
    for (const auto& syllable : syllables) letters += syllable;
    return letters;
}

// Each length is a raw byte value, not a digit character: "yin", "hang" gives the bytes 3 and 4.
// The longest syllables in the table have six letters, so their lengths fit a char.
std::string syllableLengths(const std::vector<std::string>& syllables) {
    std::string lengths;
    for (const auto& syllable : syllables) lengths.push_back(static_cast<char>(syllable.size()));
    return lengths;
}

}  // namespace orvane::tools
