// Numbered-list continuation: Return on '3. item' passes to the application,
// and once the client shows exactly the line break it typed, '4. ' follows it
// (Return on an empty '3. ' ends the list instead). Nothing is edited unless
// the client's text read back proves the expected state.
#include <chrono>
#include <string>

#include "macos/DizadUzazar/app/input_method_context.h"
#include "macos/DizadUzazar/controller/vernio_input_controller.h"
#include "platform/input_method_kit/utf16_text.h"

namespace orvane::ime {
namespace {

// Read before and after the caret when a Return is observed.
constexpr std::int64_t kNumberingBeforeLimit = 2048;
constexpr std::int64_t kNumberingAfterLimit = 64;
constexpr std::size_t kLongestItemNumber = 9;  // digits; ten could overflow
// When the application's line break is looked for after a Return; the last
// also drops the observation.
constexpr std::array<base::Microseconds, 4> kConfirmationDelays = {
    std::chrono::milliseconds(0), std::chrono::milliseconds(15), std::chrono::milliseconds(45),
    std::chrono::milliseconds(90)};
// The line breaks an application may type for Return, in the order tried.
constexpr std::array<std::u16string_view, 3> kLineBreaks = {u"\n", u"\r\n", u"\r"};

bool isLineBreak(char16_t c) { return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029; }

bool isAsciiDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// Unicode space separators and tab.
bool isItemSpace(char16_t c) {
    return c == u'\t' || c == u' ' || c == 0x00A0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x202F ||
           c == 0x205F || c == 0x3000;
}

bool isAtLineEnd(const EditingContext& context) {
    if (context.after.empty()) return context.length && context.caret == *context.length;
    return context.after.front() == u'\n' || context.after.front() == u'\r';
}

// The numbered item on the caret's line, or none.
struct NumberedItem {
    std::int64_t lineLength = 0;
    std::u16string nextPrefix;
    bool isEmpty = false;
};

std::optional<NumberedItem> numberedItemOf(const EditingContext& context) {
    const std::u16string& before = context.before;
    std::size_t lineStart = 0;
    bool foundBreak = false;
    for (std::size_t i = before.size(); i > 0; --i) {
        if (isLineBreak(before[i - 1])) {
            lineStart = i;
            foundBreak = true;
            break;
        }
    }
    // A line that began before the text read cannot be judged.
    if (!foundBreak && context.start != 0) return std::nullopt;
    const std::u16string_view line = std::u16string_view(before).substr(lineStart);
    std::size_t index = 0;
    while (index < line.size() && (line[index] == u' ' || line[index] == u'\t')) ++index;
    const std::size_t indentEnd = index;
    while (index < line.size() && isAsciiDigit(line[index])) ++index;
    const std::size_t digits = index - indentEnd;
    if (digits == 0 || digits > kLongestItemNumber) return std::nullopt;
    if (index >= line.size() || line[index] != u'.') return std::nullopt;
    ++index;
    // '1.5' and '1..' are no list items.
    if (index < line.size() && (isAsciiDigit(line[index]) || line[index] == u'.')) return std::nullopt;
    std::u16string_view text = line.substr(index);
    while (!text.empty() && isItemSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isItemSpace(text.back())) text.remove_suffix(1);
    const bool isEmpty = text.empty();
    if (isEmpty && !isAtLineEnd(context)) return std::nullopt;
    std::int64_t number = 0;
    for (std::size_t i = indentEnd; i < indentEnd + digits; ++i) number = number * 10 + (line[i] - u'0');
    std::u16string prefix(line.substr(0, indentEnd));
    prefix += imk::toUtf16(std::to_string(number + 1));
    prefix += u". ";
    return NumberedItem{static_cast<std::int64_t>(line.size()), std::move(prefix), isEmpty};
}

}  // namespace

void VernioInputController::observeNumberedReturn() {
    const TextClient client = activeTextClient_.lock();
    if (client == nullptr) return;
    SmartEditingProbe& probe = context_.smartEditingProbe();
    std::optional<EditingContext> context =
        context_.editingContextReader().editingContext(client, kNumberingBeforeLimit, kNumberingAfterLimit);
    if (!context) {
        probe.record("numbering-no-context", client.get());
        return;
    }
    probe.record("numbering-boundary", client.get(), [&] {
        return SmartEditingProbe::Fields{
            {"nativeList", context->hasNativeList ? 1 : 0},
            {"atLineEnd", isAtLineEnd(*context) ? 1 : 0},
            {"beforeUnits", static_cast<std::int64_t>(context->before.size())},
            {"afterUnits", static_cast<std::int64_t>(context->after.size())},
            {"contextStart", context->start},
        };
    });
    if (context->hasNativeList) return;  // the client continues its own lists
    const std::optional<NumberedItem> item = numberedItemOf(*context);
    if (!item) return;
    pendingNumberedReturn_ = NumberedReturn{std::move(*context), item->lineLength, item->nextPrefix, item->isEmpty};
    probe.record("numbering-pending", client.get(), [&] {
        return SmartEditingProbe::Fields{{"emptyItem", pendingNumberedReturn_->isEmpty ? 1 : 0}};
    });

    std::erase_if(numberingConfirmations_, [](const base::TimerHandle& timer) { return !timer.isActive(); });
    const std::uint64_t revision = editingRevision_;
    for (const base::Microseconds delay : kConfirmationDelays) {
        const bool isLast = delay == kConfirmationDelays.back();
        numberingConfirmations_.push_back(
            context_.scheduler().scheduleOnce(delay, [this, alive = lifetime_.watch(), revision, isLast] {
                if (!alive || editingRevision_ != revision) return;
                finishNumberedReturn();
                if (isLast && editingRevision_ == revision) pendingNumberedReturn_.reset();
            }));
    }
}

void VernioInputController::finishNumberedReturn() {
    if (!acceptsInput_ || context_.systemInput().isSecureEventInputEnabled()) return;
    if (hasComposition() || isEnglishMode_ || !pendingNumberedReturn_) return;
    const TextClient client = activeTextClient_.lock();
    if (client == nullptr) return;
    const EditingContextReader& reader = context_.editingContextReader();
    const std::optional<EditingContext> now = reader.editingContext(client, kNumberingBeforeLimit, kNumberingAfterLimit);
    if (!now || now->hasNativeList) {
        pendingNumberedReturn_.reset();
        return;
    }
    const NumberedReturn pending = *pendingNumberedReturn_;
    std::optional<std::u16string_view> lineBreak;
    for (const std::u16string_view candidate : kLineBreaks) {
        if (reader.matches(pending.context, client, candidate)) {
            lineBreak = candidate;
            break;
        }
    }
    if (!lineBreak) return;  // not typed yet, or something else happened: a later attempt may see it
    pendingNumberedReturn_.reset();
    ++editingRevision_;  // this observation's remaining confirmations do nothing
    const std::int64_t caret = pending.context.caret;
    const auto breakLength = static_cast<std::int64_t>(lineBreak->size());
    if (pending.isEmpty) {
        // The empty item's text and the new line break go: the list ends on an empty line.
        client->setMarkedText(imk::MarkedText{}, imk::Range{0, 0},
                              imk::Range{caret - pending.lineLength, pending.lineLength + breakLength});
    } else {
        client->insertText(pending.nextPrefix, imk::Range{caret + breakLength, 0});
    }
    context_.diagnostics().record([&] {
        return std::string("smart-numbering action=") + (pending.isEmpty ? "end" : "continue") +
               " app=" + clientBundleIdentifier(imk::Sender::client(client));
    });
    context_.smartEditingProbe().record("numbering-applied", client.get(), [&] {
        return SmartEditingProbe::Fields{{"emptyItem", pending.isEmpty ? 1 : 0}};
    });
}

void VernioInputController::resetSmartEditing() {
    numericPeriod_.reset();
    deletedNumericPeriod_.reset();
    pendingNumberedReturn_.reset();
    ++editingRevision_;  // outstanding confirmations become inert
}

}  // namespace orvane::ime
