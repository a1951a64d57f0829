// PLACEHOLDER until the real consent dialog lands: a plain action dialog with
// "同意" and "不同意". Replace the one use in app_entry.cpp with
// ui::showPrivacyComplianceDialog and delete this pair of files.
#pragma once

#include "app/ui/navigator.h"

#include <QCoro/QCoroTask>

namespace orvane::app::controller {

QCoro::Task<bool> showPlaceholderPrivacyConsentDialog(ui::Navigator& navigator);

}  // namespace orvane::app::controller
