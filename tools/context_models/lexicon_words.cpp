// Read-only scan of the lexicon's entries table.
#include "tools/context_models/lexicon_words.h"

#include <stdexcept>
#include <string>

#include "macos/DizadUzazar/engine/store/sqlite_connection.h"

namespace orvane::tools {
namespace {

// Streams the word and weight columns of an SQLite table to a callback, row by row, collecting
// nothing here. Failures to open, prepare or step all leave through one throwing helper that puts
// the path before the reason.
[[noreturn]] void fail(const std::filesystem::path& path, const std::string& reason) {
    throw std::runtime_error("lexicon " + path.string() + ": " + reason);
}

}  // namespace

void forEachLexiconWord(const std::filesystem::path& path,
                        const std::function<void(std::string_view word, double weight)>& onWord) {
    auto opened = engine::SqliteConnection::openExplained(path, engine::SqliteOpenMode::readOnlySerialized);
    if (const auto* failure = std::get_if<engine::SqliteOpenFailure>(&opened)) fail(path, failure->reason);
    const auto& db = std::get<engine::SqliteConnection>(opened);

    auto statement = db.prepare("SELECT word, weight FROM entries");
    if (!statement) fail(path, db.lastError());
    auto step = engine::StepResult::row;
    while ((step = statement->step()) == engine::StepResult::row) {
        const auto word = statement->columnText(0);
        // A row without text for the word is skipped, and its weight with it.
        if (!word) continue;
        onWord(*word, statement->columnDouble(1));
    }
    // The loop also ends on an error step, so without this check a scan cut short would pass for a
    // complete one.
    if (step != engine::StepResult::done) fail(path, db.lastError());
}

}  // namespace orvane::tools
