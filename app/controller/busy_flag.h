// Holding one of the controller's "a flow is running" flags for a scope.
#pragma once

#include "app/controller/controller_context.h"

namespace orvane::app::controller {

// Sets `flag` and clears it again when the scope ends: after a return, a
// thrown error or a ControllerGone alike. The flag lives in the controller
// (its state record or one of its parts), so it is cleared only while the
// controller still exists. Setting it is not a view change: a flag the views
// show goes through ControllerContext::update instead.
//
// Thread use: the main thread.
class BusyFlag {
public:
    BusyFlag(bool& flag, MountWatch watch) : flag_(flag), watch_(std::move(watch)) { flag_ = true; }
    ~BusyFlag() {
        if (watch_.ownerAlive()) flag_ = false;
    }
    BusyFlag(const BusyFlag&) = delete;
    BusyFlag& operator=(const BusyFlag&) = delete;

private:
    bool& flag_;  // touched only while watch_ says the owner exists
    const MountWatch watch_;
};

}  // namespace orvane::app::controller
