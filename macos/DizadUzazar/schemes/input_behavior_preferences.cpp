// The input options as stored.
#include "macos/DizadUzazar/schemes/input_behavior_preferences.h"

namespace orvane::ime {

InputBehaviorPreferences InputBehaviorPreferences::load() { return InputBehaviorPreferences{}; }

}  // namespace orvane::ime
