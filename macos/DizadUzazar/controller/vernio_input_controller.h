// The input controller: one per client input session. It turns key events
// into a pinyin composition shown as marked text, has the engine decode it on
// the engine queue, shows the candidates in its panel and commits the chosen
// text to the client, teaching the engine what was chosen.
//
// One class, its members split over files by concern:
//   vernio_input_controller.cpp              creation, teardown, activation, queries
//   vernio_input_controller_composition.cpp  marked text, decode scheduling, engine preparation
//   vernio_input_controller_commit.cpp       candidate choice, commits, selected blocks, undo
//   vernio_input_controller_keys.cpp         key events
//   vernio_input_controller_language.cpp     Shift, the language toggle, punctuation
//   vernio_input_controller_menu.cpp         the input menu, scheme switching, stored settings
//   vernio_input_controller_smart_editing.cpp numbered-list continuation
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/lifetime_guard.h"
#include "base/scheduler.h"
#include "macos/DizadUzazar/controller/composition_anchor.h"
#include "macos/DizadUzazar/controller/controller_id.h"
#include "macos/DizadUzazar/controller/editing_context.h"
#include "macos/DizadUzazar/controller/selected_block.h"
#include "macos/DizadUzazar/engine/records/macos_pinyin_snapshot.h"
#include "macos/DizadUzazar/engine/worker/macos_pinyin_worker.h"
#include "macos/DizadUzazar/panel/expandable_candidate_panel_controller.h"
#include "macos/DizadUzazar/schemes/input_behavior_preferences.h"
#include "macos/DizadUzazar/schemes/pinyin_input_scheme.h"
#include "platform/events/modifier_flags.h"
#include "platform/input_method_kit/input_controller.h"

namespace orvane::ime {

class InputMethodContext;

// Thread use: the framework calls every entry point on the main thread, and
// everything here runs there. Decode jobs, preparation and learning run on
// the engine queue with copies of what they need; their results hop back
// through the main-thread poster and check that the controller still exists.
class VernioInputController final : public imk::InputController {
public:
    using TextClient = std::shared_ptr<imk::TextInputClient>;

    // The framework's initWithServer:delegate:client:. None when the base
    // class refuses the session. The context must outlive the controller.
    static std::unique_ptr<VernioInputController> create(const imk::SessionStart& start,
                                                         InputMethodContext& context);
    // Teardown: nothing the controller handed out acts on it afterwards.
    ~VernioInputController() override;

    // Session lifecycle.
    void activateServer(const imk::Sender& sender) override;
    void deactivateServer(const imk::Sender& sender) override;
    void commitComposition(const imk::Sender& sender) override;
    std::u16string composedString(const imk::Sender& sender) override;
    std::u16string originalString(const imk::Sender& sender) override;

    // Keys.
    imk::EventMask recognizedEvents(const imk::Sender& sender) override;
    imk::KeyHandling handleEvent(const imk::KeyEvent& event, const imk::Sender& sender) override;

    // The input menu, built anew for every request, and its actions.
    imk::Menu menu() override;
    void useFullPinyin(const imk::Sender& sender) override;
    void useFlypy(const imk::Sender& sender) override;
    void useNaturalDoublePinyin(const imk::Sender& sender) override;
    void useMicrosoftDoublePinyin(const imk::Sender& sender) override;
    void toggleInputLanguageFromMenu(const imk::Sender& sender) override;
    void toggleChinesePunctuationFromMenu(const imk::Sender& sender) override;
    void clearPinyinLearning(const imk::Sender& sender) override;
    void openOrvaneSettings(const imk::Sender& sender) override;

    ControllerId id() const { return id_; }
    const ExpandableCandidatePanelController& candidatePanel() const { return candidatePanel_; }
    // The panel's click, as its window reports it.
    void clickCandidate(int index) { candidatePanel_.selectCandidate(index); }

    // Candidates asked for per decode, and the step by which a "more" request raises it.
    static constexpr int kCandidateLimitStep = 90;

private:
    // Where the engine preparation of this controller stands.
    enum class EngineState { notPrepared, preparing, prepared, failed };

    // What a decode request captured when it was made.
    struct DecodeCapture {
        std::int64_t revision = 0;
        PinyinInputScheme scheme = PinyinInputScheme::fullPinyin;
        std::string buffer;
        std::string chosenText;
        int limit = 0;
        ScreenRect anchor;
        std::weak_ptr<imk::TextInputClient> client;
        PageOnShow page = PageOnShow::reset;
        std::size_t previousCount = 0;
        int previousPage = 0;
    };

    VernioInputController(const imk::BaseInitialization& base, const imk::Sender& client,
                          InputMethodContext& context);

    // --- lifecycle and queries (vernio_input_controller.cpp) ---
    void installPanelCallbacks();
    void choosePanelCandidate(int index);
    void requestMoreCandidates();
    TextClient textClient(const imk::Sender& sender) const;
    TextClient activeOrSessionClient() const;
    static std::string clientBundleIdentifier(const imk::Sender& sender);
    void claimInputSession();
    void hideIndicatorIfOwner();
    std::string selectedText() const;
    std::string currentCompleteText() const;
    std::string displayInput(std::string_view raw) const;
    std::string letters(std::string_view keys) const;
    bool isMainThread() const;

    // --- composition (vernio_input_controller_composition.cpp) ---
    void updateComposition(const TextClient& client);
    void publishMarkedText(const std::string& text, imk::TextInputClient& client);
    // What the anchor needs of this controller's composition and client.
    AnchorRequest anchorRequest() const;
    void scheduleDecode(const std::weak_ptr<imk::TextInputClient>& client, PageOnShow page);
    void showDecodeResult(const DecodeCapture& capture, engine::MacOSPinyinSnapshot snapshot);
    bool isStale(const DecodeCapture& capture) const;
    void carryOutPendingCommit(const DecodeCapture& capture);
    void invalidateDecode();
    void prepareLexiconAsync();
    void completeLexiconPreparation(bool ready);
    bool isCurrent(std::int64_t revision) const { return acceptsInput_ && inputRevision_ == revision; }
    bool hasCurrentSnapshot() const { return snapshot_.has_value() && snapshotRaw_ == buffer_; }
    EngineReadiness engineReadiness() const;

    // --- commits (vernio_input_controller_commit.cpp) ---
    [[nodiscard]] bool commitCandidate(int index, const TextClient& client);
    [[nodiscard]] bool commit(std::string_view text, const TextClient& client);
    [[nodiscard]] bool commitFirstCandidate(const TextClient& client);
    [[nodiscard]] bool commitBeforePassingKeyOn(const TextClient& client);
    void clearComposition(const TextClient& client);
    [[nodiscard]] bool deleteBackward(const TextClient& client);
    std::vector<std::string> learningInputs(std::string_view frontKeys) const;
    int coveredKeys(const engine::MacOSPinyinCandidate& candidate) const;
    void learnSelection(const std::string& text, const std::vector<std::string>& inputs,
                        const engine::MacOSPinyinCandidate& candidate);
    void withdrawSelection(const std::string& text, const std::vector<std::string>& inputs);

    // --- keys (vernio_input_controller_keys.cpp) ---
    imk::KeyHandling handleInput(std::u16string_view text, std::uint16_t keyCode, events::ModifierFlags modifiers,
                                 const imk::Sender& sender);
    void prepareForKey(std::u16string_view text, std::uint16_t keyCode, events::ModifierFlags modifiers,
                       const imk::Sender& sender, const TextClient& client);
    imk::KeyHandling decideKey(std::u16string_view text, std::uint16_t keyCode, events::ModifierFlags modifiers,
                               const imk::Sender& sender, const TextClient& client);
    imk::KeyHandling decidePanelOrPunctuationKey(std::u16string_view text, std::uint16_t keyCode,
                                                 const imk::Sender& sender, const TextClient& client,
                                                 std::optional<EditingContext> savedDeletedPeriod);
    imk::KeyHandling handleSmartPeriod(const std::string& mark, const imk::Sender& sender, const TextClient& client,
                                       std::optional<EditingContext> savedDeletedPeriod);
    imk::KeyHandling commitPunctuation(const std::string& mark, const TextClient& client);
    std::optional<int> candidateSelectionIndex(std::u16string_view text) const;
    bool hasComposition() const { return !buffer_.empty() || !selectedBlocks_.empty(); }

    // --- language, Shift and punctuation (vernio_input_controller_language.cpp) ---
    void ensureShiftPolling();
    void pollHardwareShift();
    void stopShiftPolling();
    imk::KeyHandling handleModifierChange(const imk::KeyEvent& event, const imk::Sender& sender);
    void toggleInputLanguage(const imk::Sender& sender);
    void toggleChinesePunctuation();
    // Asking for a quote flips its alternation: ask only to commit the mark.
    std::optional<std::string> chinesePunctuation(std::u16string_view character);

    // --- the input menu and stored settings (vernio_input_controller_menu.cpp) ---
    void setInputScheme(PinyinInputScheme scheme);
    void syncInputSchemeIfIdle();

    // --- numbered lists and the editing context (vernio_input_controller_smart_editing.cpp) ---
    void observeNumberedReturn();
    void finishNumberedReturn();
    void resetSmartEditing();

    // Collaborators.
    InputMethodContext& context_;
    const ControllerId id_;

    // The composition: raw keys not chosen yet (ASCII: letters, ";" and "'")
    // after the blocks chosen for its front.
    std::string buffer_;
    std::vector<SelectedBlock> selectedBlocks_;

    // Decoding. A request or result is current only while inputRevision_
    // equals its revision; snapshot_ and snapshotRaw_ are set and cleared together.
    engine::MacOSPinyinWorker decoderWorker_;
    std::optional<std::string> lastMarkedText_;  // none: no composition shown yet
    bool isDoubaoClient_ = false;
    std::int64_t inputRevision_ = 0;
    std::optional<engine::MacOSPinyinSnapshot> snapshot_;
    std::string snapshotRaw_;
    ScreenRect pendingAnchorRect_;
    int requestedCandidateLimit_ = kCandidateLimitStep;
    std::optional<LearnedChoice> lastLearning_;
    std::unique_ptr<CandidatePanelWindow> panelWindow_;  // before the panel, which draws into it
    ExpandableCandidatePanelController candidatePanel_;

    // Language and Shift.
    bool consumedShiftPress_ = false;
    events::ModifierFlags lastModifiers_;
    bool hardwareShiftWasPressed_ = false;
    PinyinInputScheme inputScheme_;
    InputBehaviorPreferences inputPreferences_;
    bool isEnglishMode_ = false;
    base::TimerHandle shiftPollingTimer_;  // empty: not polling
    bool nextDoubleQuoteOpens_ = true;
    bool nextSingleQuoteOpens_ = true;

    // Engine preparation and a commit waiting for the decode of these keys.
    EngineState engineState_ = EngineState::notPrepared;
    std::optional<std::string> pendingCommitBuffer_;
    std::optional<int> pendingSelectionIndex_;  // none: the panel's highlighted candidate

    // Session.
    bool acceptsInput_ = true;
    bool hasOwnedInputSession_ = false;
    std::weak_ptr<imk::TextInputClient> activeTextClient_;
    std::string activeClientBundleIdentifier_ = "unknown";

    // Smart editing; each period state lives for one key.
    std::optional<EditingContext> numericPeriod_;
    std::optional<EditingContext> deletedNumericPeriod_;
    std::optional<NumberedReturn> pendingNumberedReturn_;
    std::uint64_t editingRevision_ = 0;  // wraps; compared for equality only
    std::vector<base::TimerHandle> numberingConfirmations_;

    base::LifetimeGuard lifetime_;  // last: dead before the members above go
};

}  // namespace orvane::ime
