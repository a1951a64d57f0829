// Each request gets a worker thread that waits for its release, then answers.
#include "platform/translation/recording_translation_service.h"

namespace orvane::translation {

// Answers each translation request on its own worker thread, which waits until its flag is set or
// the object closes. One mutex guards the requests, flags, scripted answers and thread ids, and
// one condition variable wakes the workers. Destruction sets closing_, wakes every worker and
// joins them after dropping the lock, which they need in order to finish; held requests are
// therefore still answered.
RecordingTranslationService::~RecordingTranslationService() {
    {
        std::lock_guard lock(mutex_);
        closing_ = true;
    }
    released_.notify_all();
    for (std::thread& worker : workers_) worker.join();
}

void RecordingTranslationService::translate(std::string text, std::string sourceLanguage, std::string targetLanguage,
                                            Completion completion) {
    // Held to the end so that a request and its flag get the same index, even when several threads
    // call at once.
    std::lock_guard lock(mutex_);
    const std::size_t index = requests_.size();
    // text is copied here because the worker's lambda takes the original by move below.
    requests_.push_back({text, std::move(sourceLanguage), std::move(targetLanguage)});
    releasedFlags_.push_back(!hold_);
    workers_.emplace_back([this, index, text = std::move(text), completion = std::move(completion)] {
        answer(index, text, completion);
    });
}

void RecordingTranslationService::answer(std::size_t index, const std::string& text, const Completion& completion) {
    TranslationOutcome outcome = text + " (translated)";
    {
        std::unique_lock lock(mutex_);
        released_.wait(lock, [this, index] { return closing_ || releasedFlags_[index]; });
        // Looked up after the wait, so an answer scripted while the request is held still counts.
        if (const auto found = scripted_.find(text); found != scripted_.end()) outcome = found->second;
        completionThreads_.push_back(std::this_thread::get_id());
    }
    // Runs without the lock, so the completion may call requests() or release() without deadlock.
    completion(std::move(outcome));
}

void RecordingTranslationService::script(const std::string& text, TranslationOutcome outcome) {
    std::lock_guard lock(mutex_);
    scripted_.insert_or_assign(text, std::move(outcome));
}

// Affects later requests only: translate copies hold_ into each request's flag as it arrives.
void RecordingTranslationService::holdAnswers() {
    std::lock_guard lock(mutex_);
    hold_ = true;
}

void RecordingTranslationService::release(std::size_t index) {
    {
        std::lock_guard lock(mutex_);
        // An index not yet requested is ignored, not remembered for later.
        if (index < releasedFlags_.size()) releasedFlags_[index] = true;
    }
    // All workers share one condition variable, so notify_one could wake a worker whose flag is
    // still unset.
    released_.notify_all();
}

std::vector<RecordingTranslationService::Request> RecordingTranslationService::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

std::vector<std::thread::id> RecordingTranslationService::completionThreads() const {
    std::lock_guard lock(mutex_);
    return completionThreads_;
}

}  // namespace orvane::translation
