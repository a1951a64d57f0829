// Read-only scan of the lexicon's entries table.
#include "tools/context_models/lexicon_words.h"

#include <sqlite3.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace orvane::tools {
namespace {

struct CloseDatabase {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
struct FinalizeStatement {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Database = std::unique_ptr<sqlite3, CloseDatabase>;
using Statement = std::unique_ptr<sqlite3_stmt, FinalizeStatement>;

[[noreturn]] void fail(sqlite3* db, const std::filesystem::path& path) {
    throw std::runtime_error("lexicon " + path.string() + ": " + (db ? sqlite3_errmsg(db) : "out of memory"));
}

}  // namespace

void forEachLexiconWord(const std::filesystem::path& path,
                        const std::function<void(std::string_view word, double weight)>& onWord) {
    sqlite3* opened = nullptr;
    const int openResult = sqlite3_open_v2(path.c_str(), &opened, SQLITE_OPEN_READONLY, nullptr);
    Database db(opened);
    if (openResult != SQLITE_OK) fail(db.get(), path);

    sqlite3_stmt* prepared = nullptr;
    if (sqlite3_prepare_v2(db.get(), "SELECT word, weight FROM entries", -1, &prepared, nullptr) != SQLITE_OK) {
        fail(db.get(), path);
    }
    Statement statement(prepared);
    int step = SQLITE_ROW;
    while ((step = sqlite3_step(statement.get())) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement.get(), 0));
        const int length = sqlite3_column_bytes(statement.get(), 0);
        if (text == nullptr) continue;
        onWord(std::string_view(text, static_cast<std::size_t>(length)), sqlite3_column_double(statement.get(), 1));
    }
    if (step != SQLITE_DONE) fail(db.get(), path);
}

}  // namespace orvane::tools
