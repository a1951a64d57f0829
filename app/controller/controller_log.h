// The voice workflow controller's log category.
#pragma once

#include "base/log_category.h"

namespace orvane::app::controller {

inline constexpr base::LogCategory kControllerLog("controller");

}  // namespace orvane::app::controller
