// The file an upload recording goes to: a new, owner-only file in the
// user's private folder under the temporary folder.
#pragma once

#include <filesystem>
#include <string>

namespace orvane::app::controller {

// Creates "<temp>/orvane-<uid>/voice_input_<millis>.<extension>" empty with
// mode 0600 and answers its path. The folder is made 0700 when missing and
// refused when it is a link, not a folder, or not ours; the file is created
// exclusively and never opened when it already exists. Throws
// std::runtime_error saying why.
std::filesystem::path createRecordingFile(const std::filesystem::path& temporaryFolder, std::int64_t millisSinceEpoch,
                                          const std::string& extension);

}  // namespace orvane::app::controller
