// The file a user drags into the system's text-replacement list: an XML
// property list whose root array holds one dictionary with the string keys
// "phrase" and "shortcut".
#pragma once

#include <string>
#include <string_view>

namespace orvane::host {

std::string phrasePropertyList(std::string_view phrase, std::string_view shortcut);

}  // namespace orvane::host
