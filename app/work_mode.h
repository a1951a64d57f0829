// What the service is asked to do with a dictation; the value's name is its
// wire and storage form.
#pragma once

#include <string_view>

namespace orvane::app {

enum class WorkMode { dictate, translate, edit, ask };

// "dictate", "translate", "edit", "ask".
std::string_view workModeName(WorkMode mode);

// The mode whose name equals `name` exactly (case-sensitive); dictate otherwise.
WorkMode workModeFromApi(std::string_view name);

}  // namespace orvane::app
