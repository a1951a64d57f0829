// Feeds the engine's context model loader a model file (".t9ctx"), as shipped
// in the input method's resources, then scores text over a table it accepts.
//
// Input: the model file. Its magic picks the model it is loaded as (the
// trigram's or the fourgram's, else the bigram's); its version file is
// written with the file's true digest, so the fuzzer reaches the table code
// past the digest check (context_model_version feeds the version file). The
// loader's refusal, ContextModelError, is an answer; anything else escapes
// as a finding.
//
// Checks on an accepted table: searching a record's key finds its count (when
// the keys strictly ascend), the prefix index agrees with the table's own
// search, and scores are finite.
#include "fuzz/fuzz_harnesses.h"

#include "base/sha256.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/temp_folder.h"
#include "macos/DizadUzazar/engine/model/context_model.h"
#include "macos/DizadUzazar/engine/model/context_model_keys.h"
#include "macos/DizadUzazar/engine/model/context_model_loader.h"
#include "macos/DizadUzazar/engine/model/unicode_scalars.h"

#include <algorithm>
#include <cmath>

namespace orvane::fuzz::context_model {
namespace {

using engine::ContextModelTable;
using engine::KeyOrder;

enum class Kind { bigram, trigram, fourgram };

constexpr std::size_t kCheckedRecords = 64;
constexpr std::uint64_t kScalarMask = (std::uint64_t{1} << engine::kScalarBits) - 1;

std::string_view modelName(Kind kind) {
    switch (kind) {
        case Kind::bigram: return engine::kBigramModelName;
        case Kind::trigram: return engine::kTrigramModelName;
        case Kind::fourgram: return engine::kFourgramModelName;
    }
    return {};
}

ContextModelTable load(const std::filesystem::path& folder, Kind kind) {
    switch (kind) {
        case Kind::bigram: return engine::loadBigramModel(folder);
        case Kind::trigram: return engine::loadContextModel(folder, modelName(kind), engine::kTrigramMagic);
        case Kind::fourgram: return engine::loadContextModel(folder, modelName(kind), engine::kFourgramMagic);
    }
    return {};
}

bool keysStrictlyAscend(const ContextModelTable& table, KeyOrder order) {
    const auto ordered = [order](std::uint64_t key) {
        return order == KeyOrder::signedKeys ? key ^ (std::uint64_t{1} << 63) : key;
    };
    for (std::size_t i = 1; i < table.recordCount(); ++i) {
        if (ordered(table.keyAt(i - 1)) >= ordered(table.keyAt(i))) return false;
    }
    return true;
}

void checkSearches(const ContextModelTable& table, Kind kind) {
    const KeyOrder order = kind == Kind::fourgram ? KeyOrder::signedKeys : KeyOrder::unsignedKeys;
    const bool unique = keysStrictlyAscend(table, order);
    requireThat(!unique || table.isSortedIn(order), "ascending keys are reported unsorted");
    const std::size_t checked = std::min(table.recordCount(), kCheckedRecords);
    const engine::ContextPrefixIndex index(kind == Kind::fourgram ? ContextModelTable() : table);
    for (std::size_t i = 0; i < checked; ++i) {
        const std::uint64_t key = table.keyAt(i);
        const double count = table.count(key, order);
        if (unique) requireThat(count == table.countAt(i), "a record's key does not find its count");
        if (kind != Kind::fourgram) {
            requireThat(index.countAndTotal(key).count == count, "the prefix index disagrees with the table");
        }
    }
}

// The characters of the first record's key (valid scalars only), or a fixed
// text for the fourgram, whose keys are hashes.
std::u32string firstRecordText(const ContextModelTable& table, Kind kind) {
    if (kind == Kind::fourgram || table.recordCount() == 0) return U"今天天气很好";
    const std::uint64_t key = table.keyAt(0);
    const int characters = kind == Kind::bigram ? 2 : 3;
    std::u32string text;
    for (int i = characters - 1; i >= 0; --i) {
        const auto scalar = static_cast<char32_t>((key >> (i * engine::kScalarBits)) & kScalarMask);
        const bool valid = scalar <= 0x10FFFF && (scalar < 0xD800 || scalar > 0xDFFF);
        text.push_back(valid ? scalar : U'\uFFFD');
    }
    return text;
}

void checkScores(ContextModelTable table, Kind kind) {
    const std::u32string text = firstRecordText(table, kind);
    engine::ContextModelTables tables;
    (kind == Kind::bigram ? tables.bigram : kind == Kind::trigram ? tables.trigram : tables.fourgram) = table;
    engine::LexiconCharacterStatistics lexicon;
    for (const char32_t scalar : text) lexicon.characterWeights[scalar] = 10;
    lexicon.weightSumPlusCount = 100;
    const engine::ContextModel model(std::move(tables), std::move(lexicon));
    const std::string utf8 = engine::encodeUtf8(text);
    requireThat(std::isfinite(model.contextScore(utf8.substr(0, 1), utf8)), "a context score is not finite");
    requireThat(std::isfinite(model.languageLogProbability(std::u32string_view(text).substr(0, 1), text)),
                "a language probability is not finite");
}

}  // namespace

int fuzzOne(const std::uint8_t* data, std::size_t size) {
    const std::string_view model(reinterpret_cast<const char*>(data), size);
    const Kind kind = model.starts_with(engine::kTrigramMagic)    ? Kind::trigram
                      : model.starts_with(engine::kFourgramMagic) ? Kind::fourgram
                                                                  : Kind::bigram;
    const TempFolder folder;
    folder.write(std::string(modelName(kind)) + std::string(engine::kModelExtension), model);
    folder.write(std::string(modelName(kind)) + std::string(engine::kVersionExtension),
                 R"({"sha256":")" + base::sha256Hex(model) + R"("})");
    try {
        const ContextModelTable table = load(folder.path(), kind);
        checkSearches(table, kind);
        checkScores(table, kind);
    } catch (const engine::ContextModelError&) {
    }
    return 0;
}

}  // namespace orvane::fuzz::context_model
