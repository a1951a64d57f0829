// Refresh chain, pull, apply and the clipboard section's operations.
#include "app/controller/clipboard/cloud_clipboard_sync.h"

#include "app/controller/busy_flag.h"
#include "app/controller/controller_log.h"
#include "base/unicode_text.h"
#include "platform/channels/input_method_channel.h"
#include "platform/channels/macos_clipboard_channel.h"

#include <QByteArray>

#include <algorithm>

namespace orvane::app::controller {
namespace {

// `ownPlatform` must arrive trimmed and in lower case, as only the item's side is normalised here.
// With "macos", an item marked " MacOS " is this platform's own and is refused. Items without an
// id are refused too, because the id is what marks an item as applied.
bool qualifiesAsRemoteCandidate(const CloudClipboardItem& item, std::string_view ownPlatform) {
    if (item.id.empty()) return false;
    if (base::asciiLowercase(base::trimWhitespace(item.platform)) == ownPlatform) return false;
    return !item.text.empty() || !item.imageBase64.empty();
}

// Strict: any character outside the alphabet, or bad padding, refuses the whole text.
std::optional<QByteArray> decodeBase64Strictly(const std::string& encoded) {
    const QByteArray::FromBase64Result decoded = QByteArray::fromBase64Encoding(
        QByteArray::fromStdString(encoded), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) return std::nullopt;
    return decoded.decoded;
}

using channels::input_method::ClipboardContent;
using channels::input_method::WriteClipboardContent;

// `imageBytes` are the decoded bytes and count only for an image; a text item ignores them.
ClipboardContent clipboardContentOf(const CloudClipboardItem& item, const QByteArray& imageBytes) {
    if (item.isImage()) {
        return {.type = std::string(ClipboardContent::kImage),
                .bytes = channels::ByteBuffer(imageBytes.begin(), imageBytes.end()),
                .mimeType = item.mimeType};
    }
    return {.type = std::string(ClipboardContent::kText), .text = item.text};
}

}  // namespace

std::optional<CloudClipboardItem> newestRemoteClipboardCandidate(const std::vector<CloudClipboardItem>& items,
                                                                 std::string_view ownPlatform) {
    const std::string own = base::asciiLowercase(base::trimWhitespace(ownPlatform));
    std::vector<const CloudClipboardItem*> candidates;
    for (const CloudClipboardItem& item : items)
        if (qualifiesAsRemoteCandidate(item, own)) candidates.push_back(&item);
    if (candidates.empty()) return std::nullopt;
    // Orders dated items newest first and puts undated ones after them. Of the times none, 10:00
    // and 10:05 the pick is 10:05. Two undated items are equal, and min_element returns the first
    // of equals, so the list's own order decides.
    const auto newer = [](const CloudClipboardItem* a, const CloudClipboardItem* b) {
        if (a->createdAt && b->createdAt) return *a->createdAt > *b->createdAt;
        return a->createdAt.has_value() && !b->createdAt.has_value();
    };
    return **std::min_element(candidates.begin(), candidates.end(), newer);
}

// Not a coroutine itself: the consent is checked and the step queued during the call. The queued
// lambda is no coroutine either. It passes the watch to refreshStep as a parameter, so the running
// step holds its own copy and does not depend on the lambda's captures.
QCoro::Task<> CloudClipboardSync::syncCurrentDeviceClipboard() {
    if (!context_.state.privacyConsentAccepted) return []() -> QCoro::Task<> { co_return; }();
    return context_.state.cloudClipboardSyncChain.enqueue(
        [this, watch = context_.watch()]() -> QCoro::Task<> { return refreshStep(watch); });
}

// The chain outlives the controller: a step finds it gone and does nothing.
QCoro::Task<> CloudClipboardSync::refreshStep(MountWatch watch) {
    // Checked when the step runs, not when it was queued, because a sign-out may have happened
    // while earlier steps were running.
    if (!watch || !context_.state.hasAuthToken()) co_return;
    const channels::MethodResponse response = co_await context_.host.exchange<channels::macos_clipboard::Refresh>();
    // A response without a value is a failed call. It is logged and also thrown, so whoever awaits
    // the sync learns of it.
    if (response.value() != nullptr) co_return;
    const std::string error = channels::debugText(response);
    kControllerLog.debug("clipboard sync failed: " + error);
    throw ClipboardHostCallFailed(error);
}

QCoro::Task<> CloudClipboardSync::pullRemoteClipboardIntoCurrentDevice() {
    const VoiceTypingHomeState& s = context_.state;
    // A pull that finds another one running is dropped, not queued. No suspension separates this
    // test from the BusyFlag below, so two pulls cannot both start.
    if (!s.loaded || !s.privacyConsentAccepted || !s.settings.cloudClipboardSync || s.pullingRemoteClipboard ||
        !s.hasAuthToken())
        co_return;
    const MountWatch watch = context_.watch();
    const BusyFlag busy(context_.state.pullingRemoteClipboard, watch);
    try {
        std::vector<CloudClipboardItem> items = co_await context_.api().loadClipboardItems();
        // Awaited inside the try, so the flag stays set and failures are caught until the item has
        // been written, not just until the list has arrived.
        if (watch) co_await applyNewestRemoteClipboardItem(std::move(items));
    } catch (const std::exception& error) {
        kControllerLog.debug(std::string("remote clipboard pull failed: ") + error.what());
    }
}

QCoro::Task<> CloudClipboardSync::applyNewestRemoteClipboardItem(std::vector<CloudClipboardItem> items) {
    const std::optional<CloudClipboardItem> newest = newestRemoteClipboardCandidate(items, context_.facts.platformName);
    // An item already written to this device is not written again, which would overwrite whatever
    // the user has copied since.
    if (!newest || newest->id == context_.state.lastAppliedRemoteClipboardKey) co_return;
    QByteArray imageBytes;
    if (newest->isImage()) {
        const std::optional<QByteArray> decoded = decodeBase64Strictly(newest->imageBase64);
        if (!decoded) {
            kControllerLog.debug("remote clipboard image decode failed: invalid Base64 data");
            co_return;
        }
        // Decoding can succeed and still give no bytes, so this is checked apart from the decoding
        // error.
        if (decoded->isEmpty()) co_return;
        imageBytes = *decoded;
    }
    const MountWatch watch = context_.watch();
    const channels::MethodResponse response =
        co_await context_.host.exchange<WriteClipboardContent>(clipboardContentOf(*newest, imageBytes));
    // pullRemoteClipboardIntoCurrentDevice and loadCloudClipboardItems both come through here; the
    // latter has no handler, so there the error reaches its caller.
    if (response.value() == nullptr) throw ClipboardHostCallFailed(channels::debugText(response));
    // A write the host did not confirm is tried again with the next list.
    if (watch.ownerAlive() && channels::readAnswer<WriteClipboardContent>(*response.value()).value.written)
        context_.state.lastAppliedRemoteClipboardKey = newest->id;
}

QCoro::Task<std::vector<CloudClipboardItem>> CloudClipboardSync::loadCloudClipboardItems() {
    if (!context_.state.hasAuthToken()) co_return std::vector<CloudClipboardItem>{};
    const MountWatch watch = context_.watch();
    std::vector<CloudClipboardItem> items = co_await context_.api().loadClipboardItems();
    // Passes a copy, since the list is still to be returned. The list is returned even when the
    // controller has gone and nothing is applied.
    if (watch) co_await applyNewestRemoteClipboardItem(items);
    co_return items;
}

QCoro::Task<> CloudClipboardSync::deleteCloudClipboardItem(std::string id) {
    co_await context_.api().deleteClipboardItem(std::move(id));
}

QCoro::Task<> CloudClipboardSync::toggleCloudClipboardSync() {
    const MountWatch watch = context_.watch();
    // The target value is fixed before any wait, so the message at the end matches what was saved.
    const bool enabled = !context_.state.settings.cloudClipboardSync;
    if (enabled) {
        // Only switching on needs a session; switching off works signed out as well. If the login
        // is abandoned, nothing has been changed yet.
        const bool signedIn = co_await signIn_.ensureAuthenticated(LoginKeyboard::leaveAsIs);
        if (!watch || !signedIn) co_return;
    }
    // Built from the state after the sign-in wait, so settings changed while the login page was
    // open are kept.
    const AppSettings settings = context_.state.settings.copyWith({.cloudClipboardSync = enabled});
    LocalStore& store = context_.store;
    // Stored before shown: a failed save throws here and leaves the switch as it was.
    co_await store.saveSettings(settings);
    if (!watch) co_return;
    context_.update([&](VoiceTypingHomeState& s) { s.settings = settings; });
    // Must follow the update, because the host is configured from the current values.
    co_await account_.configureMacosCloudClipboard();
    if (!watch) co_return;
    context_.showAppSnack(enabled ? "已开启多端剪贴板同步" : "已关闭多端剪贴板同步", false);
}

}  // namespace orvane::app::controller
