// Preparing the engine and running decode jobs for the command-line tools.
#include "tools/pinyin_decode/engine_session.h"

#include <future>
#include <memory>

#include "macos/DizadUzazar/engine/prepare/vocabulary_preparation.h"
#include "macos/DizadUzazar/engine/worker/decode_job.h"
#include "macos/DizadUzazar/engine/worker/prepare_lexicon_job.h"

namespace orvane::tools {
namespace {

constexpr const char* kResourceVariable = "ORVANE_PINYIN_RESOURCE_DIR";

// The steps the input method's shared engine runs after the initials index.
engine::MacOSPinyinDecoder::Options programOptions(const engine::Environment& environment,
                                                   EngineSession::TolerantStages tolerantStages) {
    engine::MacOSPinyinDecoder::Options options;
    options.tolerantStages = tolerantStages;
    options.laterSteps.push_back(std::make_unique<engine::VocabularyPreparation>(environment));
    return options;
}

}  // namespace

std::optional<std::string> ResourceEnvironment::value(const std::string& name) const {
    if (name == kResourceVariable) return resources_.string();
    return process_.value(name);
}

void KeptErrorsLog::error(std::string_view line) {
    std::lock_guard guard(lock_);
    errors_.emplace_back(line);
}

std::optional<std::string> KeptErrorsLog::lastError() const {
    std::lock_guard guard(lock_);
    if (errors_.empty()) return std::nullopt;
    return errors_.back();
}

EngineSession::EngineSession(std::filesystem::path resources, TolerantStages tolerantStages)
    : environment_(std::move(resources)), engine_(environment_, log_, programOptions(environment_, tolerantStages)) {}

std::optional<std::string> EngineSession::prepare() {
    queue_.add(std::make_unique<engine::PrepareLexiconJob>(engine_, spelling_));
    std::promise<void> prepared;
    queue_.post([&prepared] { prepared.set_value(); });  // runs after the preparation, on the same queue
    prepared.get_future().wait();
    if (engine_.isReady()) return std::nullopt;
    return log_.lastError().value_or("Orvane pinyin initialization failed: " + engine_.failureReason().value_or("unknown"));
}

engine::MacOSPinyinSnapshot EngineSession::decode(const std::string& input, int limit) {
    // Full pinyin as the input controller decodes it: no committed context, no filters.
    // The job owns the promise: a job dropped or cancelled unanswered breaks it
    // instead of leaving this call waiting.
    auto result = std::make_shared<std::promise<engine::MacOSPinyinSnapshot>>();
    auto snapshot = result->get_future();
    worker_.submit(std::make_unique<engine::DecodeJob>(
        engine_, engine::DecodeRequest{input, "", limit, {}, {}},
        [result](engine::MacOSPinyinSnapshot answer) { result->set_value(std::move(answer)); }));
    try {
        return snapshot.get();
    } catch (const std::future_error&) {
        return engine::MacOSPinyinSnapshot{input, {}, {}, engine_.version(), 0};
    }
}

DecodeFunction EngineSession::decodeFunction() {
    return [this](const std::string& input, int limit) { return decode(input, limit); };
}

}  // namespace orvane::tools
