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

void syncFolder(const std::filesystem::path& folder) {
    FileDescriptor fd(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.valid()) ::fsync(fd.get());
}

}  // namespace

std::optional<AtomicWriteError> writeFileAtomically(const std::filesystem::path& path,
                                                    std::string_view contents,
                                                    AtomicWriteOptions options) {
    std::string temporary = path.string() + ".XXXXXX";
    FileDescriptor fd(::mkostemp(temporary.data(), O_CLOEXEC));
    if (!fd.valid()) return AtomicWriteError{describeErrno("cannot create a temporary file for", path)};

    auto fail = [&](std::string_view what) {
        AtomicWriteError error{describeErrno(what, path)};
        ::unlink(temporary.c_str());
        return error;
    };
    // mkostemp creates 0600; without an explicit mode the file is readable like any other.
    if (::fchmod(fd.get(), options.mode.value_or(0644)) != 0) return fail("cannot set the mode of");
    if (!writeAll(fd.get(), contents)) return fail("cannot write");
    if (::fsync(fd.get()) != 0) return fail("cannot flush");
    if (!fd.close()) return fail("cannot close");
    if (::rename(temporary.c_str(), path.c_str()) != 0) return fail("cannot rename over");
    syncFolder(path.parent_path());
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
