// A text document that answers the input method as a text-input client, and
// the application around it that handles the keys the input method passes on.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/scheduler.h"
#include "platform/input_method_kit/key_event.h"
#include "platform/input_method_kit/text_input_client.h"

namespace orvane::testing::typing {

// One client call or application action: its name, its arguments and its
// answer, written the way a test expects them, e.g.
//   insertText("你好", (NotFound, NotFound))
//   markedRange() -> (0, 2)
//   app.insertText("/", (NotFound, 0))
struct DocumentCall {
    std::string name;
    std::string arguments;
    std::string answer;  // empty for calls without one

    std::string line() const;
    friend bool operator==(const DocumentCall&, const DocumentCall&) = default;
};

// How a document answers the caret rectangle of a character index (y-up
// screen points); the default is the monospace line of monospaceCarets().
using CaretRectangles = std::function<imk::Rect(std::int64_t index)>;

// One line of glyphs `advance` wide and `height` high, its first at `origin`.
CaretRectangles monospaceCarets(imk::Rect origin = {0, 0, 10, 20}, double advance = 10);
// A client that never fills the rectangle.
CaretRectangles zeroCarets();
// A client that answers only index `index` (with `rect`), zero for the rest.
CaretRectangles onlyIndexCarets(std::int64_t index, imk::Rect rect);

// UTF-16 text with a selection and a marked range, truthful to every call:
// a replacement range of kNotFound targets the marked range, else the
// selection; setMarkedText marks the new text and puts the selection at
// `selectionRange` inside it; insertText unmarks and puts the caret after the
// inserted text. Out-of-bounds ranges are clamped to the document. Every call
// is logged with its arguments and answer; hooks let a test act from inside
// a call (deactivate, type) to exercise re-entrancy. Main thread only.
class FakeTextDocument final : public imk::TextInputClient {
public:
    struct Options {
        std::u16string text;
        // Defaults to the caret at the end of `text`.
        std::optional<imk::Range> selection;
        std::optional<std::string> bundleIdentifier = std::string("com.example.editor");
    };

    enum class HookTime { beforeEffect, afterEffect };

    explicit FakeTextDocument(Options options);
    static std::shared_ptr<FakeTextDocument> create(Options options) {
        return std::make_shared<FakeTextDocument>(std::move(options));
    }
    static std::shared_ptr<FakeTextDocument> create() { return create(Options{}); }

    // imk::TextInputClient
    void setMarkedText(const imk::MarkedText& text, imk::Range selectionRange, imk::Range replacementRange) override;
    void insertText(std::u16string_view text, imk::Range replacementRange) override;
    imk::Range markedRange() override;
    imk::Range selectedRange() override;
    std::int64_t length() override;
    imk::PlainTextRead stringFromRange(imk::Range range) override;
    std::optional<imk::AttributedSubstring> attributedSubstringFromRange(imk::Range range) override;
    std::optional<std::string> bundleIdentifier() override;
    imk::CharacterAttributes attributesForCharacterIndex(std::int64_t index) override;
    bool supportsProperty(imk::ClientProperty property) override;

    // The application's handling of a key the input method did not consume:
    // printable characters → insertText(chars, NotFound) replacing the marked
    // text; Return and keypad Enter → "\n"; Tab → "\t"; Delete → deletes the
    // selection, else the character (one unit or a surrogate pair) before the
    // caret; left/right arrows move the caret by one character (collapsing a
    // selection); up/down move to the start/end; keys
    // with Command or Control are only logged ("app.command"); Escape and
    // other function keys do nothing but are logged.
    void applyUnconsumedKey(const imk::KeyEvent& event);

    // Imperfect clients, for the smart-editing tests. Each policy stays until changed.
    enum class PlainReads {
        truthful,
        refused,  // no text: only attributed reads answer
        shifted,  // the text of the range one unit further on, named as such
        widened,  // one more unit on each side (within the document), named as such
    };
    void setPlainReads(PlainReads policy) { plainReads_ = policy; }
    enum class LengthAnswer { truthful, negative, notFound, oneTooMany };
    void setLengthAnswer(LengthAnswer answer) { lengthAnswer_ = answer; }
    // Units inside `paragraph` carry a text list of the client's own.
    void setNativeList(imk::Range paragraph) { nativeList_ = paragraph; }
    // What the application does with a Return passed on to it: its line break,
    // or sending the text (nothing inserted); after `delay` on `scheduler`
    // when one is given.
    enum class ReturnAction { lineFeed, crLf, carriageReturn, send };
    void setReturnAction(ReturnAction action, base::Scheduler* scheduler = nullptr, base::Microseconds delay = {}) {
        returnAction_ = action;
        returnScheduler_ = scheduler;
        returnDelay_ = delay;
    }

    // State, read without logging.
    const std::u16string& text() const { return text_; }
    std::string textUtf8() const;
    imk::Range selection() const { return selection_; }
    imk::Range marked() const { return marked_; }
    std::u16string markedText() const;
    std::string markedTextUtf8() const;
    // The attributes of the last setMarkedText.
    const imk::TextAttributes& markedAttributes() const { return markedAttributes_; }
    // Replaces the whole content without logging (the user editing elsewhere).
    void resetContent(std::u16string text, imk::Range selection);
    void setBundleIdentifier(std::optional<std::string> identifier) { bundleIdentifier_ = std::move(identifier); }
    void setCaretRectangles(CaretRectangles rectangles) { caretRectangles_ = std::move(rectangles); }

    // The log.
    const std::vector<DocumentCall>& calls() const { return calls_; }
    std::vector<std::string> callLines() const;
    // Calls other than the plain queries (markedRange, selectedRange, length,
    // bundleIdentifier, supportsProperty): the edits and reads that matter.
    std::vector<std::string> editLines() const;
    void clearCalls() { calls_.clear(); }

    // Runs `hook` once, at the next call named `callName` (e.g.
    // "setMarkedText"), before or after the call changes the document.
    void onNextCall(std::string callName, HookTime time, std::function<void()> hook);

private:
    struct Hook {
        std::string callName;
        HookTime time;
        std::function<void()> action;
    };
    void runHooks(std::string_view callName, HookTime time);
    void insertTextAsApplication(std::u16string_view text);
    void applyReturn();
    void deleteBackward();
    void moveCaret(char16_t arrow);
    imk::Range target(imk::Range replacementRange) const;
    imk::Range clamped(imk::Range range) const;
    void replace(imk::Range range, std::u16string_view text);
    void log(std::string name, std::string arguments, std::string answer = {});

    std::u16string text_;
    imk::Range selection_;
    imk::Range marked_{imk::kNotFound, 0};
    imk::TextAttributes markedAttributes_;
    std::optional<std::string> bundleIdentifier_;
    CaretRectangles caretRectangles_ = monospaceCarets();
    std::vector<DocumentCall> calls_;
    std::vector<Hook> hooks_;
    PlainReads plainReads_ = PlainReads::truthful;
    LengthAnswer lengthAnswer_ = LengthAnswer::truthful;
    std::optional<imk::Range> nativeList_;
    ReturnAction returnAction_ = ReturnAction::lineFeed;
    base::Scheduler* returnScheduler_ = nullptr;
    base::Microseconds returnDelay_{};
    std::vector<base::TimerHandle> pendingReturns_;
};

// "\"你好\"": UTF-16 text quoted for a log line.
std::string quoted(std::u16string_view text);

}  // namespace orvane::testing::typing
