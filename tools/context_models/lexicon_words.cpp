// Read-only scan of the lexicon's entries table.
#include "tools/context_models/lexicon_words.h"

#include "tools/common/sqlite_handles.h"

#include <stdexcept>
#include <string>

namespace orvane::tools {
namespace {

[[noreturn]] void fail(const std::filesystem::path& path, const std::string& reason) {
    throw std::runtime_error("lexicon " + path.string() + ": " + reason);
}

}  // namespace

void forEachLexiconWord(const std::filesystem::path& path,
                        const std::function<void(std::string_view word, double weight)>& onWord) {
    auto opened = openSqlite(path, SQLITE_OPEN_READONLY);
    if (const auto* failure = std::get_if<SqliteOpenFailure>(&opened)) fail(path, failure->reason);
    const SqliteDatabase db = std::move(std::get<SqliteDatabase>(opened));

    const SqliteStatement statement = prepareSqlite(db.get(), "SELECT word, weight FROM entries");
    if (!statement) fail(path, sqliteReason(db.get()));
    int step = SQLITE_ROW;
    while ((step = sqlite3_step(statement.get())) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement.get(), 0));
        const int length = sqlite3_column_bytes(statement.get(), 0);
        if (text == nullptr) continue;
        onWord(std::string_view(text, static_cast<std::size_t>(length)), sqlite3_column_double(statement.get(), 1));
    }
    if (step != SQLITE_DONE) fail(path, sqliteReason(db.get()));
}

}  // namespace orvane::tools
