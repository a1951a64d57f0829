// The ownership and link checks of the /tmp traces.
#include "macos/DizadUzazar/diagnostics/owner_only_trace_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <variant>

#include "base/file_descriptor.h"

namespace orvane::ime {
namespace {

// Reads and appends to files only after checking that they are regular and belong to the effective
// user. Both descriptor functions open first and then test with fstat, so the check applies to the
// very file used, even if the path is replaced meanwhile.
bool isOwnRegular(const struct stat& info) { return S_ISREG(info.st_mode) && info.st_uid == geteuid(); }

}  // namespace

bool isOwnRegularFile(const std::filesystem::path& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && isOwnRegular(info);
}

std::optional<std::string> readOwnRegularFile(const std::filesystem::path& path, std::size_t limit) {
    // O_NONBLOCK keeps the open from waiting for a writer when the path is a FIFO, which the check
    // below then refuses.
    base::FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
    if (!file.valid()) return std::nullopt;
    struct stat info {};
    if (::fstat(file.get(), &info) != 0 || !isOwnRegular(info)) return std::nullopt;
    auto contents = base::readToEnd(file.get(), {.refuseFromBytes = limit});
    if (auto* text = std::get_if<std::string>(&contents)) return std::move(*text);
    return std::nullopt;
}

TraceAppend appendToOwnerOnlyFile(const std::filesystem::path& path, std::string_view bytes) {
    base::FileDescriptor file(::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!file.valid()) return TraceAppend::dropped;
    struct stat info {};
    if (::fstat(file.get(), &info) != 0 || !isOwnRegular(info) || info.st_nlink != 1) return TraceAppend::dropped;
    // The mode given to open applies only to a newly created file.
    if (::fchmod(file.get(), 0600) != 0) return TraceAppend::dropped;
    if (!base::writeAll(file.get(), bytes)) return TraceAppend::dropped;
    // A failed close also counts as dropped, since a write error may surface only there.
    return file.close() ? TraceAppend::written : TraceAppend::dropped;
}

}  // namespace orvane::ime
