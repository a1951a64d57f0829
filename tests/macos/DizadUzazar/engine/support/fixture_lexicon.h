// Small lexicon databases and manifests in the shipped format, for engine tests
// and benchmarks.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "macos/DizadUzazar/engine/log/engine_log.h"
#include "macos/DizadUzazar/engine/prepare/environment.h"

namespace orvane::engine::testing {

struct FixtureRow {
    std::string pinyin;
    std::vector<std::string> syllables;  // gives the syllable_lengths blob
    std::string word;
    std::int64_t weight = 0;
    std::optional<std::string> rawLengths;  // replaces the blob, for broken rows
};

struct FixtureSchema {
    enum class PrimaryKey { pinyinThenWord, wordThenPinyin };
    PrimaryKey primaryKey = PrimaryKey::pinyinThenWord;
    // The shipped lexicon is a WITHOUT ROWID table; a rowid table adds a
    // separate key index, which lets a test damage one without the other.
    enum class Storage { withoutRowid, rowidTable };
    Storage storage = Storage::withoutRowid;
    std::string weightColumn = "weight";
    enum class Metadata { present, absent };
    Metadata metadata = Metadata::present;
    std::optional<std::int64_t> metadataCount;  // default: the row count
};

// About twenty syllables and the words the tests look up (你好, 中国, 西安 ...).
std::vector<FixtureRow> standardRows();

// `count` extra rows with made-up two-syllable readings, for size.
std::vector<FixtureRow> fillerRows(std::size_t count);

// Writes an SQLite lexicon at `path` (replacing any file there).
void writeLexicon(const std::filesystem::path& path, const std::vector<FixtureRow>& rows,
                  const FixtureSchema& schema = {});

// "sha256=…\nsize=…\nentry_count=…\n" for the file at `path`.
std::string manifestFor(const std::filesystem::path& path, std::int64_t entryCount);

void writeText(const std::filesystem::path& path, const std::string& text);

// Count records of the three context models: key, count. Written sorted in
// the order each model's reader expects.
struct FixtureModels {
    std::vector<std::pair<std::uint64_t, std::uint32_t>> bigram;
    std::vector<std::pair<std::uint64_t, std::uint32_t>> trigram;
    std::vector<std::pair<std::uint64_t, std::uint32_t>> fourgram;
};

// The three model files and their version files in `folder`.
void writeContextModels(const std::filesystem::path& folder, const FixtureModels& models = {});

// A resource folder holding "wanxiang_full_lexicon.db", its manifest and the
// three context models (empty unless given).
struct FixtureResources {
    std::filesystem::path folder;

    std::filesystem::path database() const { return folder / "wanxiang_full_lexicon.db"; }
    std::filesystem::path manifest() const { return folder / "wanxiang_full_lexicon.version"; }

    // Writes every file; the manifest matches the database.
    static FixtureResources write(const std::filesystem::path& folder, const std::vector<FixtureRow>& rows,
                                  const FixtureSchema& schema = {}, const FixtureModels& models = {});
};

class FixedEnvironment final : public Environment {
public:
    FixedEnvironment() = default;
    explicit FixedEnvironment(std::map<std::string, std::string> values) : values_(std::move(values)) {}
    std::optional<std::string> value(const std::string& name) const override;
    void set(const std::string& name, const std::string& value) { values_[name] = value; }
    void erase(const std::string& name) { values_.erase(name); }

private:
    std::map<std::string, std::string> values_;
};

class RecordingLog final : public EngineLog {
public:
    void error(std::string_view line) override;
    void info(std::string_view line) override;
    std::vector<std::string> errors() const;
    std::vector<std::string> infos() const;

private:
    mutable std::mutex mutex_;
    std::vector<std::string> errors_;
    std::vector<std::string> infos_;
};

}  // namespace orvane::engine::testing
