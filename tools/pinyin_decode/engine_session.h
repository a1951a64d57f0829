// The real engine, prepared on given resources, decoding through a worker.
#pragma once

#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "macos/DizadUzazar/engine/log/engine_log.h"
#include "macos/DizadUzazar/engine/macos_pinyin_decoder.h"
#include "macos/DizadUzazar/engine/prepare/environment.h"
#include "macos/DizadUzazar/engine/spelling/pinyin_spelling_model.h"
#include "macos/DizadUzazar/engine/worker/macos_pinyin_worker.h"
#include "macos/DizadUzazar/engine/worker/serial_queue.h"
#include "tools/pinyin_decode/decode_function.h"

namespace orvane::tools {

// The process environment, except that the resource folder is the one given.
// Caches (the initials index) go where the program's would: under $HOME.
class ResourceEnvironment final : public engine::Environment {
public:
    explicit ResourceEnvironment(std::filesystem::path resources) : resources_(std::move(resources)) {}
    std::optional<std::string> value(const std::string& name) const override;

private:
    engine::ProcessEnvironment process_;
    std::filesystem::path resources_;
};

// Keeps the engine's error lines for the caller to show; drops the rest.
// Called from the engine queue and read from the caller's thread.
class KeptErrorsLog final : public engine::EngineLog {
public:
    void error(std::string_view line) override;
    void info(std::string_view) override {}
    std::optional<std::string> lastError() const;

private:
    mutable std::mutex lock_;
    std::vector<std::string> errors_;  // guarded by lock_
};

// Thread rules: one caller thread; each call waits for its job on the engine
// queue, so no job is in flight between calls or at destruction.
class EngineSession {
public:
    using TolerantStages = engine::MacOSPinyinDecoder::Options::TolerantStages;
    EngineSession(std::filesystem::path resources, TolerantStages tolerantStages);
    EngineSession(const EngineSession&) = delete;
    EngineSession& operator=(const EngineSession&) = delete;

    // Prepares the engine and its spelling model on the engine queue. None on
    // success, else the engine's failure line
    // ("Orvane pinyin initialization failed: ...").
    std::optional<std::string> prepare();

    // One decode job submitted to the worker, as a keystroke submits it.
    engine::MacOSPinyinSnapshot decode(const std::string& input, int limit);

    // decode() bound to this session, which must outlive it.
    DecodeFunction decodeFunction();

private:
    ResourceEnvironment environment_;
    KeptErrorsLog log_;
    engine::MacOSPinyinDecoder engine_;
    engine::PinyinSpellingModel spelling_;
    engine::SerialQueue queue_{"com.plaxon.inputmethod.pinyin.decode"};  // runs out before the engine goes
    engine::MacOSPinyinWorker worker_{queue_};  // last: cancelled before the queue goes
};

}  // namespace orvane::tools
