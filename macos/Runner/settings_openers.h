// Opening the system's keyboard, accessibility and microphone settings.
#pragma once

#include "platform/workspace/workspace.h"

#include <span>
#include <string_view>

namespace orvane::host {

// Each page has several addresses across system releases; they are tried in
// order until one opens.
struct SettingsPages {
    static const std::span<const std::string_view> keyboard;
    static const std::span<const std::string_view> accessibility;
    static const std::span<const std::string_view> microphone;
};

// True at the first address the workspace opens; false when none does.
bool openFirstSettingsPage(workspace::Workspace& workspace, std::span<const std::string_view> addresses);

}  // namespace orvane::host
