// Trace files and switches in a folder every local user can write (/tmp):
// honoured and written only when they are our own plain files.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace orvane::ime {

// True when `path` is a regular file (not a link) owned by the effective user.
// One lstat. Owners are compared explicitly: as root, using another user's
// file would not fail on its own.
[[nodiscard]] bool isOwnRegularFile(const std::filesystem::path& path);

// The contents of `path` when it is our own regular file (opened without
// following a link, checked on the open descriptor), up to `limit` bytes.
[[nodiscard]] std::optional<std::string> readOwnRegularFile(const std::filesystem::path& path, std::size_t limit);

enum class TraceAppend { written, dropped };

// Appends `bytes` to the owner-only trace at `path`: created 0600 when
// missing, never through a link, set back to 0600 before the write, and
// written only to a regular file of ours with one link (a hard link planted
// to another file of ours is refused too). Anything else drops the bytes.
TraceAppend appendToOwnerOnlyFile(const std::filesystem::path& path, std::string_view bytes);

}  // namespace orvane::ime
