// A scripted translation service for tests: records every request and answers
// from a worker thread, at once or when the test releases the request.
#pragma once

#include "platform/translation/translation_service.h"

#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace orvane::translation {

// Thread-safe. Destroying it waits for every worker, so release held
// requests first (or they are answered as the fake goes).
class RecordingTranslationService final : public TranslationService {
public:
    struct Request {
        std::string text;
        std::string sourceLanguage;
        std::string targetLanguage;
        friend bool operator==(const Request&, const Request&) = default;
    };

    ~RecordingTranslationService() override;

    void translate(std::string text, std::string sourceLanguage, std::string targetLanguage,
                   Completion completion) override;

    // The answer to a text; a text without one is translated to "<text> (translated)".
    void script(const std::string& text, TranslationOutcome outcome);
    // From now on each request waits for release(index) before it answers.
    void holdAnswers();
    // Lets request `index` (in call order) answer.
    void release(std::size_t index);

    std::vector<Request> requests() const;
    // The threads the completions ran on, in the order they ran.
    std::vector<std::thread::id> completionThreads() const;

private:
    void answer(std::size_t index, const std::string& text, const Completion& completion);

    mutable std::mutex mutex_;
    std::condition_variable released_;
    std::vector<Request> requests_;
    std::map<std::string, TranslationOutcome> scripted_;
    std::vector<bool> releasedFlags_;
    std::vector<std::thread::id> completionThreads_;
    bool hold_ = false;
    bool closing_ = false;
    std::vector<std::thread> workers_;
};

}  // namespace orvane::translation
