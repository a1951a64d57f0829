// The clipboard folder owns the controller's share of the cloud clipboard.
//
// The controller's share of the cloud clipboard: nudging the host's
// synchroniser, pulling the other devices' newest item into this machine's
// pasteboard, and the clipboard section's list, delete and switch.
#pragma once

#include "app/cloud_clipboard_item.h"
#include "app/controller/account/account_flow.h"
#include "app/controller/controller_context.h"
#include "app/controller/account/sign_in_flow.h"

#include <QCoro/QCoroTask>

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace orvane::app::controller {

// A host call on the clipboard's road that failed; the message is the host's error.
class ClipboardHostCallFailed : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The item to write into this machine's pasteboard: among items with an id
// that came from another platform (`ownPlatform`, compared trimmed and in
// any letter case) and carry text or image data, the newest; items without
// a time come last, ties keep the service's order.
std::optional<CloudClipboardItem> newestRemoteClipboardCandidate(const std::vector<CloudClipboardItem>& items,
                                                                 std::string_view ownPlatform);

// Thread use: the main thread.
class CloudClipboardSync {
public:
    CloudClipboardSync(ControllerContext& context, AccountFlow& account, SignInFlow& signIn)
        : context_(context), account_(account), signIn_(signIn) {}

    // Asks the host to run one synchronisation after every earlier request
    // has ended; the task fails when this request's own step fails.
    QCoro::Task<> syncCurrentDeviceClipboard();
    // One pull at a time; failures are logged and the next tick tries again.
    QCoro::Task<> pullRemoteClipboardIntoCurrentDevice();
    // Writes the newest candidate unless it was the last one written; a
    // failed host call reaches the caller.
    QCoro::Task<> applyNewestRemoteClipboardItem(std::vector<CloudClipboardItem> items);
    QCoro::Task<std::vector<CloudClipboardItem>> loadCloudClipboardItems();
    QCoro::Task<> deleteCloudClipboardItem(std::string id);
    QCoro::Task<> toggleCloudClipboardSync();

private:
    QCoro::Task<> refreshStep(MountWatch watch);

    ControllerContext& context_;
    AccountFlow& account_;
    SignInFlow& signIn_;
};

}  // namespace orvane::app::controller
