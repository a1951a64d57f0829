// The system's on-device translation: one text at a time, with a session that
// uses only the language models already installed on the machine.
#pragma once

#include <functional>
#include <string>
#include <variant>

namespace orvane::translation {

// A refusal of the session (languages not installed, a pair it cannot do),
// in the system's own words.
struct TranslationError {
    std::string localizedDescription;
};

using TranslationOutcome = std::variant<std::string, TranslationError>;

// Threads: translate() is called on the main thread; the work runs off it,
// and the completion runs once, on whatever thread finished the work. Several
// translations may run at once.
class TranslationService {
public:
    using Completion = std::function<void(TranslationOutcome outcome)>;

    virtual ~TranslationService() = default;

    // Languages are identifiers such as "zh-Hans", "en", "ja".
    virtual void translate(std::string text, std::string sourceLanguage, std::string targetLanguage,
                           Completion completion) = 0;
};

}  // namespace orvane::translation
