// Serialising count tables into model files and their version files.
// The format is described beside its reader,
// macos/DizadUzazar/engine/model/context_model_table.h.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "tools/context_models/ngram_counter.h"

namespace orvane::tools {

// The model file bytes: magic, big-endian record count, big-endian records
// in the given order. Throws std::length_error past 2^32 - 1 records.
std::string serialiseCountTable(std::string_view magic, const CountRecords& records);

// Facts about how a model was built, recorded in its version file.
struct ModelProvenance {
    std::string source;  // "corpus" or "lexicon"
    NormalisationOptions normalisation;
};

// The version file: {"sha256": <hex of modelBytes>, plus provenance}, keys sorted.
std::string versionFileText(std::string_view modelBytes, std::size_t records, const ModelProvenance& provenance);

// Writes all six files into `folder` (created when missing), each atomically.
// Throws std::runtime_error naming the file that could not be written.
void writeContextModels(const std::filesystem::path& folder, const CountTables& tables,
                        const ModelProvenance& provenance);

}  // namespace orvane::tools
