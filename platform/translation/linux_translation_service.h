// Translation on Linux, which has no on-device translation service.
#pragma once

#include "platform/translation/translation_service.h"

namespace orvane::translation {

// Every call is refused at once, on the calling thread. The host's release
// gate keeps callers away from it; it answers the same refusal anyway.
class LinuxTranslationService final : public TranslationService {
public:
    void translate(std::string, std::string, std::string, Completion completion) override {
        completion(TranslationError{"本地翻译暂不可用"});
    }
};

}  // namespace orvane::translation
