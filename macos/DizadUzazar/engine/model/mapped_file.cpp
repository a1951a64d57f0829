// POSIX read-only file mapping.
#include "macos/DizadUzazar/engine/model/mapped_file.h"

#include <cerrno>
#include <system_error>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvane::engine {
namespace {

[[noreturn]] void throwErrno(const std::filesystem::path& path) {
    throw std::system_error(errno, std::generic_category(), path.string());
}

// Closes the descriptor on every path out of open(); the mapping outlives it.
struct Descriptor {
    int fd;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

}  // namespace

std::shared_ptr<const MappedFile> MappedFile::open(const std::filesystem::path& path) {
    const Descriptor file{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
    if (file.fd < 0) throwErrno(path);
    struct stat status {};
    if (::fstat(file.fd, &status) != 0) throwErrno(path);
    if (!S_ISREG(status.st_mode)) {
        throw std::system_error(std::make_error_code(std::errc::invalid_argument), path.string());
    }
    const auto size = static_cast<std::size_t>(status.st_size);
    if (size == 0) return std::shared_ptr<const MappedFile>(new MappedFile(nullptr, 0));
    void* address = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, file.fd, 0);
    if (address == MAP_FAILED) throwErrno(path);
    return std::shared_ptr<const MappedFile>(new MappedFile(address, size));
}

void MappedFile::releaseResidentPages() const {
    // Only a hint: a refusal leaves the pages resident, nothing else.
    if (address_ != nullptr) (void)::madvise(address_, size_, MADV_DONTNEED);
}

MappedFile::~MappedFile() {
    if (address_ != nullptr) ::munmap(address_, size_);
}

}  // namespace orvane::engine
