// Checks of the typing vocabulary built from the real data (label "data"): the engine's
// own loader accepts it against the built lexicon's syllables.
#include "macos/DizadUzazar/engine/store/typing_vocabulary_file.h"

#include <gtest/gtest.h>

#include <memory>

#include <sqlite3.h>

namespace orvane::engine {
namespace {

namespace fs = std::filesystem;

const fs::path kResources = ORVANE_PINYIN_RESOURCE_DIR;

struct DatabaseCloser {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};

// The syllables the engine derives when it prepares the lexicon.
std::set<std::string> standardSyllables() {
    sqlite3* raw = nullptr;
    std::set<std::string> syllables;
    const int opened = sqlite3_open_v2((kResources / "wanxiang_full_lexicon.db").c_str(), &raw, SQLITE_OPEN_READONLY,
                                       nullptr);
    const std::unique_ptr<sqlite3, DatabaseCloser> db(raw);
    if (opened != SQLITE_OK) return syllables;
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db.get(), "SELECT DISTINCT pinyin FROM entries WHERE length(word)=1 AND length(pinyin)<=6", -1,
                       &statement, nullptr);
    while (statement && sqlite3_step(statement) == SQLITE_ROW)
        syllables.emplace(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
    sqlite3_finalize(statement);
    for (const char* nasal : {"m", "n", "ng"}) syllables.erase(nasal);
    return syllables;
}

TEST(BuiltTypingVocabulary, LoadsWithoutErrorAndHoldsJiebasListedWords) {
    const auto standard = standardSyllables();
    ASSERT_GT(standard.size(), 400u);
    const auto load = loadTypingVocabulary(kResources / "TypingVocabulary.tsv", standard);
    ASSERT_FALSE(std::holds_alternative<NoTypingVocabulary>(load)) << "the vocabulary was not built";
    if (const auto* error = std::get_if<TypingVocabularyError>(&load)) FAIL() << error->message;
    const auto& vocabulary = std::get<LoadedTypingVocabulary>(load).vocabulary;

    EXPECT_GT(vocabulary.weights.size(), 5000u);
    struct Expected {
        const char* pinyin;
        const char* word;
    };
    // Words the lexicon lacks, among them a long set phrase whose 着 reads zhao.
    for (const auto& [pinyin, word] :
         {Expected{"anquandengji", "安全等级"}, Expected{"anquanjiankong", "安全监控"},
          Expected{"chaoxianminzhuzhuyirenmingongheguo", "朝鲜民主主义人民共和国"},
          Expected{"zhangerheshangmobuzhaotounao", "丈二和尚摸不着头脑"}}) {
        const auto found = vocabulary.exact.find(pinyin);
        ASSERT_NE(found, vocabulary.exact.end()) << pinyin;
        EXPECT_TRUE(std::any_of(found->second.begin(), found->second.end(),
                                [word](const Entry& entry) { return entry.text == word && entry.weight > 0; }))
            << word;
    }
}

}  // namespace
}  // namespace orvane::engine
