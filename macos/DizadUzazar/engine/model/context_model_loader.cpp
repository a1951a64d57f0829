// Reading and verifying the model files (format note in context_model_table.h).
#include "macos/DizadUzazar/engine/model/context_model_loader.h"

#include <cstring>
#include <future>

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

struct CheckedModel {
    ContextModelTable table;
    std::string sha256;
};

CheckedModelFile mapModel(const std::filesystem::path& path) {
    CheckedModelFile model;
    model.mapping = MappedFile::open(path);
    model.bytes = model.mapping->bytes();
    return model;
}

// Magic present and the size exactly what the header's record count needs.
bool hasValidLayout(std::span<const std::byte> bytes, std::string_view magic) {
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

// The file's digest when the version file names it, else none.
std::optional<std::string> matchingDigest(const base::Json& version, std::span<const std::byte> bytes) {
    if (!version.is_object()) return std::nullopt;
    const auto digest = version.find("sha256");
    if (digest == version.end() || !digest->is_string()) return std::nullopt;
    const std::string_view data(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    std::string actual = base::sha256Hex(data);
    if (digest->get<std::string>() != actual) return std::nullopt;
    return actual;
}

// The table over a checked file, with the slices kept for its digest when
// they fit, else sliced by a walk over its records. The digest and the walk
// read every page; lookups touch a few hundred of them per keystroke, so the
// rest need not stay resident.
CheckedModel checkedTable(CheckedModelFile model, std::string_view name, const KnownSlices& known) {
    std::optional<ContextModelTable> table;
    if (known) {
        if (const auto slices = known(name, model.sha256)) {
            table = ContextModelTable::fromOwnedBytes(model.mapping, model.bytes, *slices);
        }
    }
    if (!table) table = ContextModelTable::fromOwnedBytes(model.mapping, model.bytes);
    model.mapping->releaseResidentPages();
    return {std::move(*table), std::move(model.sha256)};
}

CheckedModelFile checkBigramFile(const std::filesystem::path& folder) {
    CheckedModelFile model = mapModel(fileOf(folder, kBigramModelName, kModelExtension));
    if (!hasValidLayout(model.bytes, kBigramMagic)) throw ContextModelError(std::string(kBigramFormatInvalid));
    const base::Json version = readVersionFile(fileOf(folder, kBigramModelName, kVersionExtension));
    auto digest = matchingDigest(version, model.bytes);
    if (!digest) throw ContextModelError(std::string(kBigramDigestMismatch));
    model.sha256 = std::move(*digest);
    return model;
}

CheckedModelFile checkModelFile(const std::filesystem::path& folder, std::string_view name, std::string_view magic) {
    CheckedModelFile model = mapModel(fileOf(folder, name, kModelExtension));
    const base::Json version = readVersionFile(fileOf(folder, name, kVersionExtension));
    std::optional<std::string> digest;
    if (hasValidLayout(model.bytes, magic)) digest = matchingDigest(version, model.bytes);
    if (!digest) throw ContextModelError(std::string(kModelCheckFailed) + std::string(name));
    model.sha256 = std::move(*digest);
    return model;
}

}  // namespace

ContextModelTable loadBigramModel(const std::filesystem::path& folder) {
    return checkedTable(checkBigramFile(folder), kBigramModelName, {}).table;
}

ContextModelTable loadContextModel(const std::filesystem::path& folder, std::string_view name,
                                   std::string_view magic) {
    return checkedTable(checkModelFile(folder, name, magic), name, {}).table;
}

ContextModelChecks ContextModelChecks::start(std::filesystem::path folder) {
    // Hashing the three files is most of their cost, so they are checked side
    // by side, each on its own thread; the answers are taken in order, so a
    // failure reports the first broken model in bigram, trigram, fourgram
    // order. A future of std::async waits for its task when dropped.
    ContextModelChecks checks;
    checks.bigram_ = std::async(std::launch::async, [folder] { return checkBigramFile(folder); });
    checks.trigram_ = std::async(std::launch::async, [folder] {
        return checkModelFile(folder, kTrigramModelName, kTrigramMagic);
    });
    checks.fourgram_ = std::async(std::launch::async, [folder] {
        return checkModelFile(folder, kFourgramModelName, kFourgramMagic);
    });
    return checks;
}

ContextModelTables ContextModelChecks::tables(const KnownSlices& known) {
    CheckedModel bigram = checkedTable(bigram_.get(), kBigramModelName, known);
    CheckedModel trigram = checkedTable(trigram_.get(), kTrigramModelName, known);
    CheckedModel fourgram = checkedTable(fourgram_.get(), kFourgramModelName, known);
    ContextModelTables tables;
    tables.bigram = std::move(bigram.table);
    tables.bigramSha256 = std::move(bigram.sha256);
    tables.trigram = std::move(trigram.table);
    tables.trigramSha256 = std::move(trigram.sha256);
    tables.fourgram = std::move(fourgram.table);
    tables.fourgramSha256 = std::move(fourgram.sha256);
    return tables;
}

ContextModelTables loadContextModels(const std::filesystem::path& folder, const KnownSlices& known) {
    return ContextModelChecks::start(folder).tables(known);
}

}  // namespace orvane::engine
