// The short-code table and its exact-then-prefix lookup.
#include "app/keyboard/wubi_core_lexicon.h"

#include <array>

#include "app/keyboard/unique_texts.h"
#include "base/unicode_text.h"
#include "base/utf8_decoder.h"

namespace orvane::app {
namespace {

// Looks up wubi candidates by scanning the whole constant table once per query. Characters of
// entries whose code equals the query go into one list and those of longer codes into another, and
// the second is then appended to the first. Repeats are dropped at each step and no list grows
// past 24 texts, so exact matches come first wherever their entries stand in the table.
constexpr std::size_t kMostWubiCandidates = 24;

// The one-letter codes first, then the longer and repeated ones, in the
// order they are consulted.
constexpr std::array<WubiEntry, 96> kCoreWubiTable{{
    {"a", "工七式东草节花藏"}, {"b", "子了也取陈随阳阿"}, {"c", "又对能马双参通难"},
    {"d", "大在有成不左右百"}, {"e", "月用朋爱受服脸脑"}, {"f", "土地二十进去直城"},
    {"g", "一王五表下来事天"}, {"h", "上目止具此步眼睡"}, {"i", "水小没法海清学当"},
    {"j", "日是时明早最量星"}, {"k", "口中品叫吗员只听"}, {"l", "田国男回加车思边"},
    {"m", "山同贝则内见网周"}, {"n", "民心已情快慢书局"}, {"o", "为火业米料灯类数"},
    {"p", "之这定家安字完空"}, {"q", "我金钱钩鱼鸟句外"}, {"r", "的白手看报打提把"},
    {"s", "木本要样林机格相"}, {"t", "和行得等笑竹生年"}, {"u", "产立道新门问前间"},
    {"v", "女好如她妈始姐婚"}, {"w", "人你他八从份全会"}, {"x", "经红给比线约级张"},
    {"y", "主言方文这高语说"},
    {"ag", "工巧项"}, {"bb", "子孙孔"}, {"bnh", "了"}, {"cf", "对圣"}, {"dc", "友码"},
    {"def", "有"}, {"dhfd", "在"}, {"dwi", "春"}, {"fc", "去"}, {"fcy", "云"},
    {"fg", "二士干"}, {"fgh", "十"}, {"fhk", "走"}, {"gii", "不"}, {"gjf", "理"},
    {"gkg", "事"}, {"goi", "来"}, {"guh", "平"}, {"hi", "上"}, {"hk", "占"},
    {"i", "小水"}, {"ifc", "法"}, {"ipb", "学"}, {"j", "是日时"}, {"jg", "日旦"},
    {"jghu", "是"}, {"jf", "时"}, {"khk", "中"}, {"kk", "品吕"}, {"lgyi", "国"},
    {"lwj", "界"}, {"mq", "见"}, {"nn", "已己"}, {"ny", "心"}, {"o", "为"},
    {"oy", "米"}, {"pi", "之"}, {"pyi", "这"}, {"q", "我"}, {"qiy", "乐"},
    {"qk", "名"}, {"qkg", "句"}, {"rq", "的"}, {"rqyy", "的"}, {"rgh", "看"},
    {"s", "要"}, {"sg", "本"}, {"sk", "可"}, {"ss", "林"}, {"tkg", "和"},
    {"trnt", "我"}, {"tyi", "入"}, {"ud", "关"}, {"uk", "问"}, {"vbg", "好"},
    {"vg", "妇"}, {"w", "人"}, {"wf", "会"}, {"wfc", "会"}, {"wh", "个"},
    {"wq", "你"}, {"wqiy", "你"}, {"wun", "们"}, {"ww", "从"}, {"xgu", "母"},
    {"xn", "比"}, {"y", "主"}, {"yg", "主"}, {"ygd", "主"}, {"yn", "记"},
    {"ypi", "这"},
}};

// Each character of `entry`, as addUniqueText, while `target` holds fewer than the limit.
void addWubiCharacters(std::vector<std::string>& target, const WubiEntry& entry) {
    // The offset moves by each character's decoded byte length, three for the Chinese characters
    // here, so every substring is one whole character.
    for (std::size_t offset = 0; offset < entry.characters.size();) {
        const auto decoded = base::decodeUtf8AtOrReplacement(entry.characters, offset);
        if (addUniqueText(target, entry.characters.substr(offset, decoded.length), kMostWubiCandidates)) return;
        offset += decoded.length;
    }
}

}  // namespace

// The span refers to an array of static lifetime, so callers may keep it.
std::span<const WubiEntry> coreWubiTable() { return kCoreWubiTable; }

std::vector<std::string> getCoreWubiCandidates(std::string_view code) {
    const std::string wanted = base::asciiLowercase(code);
    // Every code starts with the empty text, so without this return an empty query would list the
    // table's first 24 characters.
    if (wanted.empty()) return {};
    std::vector<std::string> exact;
    std::vector<std::string> prefixed;
    for (const WubiEntry& entry : kCoreWubiTable) {
        // Equality is tested first because an equal code also passes starts_with. The scan goes on
        // after a match since codes repeat: "i" has two entries.
        if (entry.code == wanted) {
            addWubiCharacters(exact, entry);
        } else if (entry.code.starts_with(wanted)) {
            addWubiCharacters(prefixed, entry);
        }
    }
    // For "g" the exact list holds eight characters and the longer codes give 不理事来平; 事 and 来 are
    // already held, so eleven are returned.
    addUniqueTexts(exact, prefixed, kMostWubiCandidates);
    return exact;
}

}  // namespace orvane::app
