// Big-endian table bytes, version JSON and the atomic writes.
#include "tools/context_models/context_model_writer.h"

#include <nlohmann/json.hpp>

#include <limits>
#include <stdexcept>

#include "base/atomic_file.h"
#include "base/sha256.h"
#include "macos/DizadUzazar/engine/model/context_model_loader.h"
#include "macos/DizadUzazar/engine/model/context_model_table.h"

namespace orvane::tools {
namespace {

// Writes the highest byte first whatever the machine's byte order. With 4 bytes the shifts are 24,
// 16, 8 and 0, so 258 becomes 0, 0, 1, 2. Bits above the requested width are dropped.
void appendBigEndian(std::string& out, std::uint64_t value, int bytes) {
    for (int shift = (bytes - 1) * 8; shift >= 0; shift -= 8) out.push_back(static_cast<char>((value >> shift) & 0xFF));
}

// Turns the returned error into an exception, so the first failed write ends the whole run and
// names its path.
void writeOrThrow(const std::filesystem::path& path, std::string_view contents) {
    if (auto error = base::writeFileAtomically(path, contents)) {
        throw std::runtime_error("cannot write " + path.string() + ": " + error->message);
    }
}

// The table is serialised once, and the same bytes are written and hashed, so the digest matches
// the model file. The model goes first: if that write fails, the old version file stays untouched.
void writeModel(const std::filesystem::path& folder, std::string_view name, std::string_view magic,
                const CountRecords& records, const ModelProvenance& provenance) {
    const std::string bytes = serialiseCountTable(magic, records);
    const std::string stem(name);
    writeOrThrow(folder / (stem + std::string(engine::kModelExtension)), bytes);
    writeOrThrow(folder / (stem + std::string(engine::kVersionExtension)),
                 versionFileText(bytes, records.size(), provenance));
}

}  // namespace

// The layout is the magic, a 4-byte record count, then 12 bytes per record: an 8-byte key and a
// 4-byte count. Records are written in the order they are held, without sorting here.
std::string serialiseCountTable(std::string_view magic, const CountRecords& records) {
    // The header has only 32 bits for the count; a larger number would lose its high bits and no
    // longer match the records that follow.
    if (records.size() > std::numeric_limits<std::uint32_t>::max()) {
        throw std::length_error("too many records for a context model file");
    }
    std::string out;
    out.reserve(engine::kContextModelHeaderSize + engine::kContextModelRecordSize * records.size());
    out.append(magic);
    appendBigEndian(out, records.size(), 4);
    for (const auto& [key, count] : records) {
        appendBigEndian(out, key, 8);
        appendBigEndian(out, count, 4);
    }
    return out;
}

std::string versionFileText(std::string_view modelBytes, std::size_t records, const ModelProvenance& provenance) {
    // This JSON type keeps its keys sorted, so the order of the assignments below does not show in
    // the file and equal inputs give equal text.
    nlohmann::json version = {
        {"sha256", base::sha256Hex(modelBytes)},
        {"records", records},
        {"source", provenance.source},
    };
    const NormalisationOptions& counts = provenance.normalisation;
    // Only the settings that belong to the chosen estimate are recorded. The three scales form an
    // array whose order, bigram, trigram, fourgram, is all that tells them apart.
    if (counts.estimate == CountEstimate::conditional) {
        version["estimate"] = "conditional";
        version["conditional_scales"] = {counts.conditionalScales.bigram, counts.conditionalScales.trigram,
                                         counts.conditionalScales.fourgram};
        version["context_discount"] = counts.contextDiscount;
    } else {
        version["estimate"] = "occurrences";
        version["reference_characters"] = counts.referenceCharacters;
    }
    return version.dump(2) + "\n";
}

void writeContextModels(const std::filesystem::path& folder, const CountTables& tables,
                        const ModelProvenance& provenance) {
    std::error_code error;
    // A folder that already exists is not an error. The error_code form lets the exception below
    // name the folder.
    std::filesystem::create_directories(folder, error);
    if (error) throw std::runtime_error("cannot create " + folder.string() + ": " + error.message());
    // Each model is a separate pair of files, so a failure partway leaves the earlier models
    // already replaced.
    writeModel(folder, engine::kBigramModelName, engine::kBigramMagic, tables.bigram, provenance);
    writeModel(folder, engine::kTrigramModelName, engine::kTrigramMagic, tables.trigram, provenance);
    writeModel(folder, engine::kFourgramModelName, engine::kFourgramMagic, tables.fourgram, provenance);
}

}  // namespace orvane::tools
