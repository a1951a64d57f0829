// Where a controller reads the input scheme and the five input options from.
#pragma once

#include "macos/DizadUzazar/schemes/input_behavior_preferences.h"
#include "macos/DizadUzazar/schemes/pinyin_input_scheme.h"

namespace orvane::ime {

// Read at creation, activation and every key-down while nothing is composed,
// so a change made elsewhere is taken over at the next such moment.
//
// Thread use: main thread only.
class InputSettings {
public:
    virtual ~InputSettings() = default;
    [[nodiscard]] virtual PinyinInputScheme scheme() const = 0;
    [[nodiscard]] virtual InputBehaviorPreferences preferences() const = 0;
};

// The stored settings, as the preference domain gives them.
class StoredInputSettings final : public InputSettings {
public:
    PinyinInputScheme scheme() const override { return loadPinyinInputScheme(); }
    InputBehaviorPreferences preferences() const override { return InputBehaviorPreferences::load(); }
};

}  // namespace orvane::ime
