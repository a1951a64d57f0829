// Translation on the device: picks the language pair from the text and the
// requested target, and answers the library's result map.
#pragma once

#include "base/main_thread_poster.h"
#include "macos/Runner/host_components.h"
#include "platform/system_info/system_info.h"
#include "platform/translation/translation_service.h"

#include <optional>
#include <string>
#include <string_view>

namespace orvane::host {

// Threads: translate() on the main thread. Its completion runs once: at once
// for the two refusals, otherwise on the main thread after the service
// answered from its own thread. Calls are independent; several run at once.
class MacosLocalTranslator final : public LocalTranslator {
public:
    static constexpr std::string_view kProvider = "macos-system-translation";

    MacosLocalTranslator(const system_info::SystemInfo& systemInfo, translation::TranslationService& service,
                         base::MainThreadPoster& mainThread);

    void translate(const channels::ValueMap& arguments, MapCompletion completion) override;

    // The language of the first letter of a known script: "th", "ja", "ko",
    // "zh" or "en"; nothing when there is none.
    static std::optional<std::string> detectedSourceId(std::string_view text);
    // A requested target (trimmed, lower-cased) as a language id, or "auto".
    static std::string normalizeTargetId(std::string_view target);
    // The system's identifier of a language id.
    static std::string language(std::string_view id);

private:
    const system_info::SystemInfo& systemInfo_;
    translation::TranslationService& service_;
    base::MainThreadPoster& mainThread_;
};

}  // namespace orvane::host
