// Writes fixture lexicons with the SQLite C API.
#include "tests/macos/DizadUzazar/engine/support/fixture_lexicon.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>

#include <sqlite3.h>

#include "base/sha256.h"

namespace orvane::engine::testing {
namespace {

// Accepts SQLITE_DONE as well as SQLITE_OK, so the same check serves a stepped insert and an
// ordinary call. Anything else throws with SQLite's message for the connection, which ends the
// writing at the first failure.
void check(int result, sqlite3* db, const char* what) {
    if (result != SQLITE_OK && result != SQLITE_DONE) {
        throw std::runtime_error(std::string(what) + ": " + sqlite3_errmsg(db));
    }
}

std::string lengthsBlob(const FixtureRow& row) {
    // Given raw lengths are stored untouched, even where they disagree with the syllables.
    if (row.rawLengths) return *row.rawLengths;
    std::string blob;
    // One byte per syllable: zhong and guo become the bytes 5 and 3.
    for (const auto& syllable : row.syllables) blob.push_back(static_cast<char>(syllable.size()));
    return blob;
}

std::string createStatement(const FixtureSchema& schema) {
    // Either order makes the pair of pinyin and word unique, so a repeated pair fails on insert
    // while xian may carry 先, 线 and 西安. Without a rowid the table itself is stored in key order,
    // so the order decides which rows lie together.
    const std::string key = schema.primaryKey == FixtureSchema::PrimaryKey::pinyinThenWord ? "pinyin,word" : "word,pinyin";
    return "CREATE TABLE entries(pinyin TEXT NOT NULL,syllable_lengths BLOB NOT NULL,word TEXT NOT NULL," +
           schema.weightColumn + " INTEGER NOT NULL,PRIMARY KEY(" + key + "))" +
           (schema.storage == FixtureSchema::Storage::withoutRowid ? " WITHOUT ROWID;" : ";");
}

}  // namespace

// The rows hold deliberate clashes: xian is one syllable for 先 and 线 but two for 西安. The syllables
// men, me and hai occur only inside words and have no one-character row.
std::vector<FixtureRow> standardRows() {
    return {
        // One-character rows: the syllable inventory.
        {"ni", {"ni"}, "你", 500},          {"ni", {"ni"}, "泥", 100},         {"hao", {"hao"}, "好", 600},
        {"zhong", {"zhong"}, "中", 800},    {"guo", {"guo"}, "国", 700},       {"zhang", {"zhang"}, "张", 300},
        {"ge", {"ge"}, "哥", 200},          {"xi", {"xi"}, "西", 400},         {"an", {"an"}, "安", 300},
        {"xian", {"xian"}, "先", 350},      {"xian", {"xian"}, "线", 200},     {"yin", {"yin"}, "银", 100},
        {"hang", {"hang"}, "行", 200},      {"lv", {"lv"}, "绿", 100},         {"se", {"se"}, "色", 100},
        {"ren", {"ren"}, "人", 900},        {"a", {"a"}, "啊", 50},            {"m", {"m"}, "呣", 5},
        {"n", {"n"}, "嗯", 10},             {"ng", {"ng"}, "嗯", 8},           {"shuang", {"shuang"}, "双", 90},
        {"chuang", {"chuang"}, "床", 80},   {"zhuang", {"zhuang"}, "装", 85},  {"shuangs", {"shuangs"}, "谬", 1},
        {"wo", {"wo"}, "我", 900},          {"zou", {"zou"}, "走", 300},       {"he", {"he"}, "和", 400},
        {"e", {"e"}, "俄", 60},
        // Words.
        {"nihao", {"ni", "hao"}, "你好", 1000},
        {"zhongguo", {"zhong", "guo"}, "中国", 2000},
        {"zhongguoren", {"zhong", "guo", "ren"}, "中国人", 500},
        {"zhangge", {"zhang", "ge"}, "张哥", 10},
        {"xian", {"xi", "an"}, "西安", 300},
        {"yinhang", {"yin", "hang"}, "银行", 800},
        {"lvse", {"lv", "se"}, "绿色", 400},
        {"women", {"wo", "men"}, "我们", 600},
        // Heavier than 我们, so that only the letters covered put 我们 first.
        {"wome", {"wo", "me"}, "我么", 700},
        {"ehaie", {"e", "hai", "e"}, "俄亥俄", 30},
    };
}

std::vector<FixtureRow> fillerRows(std::size_t count) {
    std::vector<FixtureRow> rows;
    rows.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        // Two letters from the index give distinct made-up syllables.
        std::string first = "q" + std::string(1, static_cast<char>('a' + i % 26)) +
                            std::string(1, static_cast<char>('a' + (i / 26) % 26));
        // Index 700 gives qya and wb, the word 词700 and weight 700. The letters repeat after 26 ×
        // 26 × 26 = 17576 rows, but the word carries the index, so no two rows share a key.
        // Weights run from 0 to 996 and then start over.
        std::string second = "w" + std::string(1, static_cast<char>('a' + (i / 676) % 26));
        rows.push_back({first + second, {first, second}, "词" + std::to_string(i), static_cast<std::int64_t>(i % 997)});
    }
    return rows;
}

void writeLexicon(const std::filesystem::path& path, const std::vector<FixtureRow>& rows, const FixtureSchema& schema) {
    // An older file has to go first, or creating the tables would fail because they exist.
    // Removing a file that is not there is no error.
    std::filesystem::remove(path);
    std::filesystem::create_directories(path.parent_path());
    sqlite3* db = nullptr;
    check(sqlite3_open(path.c_str(), &db), db, "open");
    const std::string create = createStatement(schema) + "CREATE TABLE metadata(key TEXT PRIMARY KEY,value TEXT);";
    // The transaction opened here runs until the COMMIT at the end, which spares SQLite a separate
    // commit for each inserted row.
    check(sqlite3_exec(db, ("BEGIN;" + create).c_str(), nullptr, nullptr, nullptr), db, "create");
    sqlite3_stmt* insert = nullptr;
    check(sqlite3_prepare_v2(db, "INSERT INTO entries VALUES(?1,?2,?3,?4)", -1, &insert, nullptr), db, "prepare");
    for (const FixtureRow& row : rows) {
        const std::string blob = lengthsBlob(row);
        // A statement that has been stepped must be reset before it takes new values; on the first
        // row this changes nothing.
        sqlite3_reset(insert);
        sqlite3_bind_text(insert, 1, row.pinyin.c_str(), -1, SQLITE_TRANSIENT);
        // The blob is bound with its size because it may contain zero bytes, whereas the texts are
        // read up to their terminator. SQLITE_TRANSIENT makes SQLite take its own copy.
        sqlite3_bind_blob(insert, 2, blob.data(), static_cast<int>(blob.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 3, row.word.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(insert, 4, row.weight);
        check(sqlite3_step(insert), db, "insert");
    }
    // Statements are finalized before the connection closes, since sqlite3_close refuses while one
    // is open.
    sqlite3_finalize(insert);
    if (schema.metadata == FixtureSchema::Metadata::present) {
        // A count set in the schema replaces the real number of rows, so the metadata can disagree
        // with the table.
        const std::int64_t count = schema.metadataCount.value_or(static_cast<std::int64_t>(rows.size()));
        sqlite3_stmt* meta = nullptr;
        check(sqlite3_prepare_v2(db, "INSERT INTO metadata VALUES('entry_count',?1)", -1, &meta, nullptr), db, "meta");
        const std::string text = std::to_string(count);
        sqlite3_bind_text(meta, 1, text.c_str(), -1, SQLITE_TRANSIENT);
        check(sqlite3_step(meta), db, "meta insert");
        sqlite3_finalize(meta);
    } else {
        // The metadata table is created in every case, so the form without it drops it again
        // inside the same transaction.
        check(sqlite3_exec(db, "DROP TABLE metadata;", nullptr, nullptr, nullptr), db, "drop metadata");
    }
    check(sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr), db, "commit");
    sqlite3_close(db);
}

// Hashes and measures the file as it lies on disk, so it must run after the lexicon is complete
// and closed. The entry count is taken from the caller and not checked against the database.
std::string manifestFor(const std::filesystem::path& path, std::int64_t entryCount) {
    const auto digest = base::sha256HexOfFile(path);
    if (!digest) throw std::runtime_error("cannot hash " + path.string());
    return "sha256=" + *digest + "\nsize=" + std::to_string(std::filesystem::file_size(path)) +
           "\nentry_count=" + std::to_string(entryCount) + "\n";
}

void writeText(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << text;
    if (!file) throw std::runtime_error("cannot write " + path.string());
}

namespace {

using ModelRecords = std::vector<std::pair<std::uint64_t, std::uint32_t>>;

// Writes the lowest bytes of value, highest first: 3 in four bytes becomes 0, 0, 0, 3.
void appendBigEndian(std::string& out, std::uint64_t value, int bytes) {
    for (int shift = (bytes - 1) * 8; shift >= 0; shift -= 8) out.push_back(static_cast<char>((value >> shift) & 0xFF));
}

void writeModel(const std::filesystem::path& folder, const std::string& name, const std::string& magic,
                ModelRecords records, bool signedKeys) {
    // The two orders differ only for keys with the top bit set: as signed numbers they come first,
    // as unsigned numbers last. The records were passed by value, so sorting leaves the caller's
    // list alone.
    std::sort(records.begin(), records.end(), [signedKeys](const auto& a, const auto& b) {
        return signedKeys ? static_cast<std::int64_t>(a.first) < static_cast<std::int64_t>(b.first) : a.first < b.first;
    });
    std::string bytes = magic;
    // After the magic come a 4-byte count and 12 bytes per record. Three bigrams therefore take 6
    // + 4 + 36 = 46 bytes, and an empty model is just the 10-byte header.
    appendBigEndian(bytes, records.size(), 4);
    for (const auto& [key, count] : records) {
        appendBigEndian(bytes, key, 8);
        appendBigEndian(bytes, count, 4);
    }
    writeText(folder / (name + ".t9ctx"), bytes);
    // The version file holds the digest of exactly the bytes written above, so the pair must be
    // written together.
    writeText(folder / (name + ".version"), R"({"sha256":")" + base::sha256Hex(bytes) + R"("})");
}

}  // namespace

void writeContextModels(const std::filesystem::path& folder, const FixtureModels& models) {
    writeModel(folder, "t9_context_bigram", "T9BG01", models.bigram, false);
    writeModel(folder, "t9_context_trigram", "T9TG01", models.trigram, false);
    // Only the fourgram keys are sorted as signed numbers.
    writeModel(folder, "t9_context_fourgram", "T9QG01", models.fourgram, true);
}

FixtureResources FixtureResources::write(const std::filesystem::path& folder, const std::vector<FixtureRow>& rows,
                                         const FixtureSchema& schema, const FixtureModels& models) {
    FixtureResources resources{folder};
    writeLexicon(resources.database(), rows, schema);
    // The manifest describes the finished database, so this has to follow writeLexicon.
    writeText(resources.manifest(), manifestFor(resources.database(), static_cast<std::int64_t>(rows.size())));
    writeContextModels(folder, models);
    return resources;
}

// Only names set on this object are found; an unset one gives nullopt and the process environment
// is not consulted.
std::optional<std::string> FixedEnvironment::value(const std::string& name) const {
    const auto found = values_.find(name);
    if (found == values_.end()) return std::nullopt;
    return found->second;
}

void RecordingLog::error(std::string_view line) {
    std::lock_guard guard(mutex_);
    errors_.emplace_back(line);
}

void RecordingLog::info(std::string_view line) {
    std::lock_guard guard(mutex_);
    infos_.emplace_back(line);
}

// Returns a copy made under the lock, so a test can look through it while another thread adds
// lines.
std::vector<std::string> RecordingLog::errors() const {
    std::lock_guard guard(mutex_);
    return errors_;
}

std::vector<std::string> RecordingLog::infos() const {
    std::lock_guard guard(mutex_);
    return infos_;
}

}  // namespace orvane::engine::testing
