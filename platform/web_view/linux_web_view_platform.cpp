// Creation that always answers that no web view exists here.
#include "platform/web_view/linux_web_view_platform.h"

namespace orvane::web_view {

QString LinuxWebViewPlatform::unavailableMessage() { return QStringLiteral("当前系统无法在应用内显示此文档。"); }

ControllerOrUnavailable LinuxWebViewPlatform::createController() { return Unavailable{unavailableMessage()}; }

}  // namespace orvane::web_view
