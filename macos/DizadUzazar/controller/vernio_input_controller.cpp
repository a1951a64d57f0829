// The controller's creation and teardown, activation and deactivation, the
// claim of the input session, the resolution of the client and the
// framework's string queries.
#include "macos/DizadUzazar/controller/vernio_input_controller.h"

#include <thread>

#include "base/unicode_text.h"
#include "macos/DizadUzazar/app/input_method_context.h"
#include "macos/DizadUzazar/schemes/double_pinyin_decoder.h"
#include "platform/input_method_kit/utf16_text.h"

namespace orvane::ime {
namespace {

// A prefix match, so every bundle identifier that begins with these characters counts, while the
// "unknown" that stands for a missing identifier does not.
bool isDoubaoBundle(std::string_view bundleIdentifier) {
    return bundleIdentifier.starts_with("com.bot.pc.doubao");
}

}  // namespace

std::unique_ptr<VernioInputController> VernioInputController::create(const imk::SessionStart& start,
                                                                     InputMethodContext& context) {
    // The base class has to accept the session first: without its initialization there is nothing
    // to construct from, and the caller gets null. The constructor is private, which rules out
    // std::make_unique and leaves the plain new below.
    const std::optional<imk::BaseInitialization> base = start.initializeBase();
    if (!base) return nullptr;
    return std::unique_ptr<VernioInputController>(new VernioInputController(*base, start.client(), context));
}

VernioInputController::VernioInputController(const imk::BaseInitialization& base, const imk::Sender& client,
                                             InputMethodContext& context)
    : imk::InputController(base),
      context_(context),
      id_(context.nextControllerId()),
      decoderWorker_(context.engineQueue()),
      panelWindow_(context.makePanelWindow()),
      candidatePanel_(*panelWindow_),
      inputScheme_(context.settings().scheme()),
      inputPreferences_(context.settings().preferences()) {
    const std::string bundle = clientBundleIdentifier(client);
    isDoubaoClient_ = isDoubaoBundle(bundle);
    context_.diagnostics().record([&] {
        return std::string("controller-init sender=") + diagnosticFlag(client.isPresent()) +
               " stored-client=" + diagnosticFlag(this->client() != nullptr) + " app=" + bundle +
               " main=" + diagnosticFlag(isMainThread());
    });
    installPanelCallbacks();
    prepareLexiconAsync();
}

VernioInputController::~VernioInputController() {
    stopShiftPolling();
    // The indicator remembers its owner without keeping it; it must not
    // name a controller that is gone.
    hideIndicatorIfOwner();
}

// Both callbacks hold a bare pointer to the controller and a lifetime watch beside it. The watch
// is tested before the pointer is used, so a callback that arrives after teardown does nothing.
void VernioInputController::installPanelCallbacks() {
    candidatePanel_.onCandidateSelected = [this, alive = lifetime_.watch()](int index) {
        if (alive) choosePanelCandidate(index);
    };
    candidatePanel_.onRequestMore = [this, alive = lifetime_.watch()] {
        if (alive) requestMoreCandidates();
    };
}

void VernioInputController::choosePanelCandidate(int index) {
    if (!acceptsInput_) return;
    const TextClient client = activeOrSessionClient();
    if (client != nullptr) (void)commitCandidate(index, client);
}

// Raises the limit and decodes the same keys again, as long as the shown result belongs to the
// current buffer. With the limit at 90 and 90 candidates shown, the limit becomes 180; if that
// decode yields 130, the next request stops at the size test because 130 is short of 180.
void VernioInputController::requestMoreCandidates() {
    const TextClient client = activeOrSessionClient();
    if (client == nullptr || !snapshot_ || snapshotRaw_ != buffer_) return;
    // A result short of the limit has no more to give.
    if (snapshot_->candidates.size() != static_cast<std::size_t>(requestedCandidateLimit_)) return;
    requestedCandidateLimit_ += kCandidateLimitStep;
    scheduleDecode(client, PageOnShow::preserve);
}

// A sender that is present decides alone: if it is no text client the result is null, without
// falling back to the active client. Only an absent sender leads to the fallback.
VernioInputController::TextClient VernioInputController::textClient(const imk::Sender& sender) const {
    if (sender.isPresent()) return sender.textInputClient();  // null for an object of another kind
    return activeOrSessionClient();
}

// The active client is held weakly, so it may have gone; the client the session was created with
// then takes its place, and that one can be null too.
VernioInputController::TextClient VernioInputController::activeOrSessionClient() const {
    if (TextClient active = activeTextClient_.lock()) return active;
    return client();
}

std::string VernioInputController::clientBundleIdentifier(const imk::Sender& sender) {
    const TextClient& client = sender.textInputClient();
    if (client == nullptr) return "unknown";
    return client->bundleIdentifier().value_or("unknown");
}

void VernioInputController::activateServer(const imk::Sender& sender) {
    resetSmartEditing();
    const TextClient& newClient = sender.textInputClient();
    const std::string senderBundle = clientBundleIdentifier(sender);
    isDoubaoClient_ = isDoubaoBundle(senderBundle);
    // Worked out before the two assignments below, which overwrite the state it compares. A
    // composition survives only a repeated activation for the same client; after a deactivation
    // acceptsInput_ is false and nothing is kept.
    const bool compositionSurvives = acceptsInput_ && imk::sameClient(activeTextClient_, newClient) &&
                                     hasComposition();
    acceptsInput_ = true;
    activeTextClient_ = newClient;
    activeClientBundleIdentifier_ =
        sender.isPresent() ? senderBundle : clientBundleIdentifier(imk::Sender::client(client()));
    claimInputSession();
    if (!compositionSurvives) {
        // Dropped uninserted: the client it was typed into is not this one.
        lastMarkedText_.reset();
        invalidateDecode();
        selectedBlocks_.clear();
        buffer_.clear();
        // The scheme is read again only when no composition survives, because the keys in the
        // buffer are interpreted under inputScheme_ and would change meaning halfway. The
        // preferences below are reloaded in either case.
        inputScheme_ = context_.settings().scheme();
        candidatePanel_.hide();
    }
    stopShiftPolling();
    inputPreferences_ = context_.settings().preferences();
    consumedShiftPress_ = false;
    lastModifiers_ = context_.systemInput().hardwareModifiers().limitedToKnown();
    hideIndicatorIfOwner();
    ensureShiftPolling();
    // Every activation retries a failed preparation.
    if (engineState_ == EngineState::failed) engineState_ = EngineState::notPrepared;
    prepareLexiconAsync();
    context_.diagnostics().record([&] {
        return std::string("activate sender=") + diagnosticFlag(sender.isPresent()) +
               " client=" + diagnosticFlag(textClient(sender) != nullptr) + " app=" + senderBundle;
    });
}

// Makes this controller the active one, and returns at once if it already is. The previous holder
// is not deactivated: it loses its Shift polling and its indicator and has its Shift press marked
// as consumed, but its composition and acceptsInput_ stay as they are.
void VernioInputController::claimInputSession() {
    ActiveControllerSlot& slot = context_.activeController();
    if (slot.holds(*this)) return;
    if (VernioInputController* previous = slot.get()) {
        previous->stopShiftPolling();
        previous->consumedShiftPress_ = true;
        previous->hideIndicatorIfOwner();
    }
    slot.set(*this, lifetime_.watch());
    hasOwnedInputSession_ = true;
}

void VernioInputController::deactivateServer(const imk::Sender& sender) {
    resetSmartEditing();
    context_.diagnostics().record([&] {
        return "deactivate sender=" + std::string(diagnosticFlag(sender.isPresent())) +
               " app=" + clientBundleIdentifier(sender) +
               " buffer=" + std::to_string(base::countUtf16Units(buffer_));
    });
    acceptsInput_ = false;
    // Another controller may have claimed the slot before this one is deactivated; clearing it
    // without the test would remove that new owner.
    if (context_.activeController().holds(*this)) context_.activeController().clear();
    // Taken before the invalidation drops the shown result.
    const std::string text = currentCompleteText();
    invalidateDecode();
    // Without a sender there is nowhere to insert the text, and the composition is dropped. The
    // result of the commit is ignored because the state is cleared below whether or not it
    // succeeded.
    if (hasComposition() && sender.isPresent()) (void)commit(text, sender.textInputClient());
    buffer_.clear();
    selectedBlocks_.clear();
    activeTextClient_.reset();
    stopShiftPolling();
    pendingCommitBuffer_.reset();
    consumedShiftPress_ = false;
    lastModifiers_ = {};
    candidatePanel_.hide();
    hideIndicatorIfOwner();
}

// After deactivateServer acceptsInput_ is false, so a late request from the framework inserts
// nothing a second time.
void VernioInputController::commitComposition(const imk::Sender& sender) {
    if (!acceptsInput_ || !sender.isPresent() || !hasComposition()) return;
    (void)commit(currentCompleteText(), sender.textInputClient());
}

std::u16string VernioInputController::composedString(const imk::Sender& /*sender*/) {
    return imk::toUtf16(selectedText() + displayInput(buffer_));
}

// The keys as typed, with the chosen blocks turned back into what they covered: a block with raw
// "ni" before a buffer of "hao" gives "nihao", where composedString shows the block's text
// instead.
std::u16string VernioInputController::originalString(const imk::Sender& /*sender*/) {
    std::string keys;
    for (const SelectedBlock& block : selectedBlocks_) keys += block.raw;
    return imk::toUtf16(keys + buffer_);
}

void VernioInputController::hideIndicatorIfOwner() { context_.languageIndicator().hideIfOwnedBy(id_); }

std::string VernioInputController::selectedText() const {
    std::string text;
    for (const SelectedBlock& block : selectedBlocks_) text += block.text;
    return text;
}

// The first candidate counts only if it covers the whole buffer; otherwise the raw keys are
// returned, so no typed key is lost. In full pinyin "xi'an" has 4 letters: a first candidate with
// consumed 4 gives its text, one with consumed 2 gives "xi'an" itself. A stale or empty result
// also gives the raw keys.
std::string VernioInputController::currentCompleteText() const {
    if (hasCurrentSnapshot() && !snapshot_->candidates.empty()) {
        const engine::MacOSPinyinCandidate& first = snapshot_->candidates.front();
        if (static_cast<int>(letters(buffer_).size()) == first.consumed) return first.text;
    }
    return buffer_;
}

std::string VernioInputController::displayInput(std::string_view raw) const {
    return context_.schemes().displayInput(inputScheme_, raw);
}

// Double-pinyin keys are decoded to full pinyin before the filter, so the length counts
// full-pinyin letters, which can differ from the number of keys pressed. Separators such as the
// apostrophe are dropped, and case is kept.
std::string VernioInputController::letters(std::string_view keys) const {
    const std::string fullPinyin =
        isDoublePinyin(inputScheme_) ? DoublePinyinDecoder::decode(keys, inputScheme_) : std::string(keys);
    std::string result;
    for (const char c : fullPinyin) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) result += c;
    }
    return result;
}

bool VernioInputController::isMainThread() const { return std::this_thread::get_id() == context_.mainThreadId(); }

}  // namespace orvane::ime
