// Atomic file replacement: temporary file, fsync, rename, fsync of the folder.
#include "base/atomic_file.h"

#include "base/file_descriptor.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvane::base {
namespace {

std::string describeErrno(std::string_view what, const std::filesystem::path& path) {
    return std::string(what) + " " + path.string() + ": " + std::strerror(errno);
}

// Makes the rename itself durable. The new file is in place by then, so a
// failure here is not reported as a failed write.
void syncFolder(const std::filesystem::path& folder, FileOperations& operations) {
    FileDescriptor fd(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.valid()) static_cast<void>(operations.fsync(fd.get()));
}

}  // namespace

bool SystemFileOperations::writeAll(int fd, std::string_view contents) { return base::writeAll(fd, contents); }

int SystemFileOperations::fsync(int fd) { return ::fsync(fd); }

int SystemFileOperations::rename(const std::filesystem::path& from, const std::filesystem::path& to) {
    return ::rename(from.c_str(), to.c_str());
}

std::optional<AtomicWriteError> writeFileAtomically(const std::filesystem::path& path,
                                                    std::string_view contents,
                                                    AtomicWriteOptions options) {
    SystemFileOperations system;
    FileOperations& operations = options.operations != nullptr ? *options.operations : system;
    const bool suffixed = options.temporaryName == TemporaryName::TmpSuffixed;
    std::string temporary = path.string() + (suffixed ? ".tmp" : ".XXXXXX");
    FileDescriptor fd(suffixed ? ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600)
                               : ::mkostemp(temporary.data(), O_CLOEXEC));
    if (!fd.valid()) return AtomicWriteError{describeErrno("cannot create a temporary file for", path)};

    auto fail = [&](std::string_view what) {
        AtomicWriteError error{describeErrno(what, path)};
        ::unlink(temporary.c_str());
        return error;
    };
    // Created 0600; without an explicit mode the file is readable like any other.
    if (::fchmod(fd.get(), options.mode.value_or(0644)) != 0) return fail("cannot set the mode of");
    if (!operations.writeAll(fd.get(), contents)) return fail("cannot write");
    // Without it a crash soon after the rename can leave the new name on empty data.
    if (operations.fsync(fd.get()) != 0) return fail("cannot flush");
    if (!fd.close()) return fail("cannot close");
    if (operations.rename(temporary, path) != 0) return fail("cannot rename over");
    syncFolder(path.parent_path(), operations);
    return std::nullopt;
}

std::optional<std::string> readWholeFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return std::move(buffer).str();
}

}  // namespace orvane::base
