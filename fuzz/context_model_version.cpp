// Feeds the engine's context model loader a version file (".version"), the
// JSON beside each shipped model file that names the model's digest.
//
// Input: the version file; the model beside it is a fixed, valid bigram.
// The loader's refusals are answers: ContextModelError for a digest that does
// not match, and for a file that is not JSON the JSON reader's error (a
// runtime_error, or nlohmann's parse_error). Anything else, nlohmann's
// out_of_range for one, escapes as a finding.
#include "fuzz/fuzz_harnesses.h"

#include "fuzz/temp_folder.h"
#include "macos/DizadUzazar/engine/model/context_model_loader.h"

#include <nlohmann/json.hpp>

#include <stdexcept>

namespace orvane::fuzz::context_model_version {
namespace {

// "T9BG01", one record: key 0x4ECA (今 after nothing), count 50.
constexpr char kBigramModel[] = "T9BG01\x00\x00\x00\x01\x00\x00\x00\x00\x00\x00\x4E\xCA\x00\x00\x00\x32";

}  // namespace

int fuzzOne(const std::uint8_t* data, std::size_t size) {
    const std::string name(engine::kBigramModelName);
    const TempFolder folder;
    folder.write(name + std::string(engine::kModelExtension), std::string_view(kBigramModel, sizeof kBigramModel - 1));
    folder.write(name + std::string(engine::kVersionExtension),
                 std::string_view(reinterpret_cast<const char*>(data), size));
    try {
        (void)engine::loadBigramModel(folder.path());
    } catch (const std::runtime_error&) {
    } catch (const nlohmann::json::parse_error&) {
    }
    return 0;
}

}  // namespace orvane::fuzz::context_model_version
