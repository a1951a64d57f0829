// The rule for preference domain names.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orvane::prefs {

// Why `domain` cannot name a file in the preference folder, or nothing when it
// can. A domain becomes the file name "<domain>.json", so a name must not be
// able to leave the folder or collide with the store's own files.
std::optional<std::string> domainNameProblem(std::string_view domain);

}  // namespace orvane::prefs
