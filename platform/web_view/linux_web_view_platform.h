// The Linux web view: there is no web engine to embed, so no controller is
// ever made (as on the desktop system the product ships for).
#pragma once

#include "platform/web_view/web_view_platform.h"

namespace orvane::web_view {

class LinuxWebViewPlatform final : public WebViewPlatform {
public:
    // What every creation answers.
    static QString unavailableMessage();

    ControllerOrUnavailable createController() override;
};

}  // namespace orvane::web_view
