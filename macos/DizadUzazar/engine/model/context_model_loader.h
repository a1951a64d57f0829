// Loads the three shipped context models and checks each against its version file.
#pragma once

#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <span>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

#include "macos/DizadUzazar/engine/model/context_model_table.h"
#include "macos/DizadUzazar/engine/model/mapped_file.h"

namespace orvane::engine {

inline constexpr std::string_view kBigramModelName = "t9_context_bigram";
inline constexpr std::string_view kTrigramModelName = "t9_context_trigram";
inline constexpr std::string_view kFourgramModelName = "t9_context_fourgram";
inline constexpr std::string_view kBigramMagic = "T9BG01";
inline constexpr std::string_view kTrigramMagic = "T9TG01";
inline constexpr std::string_view kFourgramMagic = "T9QG01";
inline constexpr std::string_view kModelExtension = ".t9ctx";
inline constexpr std::string_view kVersionExtension = ".version";

// A model file that is malformed or does not match its version file. The
// message is the user-facing reason preparation logs.
class ContextModelError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct ContextModelTables {
    ContextModelTable bigram;
    ContextModelTable trigram;
    ContextModelTable fourgram;
    // The lower-case hexadecimal SHA-256 of each file, as checked; empty for
    // tables that did not come from checked files. Names what is derived from them.
    std::string bigramSha256;
    std::string trigramSha256;
    std::string fourgramSha256;
};

// A model's search slices kept by an earlier start (ContextModelTable::
// sliceBytes), by model name and file digest; none when none are kept. Called
// from several threads at once.
using KnownSlices =
    std::function<std::optional<std::span<const std::byte>>(std::string_view name, std::string_view sha256)>;

// Loads the bigram, then the trigram, then the fourgram from `folder`.
// Throws ContextModelError for a malformed or mismatched model,
// std::system_error when a file cannot be read, and base::OutsideJsonError
// when a version file is not JSON (or nests too deeply, or holds a number
// beyond a double).
ContextModelTables loadContextModels(const std::filesystem::path& folder, const KnownSlices& known = {});

// A model file mapped, its layout and its digest checked against its version file.
struct CheckedModelFile {
    std::shared_ptr<const MappedFile> mapping;
    std::span<const std::byte> bytes;
    std::string sha256;
};

// The three model files checked on threads of their own from start() on, so
// that a preparation can read its lexicon meanwhile. tables() waits for them
// and throws what loadContextModels throws, in the same order; until then a
// broken file changes nothing.
class ContextModelChecks {
public:
    static ContextModelChecks start(std::filesystem::path folder);
    // Once only.
    ContextModelTables tables(const KnownSlices& known = {});

private:
    std::future<CheckedModelFile> bigram_;
    std::future<CheckedModelFile> trigram_;
    std::future<CheckedModelFile> fourgram_;
};

// The single steps, in the order loadContextModels runs them. The bigram has
// its own messages ("离线上下文模型格式无效" for a malformed file,
// "离线上下文模型校验失败" for a digest mismatch); the others report
// "上下文模型校验失败: " followed by the model name for either.
ContextModelTable loadBigramModel(const std::filesystem::path& folder);
ContextModelTable loadContextModel(const std::filesystem::path& folder, std::string_view name,
                                   std::string_view magic);

}  // namespace orvane::engine
