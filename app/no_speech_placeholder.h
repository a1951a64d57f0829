// Recognising texts that only say nothing was heard, or echo the service's
// own prompt back, so that they are never typed into the user's document.
#pragma once

#include <string_view>

namespace orvane::app {

// True when `text`, with white space and common punctuation removed, is at
// most 160 UTF-16 units long and holds one of the known prompt echoes or
// starts like a request for input or a "nothing detected" notice.
bool looksLikeNoSpeechPlaceholder(std::string_view text);

}  // namespace orvane::app
