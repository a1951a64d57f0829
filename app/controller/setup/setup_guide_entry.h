// Showing the setup guide on request and completing it: the guide's state is
// read afresh before it shows, and completion needs accessibility and a
// registered shortcut, never the input method.
#pragma once

#include "app/controller/controller_context.h"
#include "app/controller/setup/setup_guide.h"

#include <QCoro/QCoroTask>

namespace orvane::app::controller {

// Thread use: the main thread.
class SetupGuideEntry {
public:
    SetupGuideEntry(ControllerContext& context, SetupGuide& setup) : context_(context), setup_(setup) {}

    // The launch action "settings" and the settings views' entry.
    QCoro::Task<> showMacosVoiceSetupGuide();
    QCoro::Task<> completeMacosVoiceSetupGuide();

private:
    ControllerContext& context_;
    SetupGuide& setup_;
};

}  // namespace orvane::app::controller
