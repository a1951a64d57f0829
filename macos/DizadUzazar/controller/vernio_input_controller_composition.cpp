// The controller's composition road: marked text at once, the pending panel,
// a decode on the engine queue, and its result shown only while current.
#include <string>
#include <utility>
#include <vector>

#include "base/unicode_text.h"
#include "macos/DizadUzazar/app/input_method_context.h"
#include "macos/DizadUzazar/controller/vernio_input_controller.h"
#include "macos/DizadUzazar/engine_seam/prepare_engine_job.h"
#include "macos/DizadUzazar/schemes/composition_decode_job.h"
#include "platform/input_method_kit/utf16_text.h"

namespace orvane::ime {
namespace {

// A learned or constructed phrase carries a star in the panel; the
// renderability filter judges this same form.
std::string displayForm(const engine::MacOSPinyinCandidate& candidate) {
    return candidate.isPhrase ? "★" + candidate.text : candidate.text;
}

std::vector<std::string> displayForms(const std::vector<engine::MacOSPinyinCandidate>& candidates) {
    std::vector<std::string> forms;
    forms.reserve(candidates.size());
    for (const auto& candidate : candidates) forms.push_back(displayForm(candidate));
    return forms;
}

}  // namespace

void VernioInputController::updateComposition(const TextClient& client) {
    if (!acceptsInput_ || client == nullptr) return;
    hideIndicatorIfOwner();
    invalidateDecode();
    requestedCandidateLimit_ = kCandidateLimitStep;
    const std::int64_t revision = inputRevision_;
    if (!lastMarkedText_ || lastMarkedText_->empty()) pendingAnchorRect_ = {};  // a composition starts
    publishMarkedText(selectedText() + displayInput(buffer_), *client);
    // The client may have called back into the controller from inside.
    if (!isCurrent(revision)) return;
    if (buffer_.empty()) {
        candidatePanel_.hide();
        return;
    }
    ensureShiftPolling();
    CompositionAnchor& anchor = context_.compositionAnchor();
    // One anchor per composition for the client that reports it slowly, while usable.
    if (!isDoubaoClient_ || !isUsableCompositionRect(pendingAnchorRect_, anchor.screenFrames())) {
        pendingAnchorRect_ =
            context_.diagnostics().measure("anchor", [&] { return anchor.anchorRect(*client, anchorRequest()); });
    }
    if (!isCurrent(revision)) return;
    candidatePanel_.setPending(pendingAnchorRect_, engineReadiness());
    if (engineState_ == EngineState::prepared) {
        scheduleDecode(client, PageOnShow::reset);
    } else {
        prepareLexiconAsync();
    }
}

AnchorRequest VernioInputController::anchorRequest() const {
    return AnchorRequest{
        .bufferUnits = static_cast<std::int64_t>(base::countUtf16Units(buffer_)),
        .client = isDoubaoClient_ ? ClientKind::windowChecked : ClientKind::ordinary,
    };
}

void VernioInputController::publishMarkedText(const std::string& text, imk::TextInputClient& client) {
    if (lastMarkedText_ == text) return;  // the client shows it already
    lastMarkedText_ = text;
    imk::MarkedText marked;
    std::int64_t length = 0;
    context_.diagnostics().measure("marked", [&] {
        marked.text = imk::toUtf16(text);
        length = static_cast<std::int64_t>(marked.text.size());
        if (length > 0) {
            if (auto attributes = markForStyle(3, imk::Range{0, length})) marked.attributes = std::move(*attributes);
        }
    });
    // The caret at the end of the marked text; an empty text removes it.
    client.setMarkedText(marked, imk::Range{length, 0}, imk::Range{imk::kNotFound, 0});
}

void VernioInputController::scheduleDecode(const std::weak_ptr<imk::TextInputClient>& client, PageOnShow page) {
    ++inputRevision_;
    DecodeCapture capture{
        .revision = inputRevision_,
        .scheme = inputScheme_,
        .buffer = buffer_,
        .chosenText = selectedText(),
        .limit = requestedCandidateLimit_,
        .anchor = pendingAnchorRect_,
        .client = client,
        .page = page,
        .previousCount = snapshot_ ? snapshot_->candidates.size() : 0,
        .previousPage = candidatePanel_.pageIndex(),
    };
    // Typing never waits: the request goes out now, and a newer one cancels
    // it through the worker and the revision.
    CompositionDecodeRequest request{
        .scheme = capture.scheme,
        .buffer = capture.buffer,
        .chosenText = capture.chosenText,
        .limit = capture.limit,
        // Runs on the engine queue; the context outlives every queued job.
        .displayFilter = [&renderability = context_.renderability()](const engine::MacOSPinyinCandidate& candidate) {
            return renderability.isRenderable(displayForm(candidate));
        },
    };
    decoderWorker_.submit(std::make_unique<CompositionDecodeJob>(
        context_.schemes(), context_.diagnostics(), context_.mainThread(), std::move(request),
        [this, alive = lifetime_.watch(), capture = std::move(capture)](engine::MacOSPinyinSnapshot snapshot) {
            if (alive) showDecodeResult(capture, std::move(snapshot));
        }));
}

bool VernioInputController::isStale(const DecodeCapture& capture) const {
    return !acceptsInput_ || inputRevision_ != capture.revision || buffer_ != capture.buffer ||
           inputScheme_ != capture.scheme || selectedText() != capture.chosenText;
}

void VernioInputController::showDecodeResult(const DecodeCapture& capture, engine::MacOSPinyinSnapshot snapshot) {
    if (isStale(capture)) return;
    // Decoded before the latest learning: decode again, behind that learning on the queue.
    if (snapshot.learningVersion != context_.engine().storedLearningVersion()) {
        scheduleDecode(capture.client, capture.page);
        return;
    }
    snapshot_ = std::move(snapshot);
    snapshotRaw_ = capture.buffer;
    const std::string& spelling = snapshot_->spelling;
    if (spelling != displayInput(buffer_)) {
        if (const TextClient client = capture.client.lock()) {
            publishMarkedText(capture.chosenText + spelling, *client);
            if (!isCurrent(capture.revision)) return;
        }
    }
    const std::size_t count = snapshot_->candidates.size();
    context_.diagnostics().measure("panel", [&] {
        candidatePanel_.show(displayForms(snapshot_->candidates), capture.anchor, capture.page);
    });
    // A "more" request brought new candidates: step onto the first new page.
    if (capture.page == PageOnShow::preserve && capture.previousCount < count &&
        candidatePanel_.pageIndex() == capture.previousPage && candidatePanel_.isExpanded()) {
        candidatePanel_.movePage(1);
    }
    carryOutPendingCommit(capture);
}

void VernioInputController::carryOutPendingCommit(const DecodeCapture& capture) {
    if (!pendingCommitBuffer_ || *pendingCommitBuffer_ != capture.buffer) return;
    const std::optional<int> index = std::exchange(pendingSelectionIndex_, std::nullopt);
    pendingCommitBuffer_.reset();
    const TextClient client = capture.client.lock();
    if (!index) {
        (void)commitFirstCandidate(client);
    } else {
        (void)commitCandidate(*index, client);
    }
}

void VernioInputController::invalidateDecode() {
    ++inputRevision_;
    decoderWorker_.cancel();
    snapshot_.reset();
    snapshotRaw_.clear();
    pendingCommitBuffer_.reset();
    pendingSelectionIndex_.reset();
}

EngineReadiness VernioInputController::engineReadiness() const {
    switch (engineState_) {
        case EngineState::prepared: return EngineReadiness::ready;
        case EngineState::failed: return EngineReadiness::failed;
        case EngineState::notPrepared:
        case EngineState::preparing: break;
    }
    return EngineReadiness::loading;
}

void VernioInputController::prepareLexiconAsync() {
    if (engineState_ != EngineState::notPrepared) return;
    engineState_ = EngineState::preparing;
    context_.engineQueue().add(std::make_unique<PrepareEngineJob>(
        context_.engine(), context_.mainThread(), [this, alive = lifetime_.watch()](bool ready) {
            if (alive) completeLexiconPreparation(ready);
        }));
}

void VernioInputController::completeLexiconPreparation(bool ready) {
    engineState_ = ready ? EngineState::prepared : EngineState::failed;
    context_.diagnostics().record([&] { return std::string("complete-lexicon ready=") + diagnosticFlag(ready); });
    if (!acceptsInput_ || buffer_.empty()) return;
    const TextClient client = activeOrSessionClient();
    if (client == nullptr) return;
    // A commit asked for while the engine loaded stays pending across this
    // update and is carried out by the first decode result.
    std::optional<std::string> pendingBuffer = pendingCommitBuffer_;
    std::optional<int> pendingIndex = pendingSelectionIndex_;
    updateComposition(client);
    pendingCommitBuffer_ = std::move(pendingBuffer);
    pendingSelectionIndex_ = pendingIndex;
}

}  // namespace orvane::ime
