// A fresh folder per fuzz run.
#include "fuzz/temp_folder.h"

#include "base/file_descriptor.h"

#include <cerrno>
#include <string>
#include <system_error>

#include <fcntl.h>
#include <stdlib.h>

namespace orvane::fuzz {

// Ties a uniquely named folder to the object's lifetime: the constructor makes it, write fills it
// and the destructor removes it, so paths from write go stale with the object.
TempFolder::TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "orvane-fuzz-XXXXXX").string();
    // mkdtemp replaces the X's in place, so pattern holds the real name only after it succeeds.
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::system_error(errno, std::generic_category(), "cannot create a fuzz folder");
    }
    path_ = pattern;
}

TempFolder::~TempFolder() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::filesystem::path TempFolder::write(std::string_view name, std::string_view bytes) const {
    const std::filesystem::path file = path_ / name;
    base::FileDescriptor fd(::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
    if (!fd.valid()) throw std::system_error(errno, std::generic_category(), "cannot create " + file.string());
    if (!base::writeAll(fd.get(), bytes) || !fd.close()) {
        throw std::system_error(errno, std::generic_category(), "cannot write " + file.string());
    }
    return file;
}

}  // namespace orvane::fuzz
