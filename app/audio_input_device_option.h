// One microphone the user can choose, or the automatic choice.
#pragma once

#include <string>

namespace orvane::app {

struct AudioInputDeviceOption {
    std::string id;  // blank: the system's default input device
    std::string name;

    // The automatic entry: an empty id, named "自动检测".
    static AudioInputDeviceOption automatic();

    bool isAutomatic() const;

    bool operator==(const AudioInputDeviceOption&) const = default;
};

}  // namespace orvane::app
