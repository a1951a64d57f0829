// The microphone choice record.
#include "app/audio_input_device_option.h"

#include "base/unicode_text.h"

namespace orvane::app {

// Builds the automatic choice and recognises it by a blank id, whatever its name says.
AudioInputDeviceOption AudioInputDeviceOption::automatic() { return {"", "自动检测"}; }

bool AudioInputDeviceOption::isAutomatic() const { return base::trimWhitespace(id).empty(); }

}  // namespace orvane::app
