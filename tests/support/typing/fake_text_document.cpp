// The fake document's editing rules and its call log.
#include "tests/support/typing/fake_text_document.h"

#include <algorithm>
#include <sstream>

#include "platform/input_method_kit/utf16_text.h"

namespace orvane::testing::typing {
namespace {

using imk::kNotFound;
using imk::Range;

// AppKit reports the delete key as 0x7F and the arrow keys as private-use characters, so a key can
// be told from its characters alone.
constexpr char16_t kDeleteCharacter = 0x7F;
constexpr char16_t kLeftArrow = 0xF702;
constexpr char16_t kRightArrow = 0xF703;
constexpr char16_t kUpArrow = 0xF700;
constexpr char16_t kDownArrow = 0xF701;

// Surrogate halves pass, so a character outside the basic plane counts as text.
bool isPrintable(char16_t unit) {
    // Control characters and the private-use function-key range are keys, not text.
    return unit >= 0x20 && unit != kDeleteCharacter && !(unit >= 0xF700 && unit <= 0xF8FF);
}

bool isHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool isLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// Units of the character that ends (starts) at `index`: an application never
// splits a surrogate pair.
std::int64_t unitsBefore(std::u16string_view text, std::int64_t index) {
    // In "a" followed by an emoji (3 units) index 3 gives 2 and index 1 gives 1. Fewer than two
    // units before the index cannot hold a pair.
    const auto at = static_cast<std::size_t>(index);
    return at >= 2 && isLowSurrogate(text[at - 1]) && isHighSurrogate(text[at - 2]) ? 2 : 1;
}

std::int64_t unitsAfter(std::u16string_view text, std::int64_t index) {
    // In the same text index 1 gives 2. The bound is tested first, so the last unit is never
    // paired with one past the end.
    const auto at = static_cast<std::size_t>(index);
    return at + 1 < text.size() && isHighSurrogate(text[at]) && isLowSurrogate(text[at + 1]) ? 2 : 1;
}

std::string describeAttributes(const imk::TextAttributes& attributes) {
    std::string text = "{";
    for (const auto& [name, value] : attributes) {
        // A length above 1 means something already follows the brace, so the separator comes only
        // between entries.
        if (text.size() > 1) text += ", ";
        text += name + "=" + value;
    }
    return text + "}";
}

}  // namespace

std::string quoted(std::u16string_view text) { return "\"" + imk::toUtf8(text) + "\""; }

// Tests compare against this form: a length query reads "length() -> 5", and an edit, which has no
// answer, ends at the bracket.
std::string DocumentCall::line() const {
    std::string text = name + "(" + arguments + ")";
    if (!answer.empty()) text += " -> " + answer;
    return text;
}

FakeTextDocument::FakeTextDocument(Options options)
    : text_(std::move(options.text)), bundleIdentifier_(std::move(options.bundleIdentifier)) {
    // The text is in place by now, so the default selection is a caret at its end and a given one
    // is cut to fit.
    const auto end = static_cast<std::int64_t>(text_.size());
    selection_ = clamped(options.selection.value_or(Range{end, 0}));
}

// The location is brought inside the text first, then the length is cut to what remains: in 5
// units {3, 9} becomes {3, 2}. A negative location moves to 0 without shortening the length.
// kNotFound gets no special treatment, so target() and the substring reads test for it beforehand.
Range FakeTextDocument::clamped(Range range) const {
    const auto size = static_cast<std::int64_t>(text_.size());
    const std::int64_t location = std::clamp<std::int64_t>(range.location, 0, size);
    const std::int64_t length = std::clamp<std::int64_t>(range.length, 0, size - location);
    return Range{location, length};
}

// Picks what an edit replaces: an explicit range wins, then the marked text, then the selection.
// This is why a commit without a range takes the place of the composition.
Range FakeTextDocument::target(Range replacementRange) const {
    if (replacementRange.location != kNotFound) return clamped(replacementRange);
    if (marked_.location != kNotFound) return marked_;
    return selection_;
}

// The range must already lie inside the text. Marked range and selection are left as they were, so
// each caller has to set both afterwards.
void FakeTextDocument::replace(Range range, std::u16string_view text) {
    text_.replace(static_cast<std::size_t>(range.location), static_cast<std::size_t>(range.length), text);
}

void FakeTextDocument::log(std::string name, std::string arguments, std::string answer) {
    calls_.push_back(DocumentCall{std::move(name), std::move(arguments), std::move(answer)});
}

// A hook serves one call. Two for the same name and time run on successive calls, in the order
// they were added.
void FakeTextDocument::onNextCall(std::string callName, HookTime time, std::function<void()> hook) {
    hooks_.push_back(Hook{std::move(callName), time, std::move(hook)});
}

void FakeTextDocument::runHooks(std::string_view callName, HookTime time) {
    // Taken out before it runs: a hook may add hooks or re-enter this call.
    for (auto it = hooks_.begin(); it != hooks_.end(); ++it) {
        if (it->callName != callName || it->time != time) continue;
        // The action is moved out before erase() destroys its entry, and the loop ends after
        // running it because the action may have changed the list under the iterator. A hook added
        // for the same call from inside waits for the next one.
        auto action = std::move(it->action);
        hooks_.erase(it);
        action();
        return;
    }
}

// The call is logged before its first hook, so calls made from the hook appear after it in the
// log.
void FakeTextDocument::setMarkedText(const imk::MarkedText& text, Range selectionRange, Range replacementRange) {
    log("setMarkedText", quoted(text.text) + ", " + imk::describe(selectionRange) + ", " +
                             imk::describe(replacementRange) +
                             (text.attributes.empty() ? "" : ", " + describeAttributes(text.attributes)));
    runHooks("setMarkedText", HookTime::beforeEffect);
    // Worked out after the hook, so an edit made there changes where this text lands.
    const Range replaced = target(replacementRange);
    replace(replaced, text.text);
    const auto length = static_cast<std::int64_t>(text.text.size());
    // Empty text ends the composition: the old marked text is removed and the caret stays where it
    // began.
    if (length == 0) {
        marked_ = Range{kNotFound, 0};
        markedAttributes_.clear();
        selection_ = Range{replaced.location, 0};
    } else {
        marked_ = Range{replaced.location, length};
        markedAttributes_ = text.attributes;
        // The selection counts from the start of the new marked text, not of the document. Five
        // units marked at 10 with selection {5, 0} give marked range {10, 5} and a caret at 15;
        // anything beyond the marked text is cut to its end.
        const std::int64_t inside = std::clamp<std::int64_t>(selectionRange.location, 0, length);
        const std::int64_t selected = std::clamp<std::int64_t>(selectionRange.length, 0, length - inside);
        selection_ = Range{replaced.location + inside, selected};
    }
    runHooks("setMarkedText", HookTime::afterEffect);
}

// Logs, runs hooks and finds its target as setMarkedText() does, but leaves nothing marked. With
// {10, 5} marked, inserting 2 units shortens the text by 3 and puts the caret at 12.
void FakeTextDocument::insertText(std::u16string_view text, Range replacementRange) {
    log("insertText", quoted(text) + ", " + imk::describe(replacementRange));
    runHooks("insertText", HookTime::beforeEffect);
    const Range replaced = target(replacementRange);
    replace(replaced, text);
    marked_ = Range{kNotFound, 0};
    markedAttributes_.clear();
    selection_ = Range{replaced.location + static_cast<std::int64_t>(text.size()), 0};
    runHooks("insertText", HookTime::afterEffect);
}

// The queries that take hooks run them before logging, the reverse of the edits, so the logged
// answer includes what the hook changed.
Range FakeTextDocument::markedRange() {
    runHooks("markedRange", HookTime::beforeEffect);
    log("markedRange", "", imk::describe(marked_));
    return marked_;
}

Range FakeTextDocument::selectedRange() {
    runHooks("selectedRange", HookTime::beforeEffect);
    log("selectedRange", "", imk::describe(selection_));
    return selection_;
}

std::int64_t FakeTextDocument::length() {
    runHooks("length", HookTime::beforeEffect);
    auto size = static_cast<std::int64_t>(text_.size());
    // Only the answer is bent; the text stays as it is, so a test can see how a caller copes with
    // a client that misreports its length.
    switch (lengthAnswer_) {
        case LengthAnswer::truthful: break;
        case LengthAnswer::negative: size = -1; break;
        case LengthAnswer::notFound: size = kNotFound; break;
        case LengthAnswer::oneTooMany: ++size; break;
    }
    log("length", "", std::to_string(size));
    return size;
}

imk::PlainTextRead FakeTextDocument::stringFromRange(Range range) {
    runHooks("stringFromRange", HookTime::beforeEffect);
    imk::PlainTextRead read;
    // A refused or malformed request leaves the text unset, which the log shows as none.
    if (plainReads_ != PlainReads::refused && range.location != kNotFound && range.location >= 0 &&
        range.length >= 0) {
        Range asked = range;
        // Asked for {3, 2}, a shifted read covers {4, 2} and a widened one {2, 4}. At location 0
        // there is nothing to add in front, so {0, 2} widens to {0, 3}.
        if (plainReads_ == PlainReads::shifted) asked.location += 1;
        if (plainReads_ == PlainReads::widened) asked = Range{std::max<std::int64_t>(0, range.location - 1),
                                                              range.length + (range.location > 0 ? 2 : 1)};
        const Range actual = clamped(asked);
        read.text = text_.substr(static_cast<std::size_t>(actual.location), static_cast<std::size_t>(actual.length));
        // The range really read is reported, so a caller can notice that it differs from the one
        // it asked for.
        read.actualRange = actual;
    }
    log("stringFromRange", imk::describe(range),
        (read.text ? quoted(*read.text) : std::string("none")) + " " + imk::describe(read.actualRange));
    return read;
}

// The plain-read modes do not apply here, so this read stays accurate when stringFromRange() is
// set to refuse or shift.
std::optional<imk::AttributedSubstring> FakeTextDocument::attributedSubstringFromRange(Range range) {
    runHooks("attributedSubstringFromRange", HookTime::beforeEffect);
    std::optional<imk::AttributedSubstring> answer;
    if (range.location != kNotFound && range.location >= 0 && range.length >= 0) {
        const Range actual = clamped(range);
        // Only the first unit decides. With a list at {4, 6} a read at 9 is in it, even if it runs
        // past the end, and a read at 10 is not. An empty read never is.
        const bool inList = nativeList_ && actual.length > 0 && actual.location >= nativeList_->location &&
                            actual.location < nativeList_->location + nativeList_->length;
        answer = imk::AttributedSubstring{
            text_.substr(static_cast<std::size_t>(actual.location), static_cast<std::size_t>(actual.length)),
            inList ? imk::TextList::present : imk::TextList::absent};
    }
    log("attributedSubstringFromRange", imk::describe(range), answer ? quoted(answer->text) : std::string("none"));
    return answer;
}

// This query and the two after it run no hooks; one registered under their names stays queued.
std::optional<std::string> FakeTextDocument::bundleIdentifier() {
    log("bundleIdentifier", "", bundleIdentifier_.value_or("none"));
    return bundleIdentifier_;
}

imk::CharacterAttributes FakeTextDocument::attributesForCharacterIndex(std::int64_t index) {
    imk::CharacterAttributes answer;
    answer.attributes = imk::TextAttributes{};
    // The index is passed on unclamped, so the rectangle function decides what a position outside
    // the text gets.
    answer.lineHeightRectangle = caretRectangles_(index);
    const imk::Rect& rect = answer.lineHeightRectangle;
    std::ostringstream described;
    described << "(" << rect.x << ", " << rect.y << ", " << rect.width << ", " << rect.height << ")";
    log("attributesForCharacterIndex", std::to_string(index), described.str());
    return answer;
}

bool FakeTextDocument::supportsProperty(imk::ClientProperty property) {
    log("supportsProperty", std::to_string(static_cast<std::uint32_t>(property)), "true");
    return true;
}

// Plays the application that receives a key the input method declined. Entries start with "app."
// so the log keeps them apart from the input method's own calls.
void FakeTextDocument::applyUnconsumedKey(const imk::KeyEvent& event) {
    if (event.type != imk::EventType::keyDown) return;
    const events::ModifierFlags commandKeys = events::Modifier::command | events::Modifier::control;
    // Tested before the characters, because a shortcut such as Command-V carries a printable "v"
    // that would otherwise be typed.
    if (!(event.modifierFlags & commandKeys).isEmpty()) {
        log("app.command", std::to_string(event.keyCode) + ", " + quoted(event.characters));
        return;
    }
    const char16_t first = event.characters.empty() ? char16_t{0} : event.characters.front();
    // 0x03 is what the keypad's Enter key sends.
    if (first == u'\r' || first == 0x03) {
        if (returnScheduler_ == nullptr) {
            applyReturn();
        } else {
            // A delayed Return finds its target, and writes its log entry, only when the timer
            // fires, so edits made meanwhile decide where the line break goes.
            pendingReturns_.push_back(returnScheduler_->scheduleOnce(returnDelay_, [this] { applyReturn(); }));
        }
    } else if (first == u'\t') {
        log("app.insertText", quoted(u"\t") + ", " + imk::describe(Range{kNotFound, 0}));
        insertTextAsApplication(u"\t");
    } else if (first == kDeleteCharacter) {
        log("app.deleteBackward", "");
        deleteBackward();
    } else if (first == kLeftArrow || first == kRightArrow || first == kUpArrow || first == kDownArrow) {
        log("app.moveCaret", quoted(event.characters));
        // Special keys are recognised by their first unit, while text has to be printable
        // throughout.
        moveCaret(first);
    } else if (!event.characters.empty() && std::all_of(event.characters.begin(), event.characters.end(), isPrintable)) {
        log("app.insertText", quoted(event.characters) + ", " + imk::describe(Range{kNotFound, 0}));
        insertTextAsApplication(event.characters);
    } else {
        log("app.ignored", std::to_string(event.keyCode));
    }
}

void FakeTextDocument::applyReturn() {
    std::u16string_view lineBreak;
    switch (returnAction_) {
        case ReturnAction::lineFeed: lineBreak = u"\n"; break;
        case ReturnAction::crLf: lineBreak = u"\r\n"; break;
        case ReturnAction::carriageReturn: lineBreak = u"\r"; break;
        // Sending is only logged; text, marked range and selection stay.
        case ReturnAction::send:
            log("app.send", "");
            return;
    }
    log("app.insertText", quoted(lineBreak) + ", " + imk::describe(Range{kNotFound, 0}));
    insertTextAsApplication(lineBreak);
}

// Follows the same target rule as the input method's insertText() but runs no hooks, and leaves
// the logging to its callers.
void FakeTextDocument::insertTextAsApplication(std::u16string_view text) {
    const Range replaced = target(Range{kNotFound, 0});
    replace(replaced, text);
    marked_ = Range{kNotFound, 0};
    markedAttributes_.clear();
    selection_ = Range{replaced.location + static_cast<std::int64_t>(text.size()), 0};
}

void FakeTextDocument::deleteBackward() {
    // An editor first drops marked text the input method left behind.
    Range removed = target(Range{kNotFound, 0});
    // With nothing marked or selected, the character before the caret goes. A caret at 3 behind an
    // emoji at 1 removes {1, 2}, both halves at once.
    if (marked_.location == kNotFound && removed.length == 0) {
        // At the start of the text the key changes nothing, though it has been logged.
        if (removed.location == 0) return;
        const std::int64_t units = unitsBefore(text_, removed.location);
        removed = Range{removed.location - units, units};
    }
    replace(removed, u"");
    marked_ = Range{kNotFound, 0};
    markedAttributes_.clear();
    selection_ = Range{removed.location, 0};
}

void FakeTextDocument::moveCaret(char16_t arrow) {
    // Moving the caret keeps the marked text as ordinary text and drops only the marking.
    marked_ = Range{kNotFound, 0};
    markedAttributes_.clear();
    const auto size = static_cast<std::int64_t>(text_.size());
    std::int64_t caret = selection_.location;
    // An arrow collapses a selection to its edge without going further: from {2, 3} left gives 2
    // and right gives 5.
    if (arrow == kLeftArrow && selection_.length > 0) caret = selection_.location;
    if (arrow == kLeftArrow && selection_.length == 0 && caret > 0) caret -= unitsBefore(text_, caret);
    if (arrow == kRightArrow && selection_.length > 0) caret = selection_.location + selection_.length;
    if (arrow == kRightArrow && selection_.length == 0 && caret < size) caret += unitsAfter(text_, caret);
    // Up and down treat the text as a single line and jump to its start or end.
    if (arrow == kUpArrow) caret = 0;
    if (arrow == kDownArrow) caret = size;
    selection_ = Range{caret, 0};
}

std::string FakeTextDocument::textUtf8() const { return imk::toUtf8(text_); }

std::u16string FakeTextDocument::markedText() const {
    if (marked_.location == kNotFound) return {};
    return text_.substr(static_cast<std::size_t>(marked_.location), static_cast<std::size_t>(marked_.length));
}

std::string FakeTextDocument::markedTextUtf8() const { return imk::toUtf8(markedText()); }

// Swaps the content without a log entry or hooks, as a change the input method is not told about.
// The text is set first because clamped() measures it.
void FakeTextDocument::resetContent(std::u16string text, Range selection) {
    text_ = std::move(text);
    marked_ = Range{kNotFound, 0};
    markedAttributes_.clear();
    selection_ = clamped(selection);
}

std::vector<std::string> FakeTextDocument::callLines() const {
    std::vector<std::string> lines;
    for (const auto& call : calls_) lines.push_back(call.line());
    return lines;
}

// Drops the queries listed here, whose number and order say little about an edit. Substring reads
// and the application's own "app." entries remain.
std::vector<std::string> FakeTextDocument::editLines() const {
    static constexpr std::string_view kQueries[] = {"markedRange", "selectedRange", "length", "bundleIdentifier",
                                                    "supportsProperty", "attributesForCharacterIndex"};
    std::vector<std::string> lines;
    for (const auto& call : calls_) {
        if (std::find(std::begin(kQueries), std::end(kQueries), call.name) != std::end(kQueries)) continue;
        lines.push_back(call.line());
    }
    return lines;
}

// The rectangles run along one line without wrapping: with origin x 100 and advance 10, index 3 is
// at x 130.
CaretRectangles monospaceCarets(imk::Rect origin, double advance) {
    return [origin, advance](std::int64_t index) {
        return imk::Rect{origin.x + advance * static_cast<double>(index), origin.y, origin.width, origin.height};
    };
}

CaretRectangles zeroCarets() {
    return [](std::int64_t /*index*/) { return imk::Rect{}; };
}

// Every index but the given one gets a default rectangle, so a caller has to ask for the right
// position to learn where the caret is.
CaretRectangles onlyIndexCarets(std::int64_t index, imk::Rect rect) {
    return [index, rect](std::int64_t asked) { return asked == index ? rect : imk::Rect{}; };
}

}  // namespace orvane::testing::typing
