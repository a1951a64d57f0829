// Reading and verifying the model files (format note in context_model_table.h).
#include "macos/DizadUzazar/engine/model/context_model_loader.h"

#include <cstring>

#include "base/outside_json.h"
#include "base/sha256.h"
#include "macos/DizadUzazar/engine/model/mapped_file.h"

namespace orvane::engine {
namespace {

constexpr std::string_view kBigramFormatInvalid = "离线上下文模型格式无效";
constexpr std::string_view kBigramDigestMismatch = "离线上下文模型校验失败";
constexpr std::string_view kModelCheckFailed = "上下文模型校验失败: ";

std::filesystem::path fileOf(const std::filesystem::path& folder, std::string_view name,
                             std::string_view extension) {
    return folder / (std::string(name) + std::string(extension));
}

ContextModelTable mapModel(const std::filesystem::path& path) {
    auto mapping = MappedFile::open(path);
    const auto bytes = mapping->bytes();
    return ContextModelTable::fromOwnedBytes(std::move(mapping), bytes);
}

// Magic present and the size exactly what the header's record count needs.
bool hasValidLayout(const ContextModelTable& table, std::string_view magic) {
    const auto bytes = table.bytes();
    if (bytes.size() < kContextModelHeaderSize) return false;
    if (std::memcmp(bytes.data(), magic.data(), magic.size()) != 0) return false;
    const std::uint64_t records = readBigEndian(bytes, 6, 4);
    return bytes.size() == kContextModelHeaderSize + kContextModelRecordSize * records;
}

base::Json readVersionFile(const std::filesystem::path& path) {
    const auto mapping = MappedFile::open(path);
    const auto bytes = mapping->bytes();
    return base::parseOutsideJson(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

bool versionMatches(const base::Json& version, const ContextModelTable& table) {
    if (!version.is_object()) return false;
    const auto digest = version.find("sha256");
    if (digest == version.end() || !digest->is_string()) return false;
    const auto bytes = table.bytes();
    const std::string_view data(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return digest->get<std::string>() == base::sha256Hex(data);
}

}  // namespace

ContextModelTable loadBigramModel(const std::filesystem::path& folder) {
    ContextModelTable table = mapModel(fileOf(folder, kBigramModelName, kModelExtension));
    if (!hasValidLayout(table, kBigramMagic)) throw ContextModelError(std::string(kBigramFormatInvalid));
    const base::Json version = readVersionFile(fileOf(folder, kBigramModelName, kVersionExtension));
    if (!versionMatches(version, table)) throw ContextModelError(std::string(kBigramDigestMismatch));
    return table;
}

ContextModelTable loadContextModel(const std::filesystem::path& folder, std::string_view name,
                                   std::string_view magic) {
    ContextModelTable table = mapModel(fileOf(folder, name, kModelExtension));
    const base::Json version = readVersionFile(fileOf(folder, name, kVersionExtension));
    if (!hasValidLayout(table, magic) || !versionMatches(version, table)) {
        throw ContextModelError(std::string(kModelCheckFailed) + std::string(name));
    }
    return table;
}

ContextModelTables loadContextModels(const std::filesystem::path& folder) {
    ContextModelTables tables;
    tables.bigram = loadBigramModel(folder);
    tables.trigram = loadContextModel(folder, kTrigramModelName, kTrigramMagic);
    tables.fourgram = loadContextModel(folder, kFourgramModelName, kFourgramMagic);
    return tables;
}

}  // namespace orvane::engine
