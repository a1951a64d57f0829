// Writes the lexicon database and its manifest.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tools/pinyin_lexicon/lexicon_assembler.h"

namespace orvane::tools {

// File formats written here.
//
// wanxiang_full_lexicon.db, an SQLite database (page size 4096, no journal):
//   CREATE TABLE entries(pinyin TEXT NOT NULL, syllable_lengths BLOB NOT NULL,
//                        word TEXT NOT NULL, weight INTEGER NOT NULL,
//                        PRIMARY KEY(pinyin, word)) WITHOUT ROWID
//     pinyin: the reading's lower-case letters without separators (zhongguo);
//     syllable_lengths: one byte per syllable, each its length in bytes of pinyin; they
//       add up to pinyin's length, none is 0, each is below 128;
//     word: the Simplified Chinese word; weight: its frequency weight, at least 1.
//   CREATE TABLE metadata(key TEXT PRIMARY KEY, value TEXT NOT NULL) WITHOUT ROWID
//     "entry_count": the number of rows of entries, in decimal;
//     "weight_divisor": the divisor the weights were scaled with.
// Rows are inserted in primary-key order inside one transaction, so the same rows and the
// same SQLite library give the same bytes.
//
// wanxiang_full_lexicon.version, the manifest: UTF-8 lines "key=value" ending in a line
// feed, in this order:
//   sha256=<lower-case hexadecimal SHA-256 of the whole database file>
//   size=<the database file's size in bytes, decimal, no leading zeros>
//   entry_count=<the number of rows of entries>
struct LexiconFiles {
    std::filesystem::path database;
    std::filesystem::path manifest;
};

struct LexiconWriteError {
    std::string message;
};

struct LexiconWriteOptions {
    double weightDivisor = WeightScale::kDefaultDivisor;
};

// Writes the rows (sorted by pinyin then word, (pinyin, word) unique, every lengths blob
// valid for its reading) to a temporary database beside the target, renames it into place
// and then writes the manifest atomically. Rows that break those rules fail the write and
// leave the existing files untouched.
std::optional<LexiconWriteError> writeLexicon(const std::vector<LexiconRow>& rows, const LexiconFiles& files,
                                              const LexiconWriteOptions& options);

// The manifest text for a database file of these bytes and this row count.
std::string manifestText(const std::string& sha256Hex, std::uintmax_t size, std::size_t entryCount);

}  // namespace orvane::tools
