// Candidates into text: a choice covering the rest of the keys commits, one
// covering their front becomes a selected block; every choice is learned on
// the engine queue, and Backspace takes the last one back.
#include <algorithm>
#include <utility>

#include "base/unicode_text.h"
#include "macos/DizadUzazar/app/input_method_context.h"
#include "macos/DizadUzazar/controller/vernio_input_controller.h"
#include "macos/DizadUzazar/engine_seam/learn_phrase_job.h"
#include "macos/DizadUzazar/engine_seam/learn_selection_job.h"
#include "platform/input_method_kit/utf16_text.h"

namespace orvane::ime {

bool VernioInputController::commitCandidate(int index, const TextClient& client) {
    if (!acceptsInput_ || buffer_.empty()) return false;
    if (!hasCurrentSnapshot()) {
        // The decode of these keys carries the choice out when it arrives.
        pendingCommitBuffer_ = buffer_;
        pendingSelectionIndex_ = index;
        return true;
    }
    if (index < 0 || static_cast<std::size_t>(index) >= snapshot_->candidates.size()) return false;
    const engine::MacOSPinyinCandidate candidate = snapshot_->candidates[static_cast<std::size_t>(index)];
    const int length = coveredKeys(candidate);
    if (length <= 0) return false;
    const std::string frontKeys = buffer_.substr(0, static_cast<std::size_t>(length));
    const std::vector<std::string> inputs = learningInputs(frontKeys);
    // Learned before the text reaches the client.
    if (candidate.kind != engine::MacOSPinyinCandidate::Kind::raw) {
        learnSelection(candidate.text, inputs, candidate);
        lastLearning_ = LearnedChoice{candidate.text, inputs};
    }
    if (frontKeys.size() < buffer_.size()) {
        selectedBlocks_.push_back(SelectedBlock{frontKeys, candidate.text, inputs, candidate.reading});
        buffer_.erase(0, frontKeys.size());
        pendingCommitBuffer_.reset();
        updateComposition(client);
        return true;
    }
    const std::string phraseText = selectedText() + candidate.text;
    std::vector<std::string> phraseReading;
    for (const SelectedBlock& block : selectedBlocks_) {
        phraseReading.insert(phraseReading.end(), block.reading.begin(), block.reading.end());
    }
    phraseReading.insert(phraseReading.end(), candidate.reading.begin(), candidate.reading.end());
    const int blockCount = static_cast<int>(selectedBlocks_.size());
    const base::Instant chosenAt = context_.clock().now();
    const bool committed = commit(candidate.text, client);
    // A phrase is learned as a whole only once it reached the client.
    if (committed && blockCount > 0) {
        context_.engineQueue().add(std::make_unique<LearnPhraseJob>(
            context_.engine(), LearnPhraseJob::Request{phraseText, phraseReading, blockCount + 1, chosenAt}));
    }
    return committed;
}

int VernioInputController::coveredKeys(const engine::MacOSPinyinCandidate& candidate) const {
    const int length = candidate.rawConsumed ? *candidate.rawConsumed
                                             : context_.schemes().rawPrefixLength(inputScheme_, buffer_, candidate.consumed);
    return std::min(length, static_cast<int>(buffer_.size()));
}

std::vector<std::string> VernioInputController::learningInputs(std::string_view frontKeys) const {
    std::string all = letters(buffer_);
    std::string front = letters(frontKeys);
    if (all == front) return {std::move(front)};
    return {std::move(all), std::move(front)};
}

void VernioInputController::learnSelection(const std::string& text, const std::vector<std::string>& inputs,
                                           const engine::MacOSPinyinCandidate& candidate) {
    context_.engineQueue().add(std::make_unique<LearnSelectionJob>(
        context_.engine(), context_.clock(),
        LearnSelectionJob::Request{text, inputs, candidate, engine::SelectionAction::choose, context_.clock().now()}));
}

void VernioInputController::withdrawSelection(const std::string& text, const std::vector<std::string>& inputs) {
    // Stamped when the job runs.
    context_.engineQueue().add(std::make_unique<LearnSelectionJob>(
        context_.engine(), context_.clock(),
        LearnSelectionJob::Request{text, inputs, std::nullopt, engine::SelectionAction::undo, std::nullopt}));
}

bool VernioInputController::commit(std::string_view text, const TextClient& client) {
    const std::size_t units = base::countUtf16Units(text);
    if (client == nullptr) {
        context_.diagnostics().record(
            [&] { return "commit failed reason=missing-client output=" + std::to_string(units); });
        return false;
    }
    context_.diagnostics().record([&] { return "commit begin output=" + std::to_string(units); });
    const std::string output = selectedText() + std::string(text);
    lastMarkedText_.reset();
    buffer_.clear();
    selectedBlocks_.clear();
    invalidateDecode();
    candidatePanel_.hide();
    // Replaces the client's marked text.
    client->insertText(imk::toUtf16(output), imk::kNotFoundRange);
    context_.diagnostics().record([] { return std::string("commit inserted-text"); });
    return true;
}

bool VernioInputController::commitFirstCandidate(const TextClient& client) {
    if (buffer_.empty()) return !selectedBlocks_.empty() && commit("", client);
    if (hasCurrentSnapshot()) {
        if (snapshot_->candidates.empty()) return true;
        return commitCandidate(candidatePanel_.activeCandidateIndex(), client);
    }
    pendingCommitBuffer_ = buffer_;
    pendingSelectionIndex_.reset();
    return true;
}

// A key that ends the composition and then reaches the application must find
// the composition's text in the client already, in the order it was typed.
bool VernioInputController::commitBeforePassingKeyOn(const TextClient& client) {
    if (buffer_.empty()) return commitFirstCandidate(client);
    const bool resultArrived = hasCurrentSnapshot() && !snapshot_->candidates.empty();
    if (resultArrived && commitCandidate(candidatePanel_.activeCandidateIndex(), client) && buffer_.empty()) {
        return true;
    }
    // No candidate for these keys yet, or one that covered only their front:
    // what is left goes in as typed, before the key.
    pendingCommitBuffer_.reset();
    pendingSelectionIndex_.reset();
    return commit(buffer_, client);
}

void VernioInputController::clearComposition(const TextClient& client) {
    lastMarkedText_.reset();
    buffer_.clear();
    selectedBlocks_.clear();
    invalidateDecode();
    if (client != nullptr) client->setMarkedText(imk::MarkedText{}, imk::Range{0, 0}, imk::kNotFoundRange);
    candidatePanel_.hide();
}

bool VernioInputController::deleteBackward(const TextClient& client) {
    pendingCommitBuffer_.reset();
    if (!buffer_.empty()) {
        buffer_.pop_back();  // one key: the buffer holds ASCII only
        updateComposition(client);
        return true;
    }
    if (!selectedBlocks_.empty()) {
        SelectedBlock block = std::move(selectedBlocks_.back());
        selectedBlocks_.pop_back();
        buffer_ = block.raw;
        lastLearning_.reset();
        withdrawSelection(block.text, block.learningInputs);
        updateComposition(client);
        return true;
    }
    if (!lastLearning_) return false;
    // The client deletes the committed text itself.
    withdrawSelection(lastLearning_->text, lastLearning_->inputs);
    lastLearning_.reset();
    return false;
}

}  // namespace orvane::ime
