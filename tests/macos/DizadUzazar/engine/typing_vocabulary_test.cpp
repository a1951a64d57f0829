/*
 * Exercises the parser that turns tab-separated word lines into lookup lists, and the loader that
 * finds and reads such a file. The parser tests feed text straight to parseTypingVocabulary with a
 * small syllable set and check the exact, initials and prefix lists, the weights and the refusals.
 * The file tests write under testHome and tell three outcomes apart: no vocabulary, a loaded one
 * with its digest, or an error. One bad line refuses the whole input, so no test expects a partial
 * result.
 */
#include "macos/DizadUzazar/engine/store/typing_vocabulary.h"
#include "macos/DizadUzazar/engine/store/typing_vocabulary_file.h"
#include "macos/DizadUzazar/engine/store/typing_vocabulary_parser.h"

#include "base/atomic_file.h"
#include "base/sha256.h"
#include "tests/support/test_environment.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace orvane::engine {
namespace {

namespace fs = std::filesystem;

using ErrorKind = TypingVocabularyError::Kind;

// Every syllable a passing line uses has to be listed here, because the parser refuses a reading
// outside the set it is given. The refusal table relies on what is absent, such as zhang, m, n and
// ng.
const std::set<std::string> kStandard = {"e", "guo", "hang", "ren", "yin", "zhong"};

// For input that should parse. A refusal is recorded without stopping the test, and an empty
// vocabulary comes back, so a later at() on it throws instead of reading stale data.
TypingVocabulary parsed(std::string_view text) {
    auto result = parseTypingVocabulary(text, kStandard);
    if (auto* error = std::get_if<TypingVocabularyError>(&result)) {
        ADD_FAILURE() << "refused: " << error->message;
        return {};
    }
    return std::get<TypingVocabulary>(std::move(result));
}

// Keeps the container's own iteration order. The expectations below are written in ascending
// order, so they also depend on the lists being sorted by key.
std::vector<std::string> keys(const TypingVocabulary::EntryLists& lists) {
    std::vector<std::string> found;
    for (const auto& [key, entries] : lists) found.push_back(key);
    return found;
}

TEST(TypingVocabulary, FilesALineUnderItsExactInitialsAndPrefixKeys) {
    const auto vocabulary = parsed("中国\tzhong guo\t12\n");
    // The key is the syllables joined with nothing between them, zhong + guo giving zhongguo.
    const Entry expected{"zhongguo", {"zhong", "guo"}, "中国", 12};

    EXPECT_EQ(keys(vocabulary.exact), std::vector<std::string>{"zhongguo"});
    // One letter per syllable: zhong gives z, not zh, so the key is zg.
    EXPECT_EQ(keys(vocabulary.initials), std::vector<std::string>{"zg"});
    // The inputs that end inside the last syllable, and no shorter one.
    EXPECT_EQ(keys(vocabulary.prefixes), (std::vector<std::string>{"zhongg", "zhonggu", "zhongguo"}));
    // The same full entry must sit alone under all five keys, so a lookup by zg or zhongg still
    // yields the complete word, syllables and weight.
    for (const auto* lists : {&vocabulary.exact, &vocabulary.initials, &vocabulary.prefixes})
        for (const auto& [key, entries] : *lists) EXPECT_EQ(entries, std::vector<Entry>{expected}) << key;
    // Weights are keyed by reading and text together. The apostrophe keeps the syllable boundary
    // that the joined key zhongguo loses.
    EXPECT_EQ(vocabulary.weights, (TypingVocabulary::Weights{{"zhong'guo:中国", 12}}));
}

TEST(TypingVocabulary, RepeatedWordKeepsBothEntriesInFileOrderAndTheGreatestWeight) {
    // The greatest weight, 9, stands in the middle, so keeping either the first value (5) or the
    // last (7) would fail the check on weights.
    const auto vocabulary = parsed("银行\tyin hang\t5\n银行\tyin hang\t9\n银行\tyin hang\t7\n");
    const auto& entries = vocabulary.exact.at("yinhang");
    // Stops the test here on a wrong size, because the lines below index up to entries[2].
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].weight, 5);
    EXPECT_EQ(entries[1].weight, 9);
    EXPECT_EQ(entries[2].weight, 7);
    EXPECT_EQ(vocabulary.initials.at("yh").size(), 3u);
    EXPECT_EQ(vocabulary.weights.at("yin'hang:银行"), 9);
}

TEST(TypingVocabulary, SkipsCommentsAndEmptyLinesAndSplitsAtEveryNewline) {
    // LF, CR LF, CR, VT, FF, NEL, LS and PS all end a line; "#" only counts at the start.
    const auto vocabulary = parsed(
        "# header\n\n中国\tzhong guo\t1\r\n人\tren\t2\r银行\tyin hang\t3\v"
        "中\tzhong\t4\f国\tguo\t5\xC2\x85银\tyin\t6\xE2\x80\xA8行\thang\t7\xE2\x80\xA9#中\tzhong\t8");
    // Seven word lines give seven keys, in sorted order and not in file order. A separator that
    // failed to split would leave two words on one line, for example 人, ren, "2" run together with
    // 银行, then yin hang and 3, which is five fields and would be refused.
    EXPECT_EQ(keys(vocabulary.exact),
              (std::vector<std::string>{"guo", "hang", "ren", "yin", "yinhang", "zhong", "zhongguo"}));
    EXPECT_EQ(vocabulary.exact.at("zhong").front().weight, 4);
}

TEST(TypingVocabulary, AcceptsPlusSignRunsOfSpacesAndCountsUserPerceivedCharacters) {
    // Spaces before, between and after the syllables are dropped, so "  zhong   guo " reads as two
    // syllables. The weight field allows a plus sign but no blanks, as the refusal table shows.
    const auto vocabulary = parsed("中国\t  zhong   guo \t+15\ne\xCC\x81\te\t3\n");
    EXPECT_EQ(vocabulary.exact.at("zhongguo").front().weight, 15);
    EXPECT_EQ(vocabulary.exact.at("zhongguo").front().syllables, (std::vector<std::string>{"zhong", "guo"}));
    // e + combining acute accent is one character, so one syllable reads it.
    EXPECT_EQ(vocabulary.exact.at("e").front().text, "e\xCC\x81");
}

TEST(TypingVocabulary, RefusesTheWholeFileOnOneBadLine) {
    struct Case {
        const char* name;
        std::string text;
        ErrorKind kind;
    };
    // The cases also fix the order of the checks. A line with an empty word and weight x reports
    // fields, so the weight is judged before the word and its reading. The reading needs one
    // syllable per character: 中国 with the single token zhongguo fails, and so does 中 with two
    // syllables.
    const Case cases[] = {
        {"not UTF-8", "中国\tzhong guo\t5\n\xFF\n", ErrorKind::encoding},
        {"a surrogate encoded in UTF-8", "\xED\xA0\x80\tguo\t5\n", ErrorKind::encoding},
        {"two fields", "中国\tzhong guo\n", ErrorKind::fields},
        {"trailing tab", "中国\tzhong guo\t5\t\n", ErrorKind::fields},
        {"a line of blanks", "   \n", ErrorKind::fields},
        {"empty weight", "中国\tzhong guo\t\n", ErrorKind::fields},
        {"leading blank in weight", "中国\tzhong guo\t 5\n", ErrorKind::fields},
        {"trailing blank in weight", "中国\tzhong guo\t5 \n", ErrorKind::fields},
        {"weight zero", "中国\tzhong guo\t0\n", ErrorKind::fields},
        {"negative weight", "中国\tzhong guo\t-3\n", ErrorKind::fields},
        {"two plus signs", "中国\tzhong guo\t++3\n", ErrorKind::fields},
        {"not an integer", "中国\tzhong guo\t3.5\n", ErrorKind::fields},
        {"beyond 64 bits", "中国\tzhong guo\t99999999999999999999\n", ErrorKind::fields},
        {"bad weight checked before an empty word", "\tzhong\tx\n", ErrorKind::fields},
        {"empty word", "\tzhong\t5\n", ErrorKind::reading},
        {"fewer syllables than characters", "中国\tzhongguo\t5\n", ErrorKind::reading},
        {"more syllables than characters", "中\tzhong guo\t5\n", ErrorKind::reading},
        {"no syllables", "中\t   \t5\n", ErrorKind::reading},
        {"nasal interjection m", "呣\tm\t5\n", ErrorKind::reading},
        {"nasal interjection n", "嗯\tn\t5\n", ErrorKind::reading},
        {"nasal interjection ng", "嗯\tng\t5\n", ErrorKind::reading},
        {"upper-case syllable", "中\tZHONG\t5\n", ErrorKind::reading},
        {"syllable outside the set", "中\tzhang\t5\n", ErrorKind::reading},
    };
    // The message depends on the kind alone and doesn't say which line failed. The unreadable kind
    // has no place here, since it arises when loading a file, not when parsing text.
    const std::map<ErrorKind, std::string> messages = {
        {ErrorKind::encoding, "补充词库编码无效"}, {ErrorKind::fields, "补充词库字段无效"}, {ErrorKind::reading, "补充词库读音无效"}};
    for (const auto& c : cases) {
        // A good line goes first in every case, so a refusal shows that words already parsed are
        // not handed back.
        const auto result = parseTypingVocabulary("人\tren\t1\n" + c.text, kStandard);
        const auto* error = std::get_if<TypingVocabularyError>(&result);
        // Must be fatal, because error is dereferenced just below.
        ASSERT_NE(error, nullptr) << c.name;
        EXPECT_EQ(error->kind, c.kind) << c.name;
        EXPECT_EQ(error->message, messages.at(c.kind)) << c.name;
    }
}

TEST(TypingVocabulary, WithoutStandardSyllablesEveryWordIsRefused) {
    // The empty set contains no syllable, so zhong is refused although the line is well formed.
    // The comment line passes because its reading is never checked.
    const auto result = parseTypingVocabulary("# only this comment may pass\n中\tzhong\t5\n", {});
    ASSERT_TRUE(std::holds_alternative<TypingVocabularyError>(result));
    EXPECT_EQ(std::get<TypingVocabularyError>(result).kind, ErrorKind::reading);
}

TEST(TypingVocabularyFile, PathComesFromTheVariableWhenSetWithoutFallback) {
    const fs::path resources = "/bundle/Resources";
    EXPECT_EQ(typingVocabularyPath(std::nullopt, resources), resources / "TypingVocabulary.tsv");
    // A set value is used as it stands. In the next check the relative words.tsv is not joined to
    // the resource folder.
    EXPECT_EQ(typingVocabularyPath("/elsewhere/words.tsv", resources), fs::path("/elsewhere/words.tsv"));
    EXPECT_EQ(typingVocabularyPath("words.tsv", resources), fs::path("words.tsv"));

    // A set variable naming a missing file means no vocabulary, even when the resource
    // folder holds one.
    const fs::path folder = orvane::testing::testHome() / "resources";
    fs::create_directories(folder);
    // The write returns something that tests true on failure, so ASSERT_FALSE means the file is in
    // place.
    ASSERT_FALSE(base::writeFileAtomically(folder / "TypingVocabulary.tsv", "中\tzhong\t5\n"));
    const auto path = typingVocabularyPath((folder / "missing.tsv").string(), folder);
    EXPECT_TRUE(std::holds_alternative<NoTypingVocabulary>(loadTypingVocabulary(path, kStandard)));
    // An empty path counts as no vocabulary too, not as an error.
    EXPECT_TRUE(std::holds_alternative<NoTypingVocabulary>(loadTypingVocabulary("", kStandard)));
}

TEST(TypingVocabularyFile, LoadsTheWordsAndTheDigestOfTheFilesBytes) {
    const fs::path path = orvane::testing::testHome() / "TypingVocabulary.tsv";
    // A file without words still counts as loaded, unlike a missing one, and its digest covers the
    // raw bytes, comments and blank lines included.
    const std::string commentsOnly = "# nothing yet\n\n\n";
    ASSERT_FALSE(base::writeFileAtomically(path, commentsOnly));
    auto load = loadTypingVocabulary(path, kStandard);
    ASSERT_TRUE(std::holds_alternative<LoadedTypingVocabulary>(load));
    // Refers into load, so it must not be used after load is assigned again below.
    const auto& empty = std::get<LoadedTypingVocabulary>(load);
    EXPECT_TRUE(empty.vocabulary.exact.empty() && empty.vocabulary.weights.empty());
    EXPECT_EQ(empty.sha256, base::sha256Hex(commentsOnly));

    const std::string words = "中国\tzhong guo\t12\n";
    ASSERT_FALSE(base::writeFileAtomically(path, words));
    load = loadTypingVocabulary(path, kStandard);
    ASSERT_TRUE(std::holds_alternative<LoadedTypingVocabulary>(load));
    EXPECT_EQ(std::get<LoadedTypingVocabulary>(load).vocabulary.exact.at("zhongguo").size(), 1u);
    EXPECT_EQ(std::get<LoadedTypingVocabulary>(load).sha256, base::sha256Hex(words));

    // The first line is the one that loaded a moment ago. Adding a line with weight 0 turns the
    // whole load into an error.
    ASSERT_FALSE(base::writeFileAtomically(path, words + "中国\tzhong guo\t0\n"));
    load = loadTypingVocabulary(path, kStandard);
    ASSERT_TRUE(std::holds_alternative<TypingVocabularyError>(load));
    EXPECT_EQ(std::get<TypingVocabularyError>(load).message, "补充词库字段无效");
}

TEST(TypingVocabularyFile, APathThatExistsButCannotBeReadGivesTheSystemsReason) {
    // A folder stands where the file should be: the path exists, so the answer can't be "no
    // vocabulary", yet reading it fails.
    const fs::path folder = orvane::testing::testHome() / "a-folder.tsv";
    fs::create_directories(folder);
    const auto load = loadTypingVocabulary(folder, kStandard);
    ASSERT_TRUE(std::holds_alternative<TypingVocabularyError>(load));
    const auto& error = std::get<TypingVocabularyError>(load);
    EXPECT_EQ(error.kind, ErrorKind::unreadable);
    // Only part of the message is compared, so the loader may put other text, such as the path,
    // around the system's wording.
    EXPECT_NE(error.message.find("Is a directory"), std::string::npos) << error.message;
}

}  // namespace
}  // namespace orvane::engine
