// Pasting dictated text into another application and putting the user's
// pasteboard back.
#include "macos/Runner/insertion/macos_external_text_inserter.h"

#include "base/unicode_text.h"
#include "platform/channels/macos_shortcuts_channel.h"

#include <QString>

#include <algorithm>
#include <array>

namespace orvane::host {
namespace {

using channels::ValueMap;
using channels::macos_shortcuts::InsertTextResult;

// Only the message is set; the other fields keep the defaults of InsertTextResult.
ValueMap refusal(std::string message) { return InsertTextResult{.message = std::move(message)}.encodeMap(); }

constexpr std::array<std::string_view, 4> kTextRoles = {"AXTextField", "AXTextArea", "AXComboBox", "AXSearchField"};

// The list is needed for "AXComboBox" and "AXSearchField", which do not contain "text". Other
// roles pass if they contain it in any case, such as "CustomTextView".
bool isTextRole(const std::string& role) {
    if (std::find(kTextRoles.begin(), kTextRoles.end(), role) != kTextRoles.end()) return true;
    return QString::fromStdString(role).contains(QStringLiteral("Text"), Qt::CaseInsensitive);
}

// The marker keeps clipboard history and synchronisation off contents that
// are no copy of the user's.
pasteboard::Item withTransientMarker(pasteboard::Item item) {
    const bool marked = std::any_of(item.begin(), item.end(), [](const pasteboard::TypedData& entry) {
        return entry.type == pasteboard::kTransientType;
    });
    // The marker is a type with empty data; its presence is what counts. An item that already
    // carries it does not get a second one.
    if (!marked) item.push_back({std::string(pasteboard::kTransientType), std::string()});
    return item;
}

}  // namespace

// Compares bundle identifiers and not process identifiers, so a second process with the host's
// identifier also counts as the host.
bool MacosExternalTextInserter::isHostItself(const workspace::RunningApplication& application) const {
    return application.bundleIdentifier == services_.applications.hostBundleIdentifier();
}

void MacosExternalTextInserter::rememberTargetApplication(
    const std::optional<workspace::RunningApplication>& application) {
    // Keeps the earlier target when nothing is in front or the host itself is, so bringing up the
    // host's window does not lose the application the user came from.
    if (!application || isHostItself(*application)) return;
    targetProcessIdentifier_ = application->processIdentifier;
}

std::optional<workspace::RunningApplication> MacosExternalTextInserter::currentTargetApplication() {
    if (targetProcessIdentifier_) {
        auto remembered = services_.applications.runningApplication(*targetProcessIdentifier_);
        // A remembered process that is gone or has ended falls through to the frontmost
        // application.
        if (remembered && !remembered->terminated) return remembered;
    }
    auto frontmost = services_.applications.frontmostApplication();
    if (frontmost && isHostItself(*frontmost)) return std::nullopt;
    return frontmost;
}

ValueMap MacosExternalTextInserter::insert(const std::string& text) {
    // Trimming serves only this test; the text is placed with its surrounding whitespace intact.
    if (base::trimWhitespace(text).empty()) return refusal("empty text");
    const auto target = currentTargetApplication();
    if (!target || isHostItself(*target)) return refusal("当前没有外部输入框处于焦点");
    // Checked before the pasteboard is touched. The remembered target also survives this return,
    // so a retry after the permission is granted reaches the same application.
    if (!services_.accessibility.isProcessTrusted(accessibility::TrustPrompt::never)) {
        return InsertTextResult{.requiresAccessibility = true, .message = "需要开启辅助功能权限后才能向其他软件上屏"}
            .encodeMap();
    }
    // Asked before the target is activated and only reported in the answer: a false result does
    // not stop the paste.
    const bool focusedEditable = hasFocusedEditableTextTarget(target->processIdentifier);

    pasteboard::Pasteboard& board = services_.pasteboard;
    // Has to come before clearContents, which would destroy the contents to be saved.
    PasteboardSnapshot snapshot = takeOverOwedSnapshot();
    board.clearContents();
    (void)board.writeItems({withTransientMarker({{std::string(pasteboard::kPlainTextType), text}})});
    // Read after our own write, so any later difference means that someone else changed the
    // pasteboard.
    const std::int64_t placedChangeCount = board.changeCount();

    (void)services_.applications.activateIgnoringOtherApps(target->processIdentifier);
    // The paste is due after 280 ms and the restore after 1800 ms, which leaves the target about
    // 1520 ms to read the text.
    schedulePaste(target->processIdentifier);
    pendingRestore_.emplace(PendingRestore{std::move(snapshot), placedChangeCount, {}});
    pendingRestore_->timer = services_.scheduler.scheduleOnce(kRestoreDelay, [this] {
        // Moved out and cleared before restoring, so an insertion that follows finds nothing owed
        // and takes a fresh snapshot.
        PendingRestore due = std::move(*pendingRestore_);
        pendingRestore_.reset();
        restorePasteboard(due.snapshot, due.expectedChangeCount);
    });
    // A remembered target serves one insertion; the next one uses the frontmost application unless
    // a target is remembered again.
    targetProcessIdentifier_.reset();
    return InsertTextResult{.inserted = true, .focusedEditableTarget = focusedEditable}.encodeMap();
}

// A restore still pending owes the user the contents it saved. When nobody
// copied since that insertion, the pasteboard holds only our earlier text:
// snapshotting it would put dictated text back instead of the user's own, so
// the owed snapshot is carried over. After a copy of the user's, the copy is
// what is owed. Either way the older restore has nothing left to do.
MacosExternalTextInserter::PasteboardSnapshot MacosExternalTextInserter::takeOverOwedSnapshot() {
    if (!pendingRestore_) return snapshotPasteboard();
    PendingRestore owed = std::move(*pendingRestore_);
    pendingRestore_.reset();
    // The old timer's callback reads whatever pendingRestore_ holds when it fires, so left running
    // it would restore the next insertion's contents too early.
    owed.timer.cancel();
    // If our text left the count at 7 and it is still 7, the old snapshot is carried on; at 8 the
    // current contents are saved instead.
    if (services_.pasteboard.changeCount() == owed.expectedChangeCount) return std::move(owed.snapshot);
    return snapshotPasteboard();
}

void MacosExternalTextInserter::schedulePaste(std::int32_t processIdentifier) {
    // Drops finished timers so the list does not grow with every insertion. Pastes still waiting
    // keep their handles, so one insertion does not displace another's.
    std::erase_if(pendingPastes_, [](const base::TimerHandle& timer) { return !timer.isActive(); });
    pendingPastes_.push_back(services_.scheduler.scheduleOnce(
        kPasteDelay, [this, processIdentifier] { (void)postPasteShortcut(processIdentifier); }));
}

bool MacosExternalTextInserter::hasFocusedEditableTextTarget(std::int32_t processIdentifier) {
    const accessibility::FocusedElement focused = services_.focusedElements.focusedElement(processIdentifier);
    const auto* element = std::get_if<accessibility::ElementId>(&focused);
    return element != nullptr && isEditableTextElement(*element);
}

bool MacosExternalTextInserter::isEditableTextElement(accessibility::ElementId element) {
    const accessibility::ElementRole role = services_.focusedElements.role(element);
    if (const auto* name = std::get_if<std::string>(&role); name != nullptr && isTextRole(*name)) return true;
    // Elements with other roles still count when their value can be set; no answer counts as not
    // editable.
    return services_.focusedElements.isValueSettable(element).value_or(false);
}

MacosExternalTextInserter::PasteboardSnapshot MacosExternalTextInserter::snapshotPasteboard() const {
    return {services_.pasteboard.items()};
}

bool MacosExternalTextInserter::postPasteShortcut(std::int32_t processIdentifier) {
    const auto source = services_.keyboard.createSource();
    if (!source) return false;
    auto keyDown = source->createKeyboardEvent(kVKeyCode, events::KeyDirection::down);
    auto keyUp = source->createKeyboardEvent(kVKeyCode, events::KeyDirection::up);
    // Both events must exist before either is posted, so a key press is never sent without its
    // release.
    if (!keyDown || !keyUp) return false;
    keyDown->flags = kCommandOnlyFlags;
    keyUp->flags = kCommandOnlyFlags;
    source->postToProcess(processIdentifier, *keyDown);
    source->postToProcess(processIdentifier, *keyUp);
    return true;
}

// Only an unchanged pasteboard is restored: a copy made meanwhile is the user's.
void MacosExternalTextInserter::restorePasteboard(const PasteboardSnapshot& snapshot, std::int64_t expectedChangeCount) {
    pasteboard::Pasteboard& board = services_.pasteboard;
    if (board.changeCount() != expectedChangeCount) return;
    // Clearing comes before the test for an empty snapshot: a pasteboard that was empty before the
    // insertion ends empty and does not keep the dictated text.
    board.clearContents();
    if (snapshot.items.empty()) return;
    std::vector<pasteboard::Item> items = snapshot.items;
    // The marker goes on the first item only; the others are written back as they were saved.
    items.front() = withTransientMarker(std::move(items.front()));
    (void)board.writeItems(items);
}

}  // namespace orvane::host
