// Collapsing a dictation the history holds twice: once as the application's
// own in-app voice-input entry and once as the service's record.
#pragma once

#include "app/dictation_history.h"
#include "base/instant.h"

#include <span>
#include <string_view>
#include <vector>

namespace orvane::app::ui {

// The provider of the entry the application writes itself after a finished
// in-app voice input.
inline constexpr std::string_view kAppVoiceInputProvider = "app-voice-input";

// How far apart (either way) two entries of one dictation may have been created.
inline constexpr base::Microseconds kVoiceInputDuplicateWindow = std::chrono::seconds(10);

// A new list, newest first (records created at the same time keep their
// order). Two records match when their output texts, trimmed, are equal, at
// least one has the provider "app-voice-input", and their creation times lie
// at most 10 s apart. Walking from the newest, a record matching one already
// kept is dropped, except that it replaces (in that place) a kept
// "app-voice-input" entry when it is itself another provider's: the
// service's record wins.
std::vector<DictationHistory> collapseRecentVoiceInputDuplicates(std::span<const DictationHistory> history);

}  // namespace orvane::app::ui
