// What the channel bridge asks of the input-method installer.
#pragma once

#include "platform/channels/input_method_channel.h"
#include "platform/channels/value.h"

namespace orvane::runner {

// The installer as the bridge sees it: the start-up refresh and the
// input-method channel's calls. Main thread only.
class InputMethodInstaller {
public:
    virtual ~InputMethodInstaller() = default;

    // The status map: "installed", "available", "enabled", "menuEnabled",
    // "menuPrimed", "statusItemVisible", "selected", "path", computed afresh.
    virtual channels::ValueMap status() = 0;
    // Installs the bundled payload; the status map with "message" and
    // "source" when they are not empty.
    virtual channels::ValueMap install() = 0;
    // Reinstalls when the payload changed or nothing is installed; otherwise
    // registers, enables and reorders as needed. Once after the channels open,
    // and for "prepareInputMethod".
    virtual void refreshInstalledInputMethodIfNeeded() = 0;
    // One selection attempt: an own source is selected afterwards.
    virtual bool selectInputMethod() = 0;
    virtual bool isInputMethodEnabled() = 0;
    virtual bool isInputMethodSelected() = 0;
    // Registers the installed bundle when there is one (before the keyboard
    // settings open).
    virtual void registerCurrentInstalledInputMethod() = 0;
};

}  // namespace orvane::runner
