// Text cleaning shared by every crash event: valid UTF-8, cuts by code point
// and masking of home-folder paths.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace orvane::crash {

bool isValidUtf8(std::string_view bytes);

// `bytes` with every malformed UTF-8 sequence replaced by U+FFFD, so the text
// can always be written as JSON.
std::string toValidUtf8(std::string_view bytes);

// The first `limit` code points of `text` (made valid UTF-8 first), never a
// part of a multi-byte sequence.
std::string cutToCodePoints(std::string_view text, std::size_t limit);

// Every occurrence of `homeFolder` replaced by `placeholder`. A home of "/" or
// less is left alone: replacing it would mangle every path.
std::string replaceHomeFolder(std::string_view text, std::string_view homeFolder, std::string_view placeholder);

// "/Users/<name>" and "/home/<name>" (the name being a run of characters that
// are neither "/" nor white space) become "/Users/<user>" and "/home/<user>".
std::string maskUnixUserFolders(std::string_view text);

// "X:\Users\<name>" (any drive letter; the name a run of characters that are
// neither "\" nor white space) becomes "C:\Users\<user>".
std::string maskWindowsUserFolders(std::string_view text);

}  // namespace orvane::crash
