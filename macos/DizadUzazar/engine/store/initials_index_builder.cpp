// The one-transaction build of the initials index.
#include "macos/DizadUzazar/engine/store/initials_index_builder.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>

#include "macos/DizadUzazar/engine/records/decode_error.h"

namespace orvane::engine {
namespace {

constexpr const char* kCreateSchema =
    "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; BEGIN; "
    "CREATE TABLE initials(key TEXT,pinyin TEXT,word TEXT,weight INTEGER,lengths BLOB,"
    "PRIMARY KEY(key,weight DESC,pinyin,word)) WITHOUT ROWID; "
    "CREATE TABLE index_info(name TEXT PRIMARY KEY,value TEXT) WITHOUT ROWID;";

// Runs the same prepared insert once per info row, hence the reset first. A name inserted twice
// breaks the primary key and throws.
void insertInfo(SqliteStatement& insert, std::string_view name, std::string_view value) {
    insert.reset();
    insert.clearBindings();
    insert.bindText(1, name);
    insert.bindText(2, value);
    if (insert.step() != StepResult::done) throw DecodeError::invalid("简拼索引写入失败");
}

}  // namespace

void InitialsIndexBuilder::build(const std::filesystem::path& temporaryPath, const LexiconDatabase& lexicon,
                                 std::string_view lexiconDigest, const VocabularyWeights& vocabularyWeights) {
    auto connection = SqliteConnection::open(temporaryPath, SqliteOpenMode::readWriteCreate);
    if (!connection) throw DecodeError::invalid("无法建立完整简拼索引");
    // A result from execute means an error, so the test reads the other way round from prepare's.
    if (connection->execute(kCreateSchema)) throw DecodeError::invalid("简拼索引建表失败");

    // An index that cannot be filled completely is not kept: a missing
    // statement or a select that ends in an error would leave rows out for good.
    auto insert = connection->prepare("INSERT INTO initials VALUES(?1,?2,?3,?4,?5)");
    if (!insert) throw DecodeError::invalid("无法建立完整简拼索引");

    std::int64_t rowsWritten = 0;
    // An exception thrown in the visitor leaves the walk and build before COMMIT.
    const RowLoopEnd end = lexicon.visitAllRows([&](const LexiconRow& row) {
        const auto entry = readEntry(row, vocabularyWeights);
        if (!entry) throw DecodeError::invalid("词库音节跨度无效");
        insert->reset();
        insert->clearBindings();
        insert->bindText(1, initialsKey(entry->syllables));
        insert->bindText(2, entry->pinyin);
        insert->bindText(3, entry->text);
        insert->bindInt64(4, entry->weight);
        // Taken from the source row, not the decoded entry, so the stored bytes are the lexicon's
        // own.
        insert->bindBlob(5, *row.syllableLengths);
        if (insert->step() != StepResult::done) throw DecodeError::invalid("简拼索引写入失败");
        ++rowsWritten;
    });
    if (end != RowLoopEnd::done) throw DecodeError::invalid("无法建立完整简拼索引");

    // Written last because the count is known only after the walk; openVerified compares it with
    // count(*).
    auto info = connection->prepare("INSERT INTO index_info VALUES(?1,?2)");
    if (!info) throw DecodeError::invalid("简拼索引写入失败");
    insertInfo(*info, "lexicon_sha256", lexiconDigest);
    insertInfo(*info, "row_count", std::to_string(rowsWritten));

    if (connection->execute("COMMIT;")) throw DecodeError::invalid("简拼索引提交失败");
}

IndexMoveResult InitialsIndexBuilder::moveIntoPlace(const std::filesystem::path& temporaryPath,
                                                    const std::filesystem::path& indexPath) {
    // No-replace, so two processes building at once never swap a file under
    // each other; the loser opens the winner's index.
    if (::renameat2(AT_FDCWD, temporaryPath.c_str(), AT_FDCWD, indexPath.c_str(), RENAME_NOREPLACE) == 0) {
        return IndexMoveResult::moved;
    }
    // Copied at once, since building the message may change errno.
    const int error = errno;
    // The rename did nothing, so the temporary file is still there for the caller to remove.
    if (error == EEXIST) return IndexMoveResult::destinationExists;
    throw FileError("cannot move the initials index into place: " + indexPath.string() + ": " +
                    std::strerror(error));
}

}  // namespace orvane::engine
