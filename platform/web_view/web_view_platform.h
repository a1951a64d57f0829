// Making embedded web views: a controller, or the reason this system has none.
#pragma once

#include "platform/web_view/web_view_controller.h"

#include <QString>

#include <memory>
#include <variant>

namespace orvane::web_view {

// Why no controller could be made; `message` is a sentence for the user.
struct Unavailable {
    QString message;
};

using ControllerOrUnavailable = std::variant<std::unique_ptr<WebViewController>, Unavailable>;

// Thread use: the GUI thread.
class WebViewPlatform {
public:
    virtual ~WebViewPlatform() = default;

    // A new controller owned by the caller, or why there is none.
    virtual ControllerOrUnavailable createController() = 0;
};

}  // namespace orvane::web_view
