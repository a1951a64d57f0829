// Reading domain files and setting unreadable ones aside.
#include "platform/prefs/domain_file_access.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <variant>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include "platform/prefs/domain_file.h"

namespace orvane::prefs {
namespace {

// Bounds the names tried: ".corrupt", then ".corrupt.1" to ".corrupt.99". Once all 100 are taken,
// the file stays where it is and the move returns false.
constexpr int maximumAsideCopies = 100;

std::int64_t nanoseconds(const timespec& time) {
    return static_cast<std::int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

// The values are positional, so their order must match FileIdentity's fields. The change time is
// included because a modification time can be set back by hand.
FileIdentity identityOf(const struct stat& status) {
    return FileIdentity{true,
                        status.st_dev,
                        status.st_ino,
                        status.st_size,
                        nanoseconds(status.st_mtim),
                        nanoseconds(status.st_ctim)};
}

std::string describeError(std::string_view what, const std::filesystem::path& path, int error) {
    return std::string(what) + " " + path.string() + ": " + std::strerror(error);
}

// Call it directly after the failing call, before anything else can overwrite errno.
std::string describeErrno(std::string_view what, const std::filesystem::path& path) {
    return describeError(what, path, errno);
}

// Errors that say the file itself cannot be read, as opposed to a passing shortage.
bool fileIsUnreadable(int error) {
    // Any other error, such as EMFILE or EIO, counts as passing. The split matters because an
    // unreadable file reads as an empty domain and may be moved aside, while a passing error
    // leaves the replica's known values in place.
    return error == EACCES || error == EPERM || error == EISDIR || error == ELOOP || error == ENXIO;
}

DomainFileRead current(Dictionary values, const FileIdentity& identity, base::FileDescriptor fd) {
    DomainFileRead read;
    read.outcome = DomainFileRead::Outcome::Current;
    read.values = std::move(values);
    read.identity = identity;
    read.fd = std::move(fd);
    return read;
}

DomainFileRead unreadable(const FileIdentity& identity, base::FileDescriptor fd) {
    DomainFileRead read;
    read.outcome = DomainFileRead::Outcome::Unreadable;
    read.identity = identity;
    read.fd = std::move(fd);
    return read;
}

// The outcome is left at its default, Unavailable.
DomainFileRead unavailable(std::string problem) {
    DomainFileRead read;
    read.problem = std::move(problem);
    return read;
}

// A name of the form mkstemp gives "<file>.XXXXXX".
bool isTemporaryOf(std::string_view name, std::string_view fileName) {
    // The 7 is the dot plus mkstemp's six characters. Testing the size first keeps the index in
    // range and rules out the siblings: ".lock" adds 5 characters and ".corrupt" adds 8.
    if (name.size() != fileName.size() + 7 || !name.starts_with(fileName) || name[fileName.size()] != '.') {
        return false;
    }
    for (char c : name.substr(fileName.size() + 1)) {
        const bool alphanumeric = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!alphanumeric) return false;
    }
    return true;
}

}  // namespace

FileIdentity identityAt(const std::filesystem::path& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) return FileIdentity{};
    return identityOf(status);
}

std::optional<FileIdentity> identityOfOpenFile(int fd) {
    struct stat status {};
    if (::fstat(fd, &status) != 0) return std::nullopt;
    return identityOf(status);
}

DomainFileRead readDomainFileAt(const std::filesystem::path& file, const FileIdentity& seen) {
    // A missing file is a valid empty domain, not an error.
    if (!seen.exists) return current({}, FileIdentity{}, base::FileDescriptor());
    // O_NONBLOCK: a FIFO planted at the path must not hang the reader.
    base::FileDescriptor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!fd.valid()) {
        if (errno == ENOENT) return current({}, FileIdentity{}, base::FileDescriptor());  // replaced or removed since the stat()
        if (fileIsUnreadable(errno)) return unreadable(seen, base::FileDescriptor());
        return unavailable(describeErrno("cannot open", file));
    }
    struct stat status {};
    if (::fstat(fd.get(), &status) != 0) return unavailable(describeErrno("cannot examine", file));
    // Taken from the open descriptor and not from `seen`, so it describes the file actually read
    // even if another was renamed over the path in between.
    const FileIdentity identity = identityOf(status);
    // A folder or FIFO can be opened read-only, so the type is checked here, before any read.
    if (!S_ISREG(status.st_mode)) return unreadable(identity, std::move(fd));
    auto contents = base::readToEnd(fd.get());
    if (const auto* failure = std::get_if<base::ReadFailure>(&contents)) {
        if (fileIsUnreadable(failure->errorNumber)) return unreadable(identity, std::move(fd));
        return unavailable(describeError("cannot read", file, failure->errorNumber));
    }
    DecodedDomainFile decoded = decodeDomainFile(std::get<std::string>(contents));
    // Both outcomes hand the descriptor on: while it stays open the inode number cannot be reused,
    // so a replacement file cannot pass for this one.
    DomainFileRead read = decoded.values ? current(std::move(*decoded.values), identity, std::move(fd))
                                         : unreadable(identity, std::move(fd));
    read.parsed = true;
    return read;
}

bool moveUnreadableAside(const std::filesystem::path& file, const FileIdentity& identity) {
    // Only the very file found unreadable: a writer may have replaced it meanwhile.
    const FileIdentity now = identityAt(file);
    // With nothing left at the path there is nothing to preserve, which counts as success.
    if (!now.exists) return true;
    if (now.device != identity.device || now.inode != identity.inode) return false;
    for (int copy = 0; copy < maximumAsideCopies; ++copy) {
        std::filesystem::path aside = file;
        aside += copy == 0 ? std::string(".corrupt") : ".corrupt." + std::to_string(copy);
        struct stat existing {};
        // rename() would silently replace an existing copy, so a taken name is skipped. lstat()
        // also sees a dangling symbolic link as taken.
        if (::lstat(aside.c_str(), &existing) == 0) continue;
        return ::rename(file.c_str(), aside.c_str()) == 0;
    }
    return false;
}

void removeStaleTemporaries(const std::filesystem::path& file) {
    std::unique_ptr<DIR, int (*)(DIR*)> folder(::opendir(file.parent_path().c_str()), &::closedir);
    if (!folder) return;
    const std::string fileName = file.filename().string();
    while (const dirent* entry = ::readdir(folder.get())) {
        // Deletes relative to the opened folder. The result is ignored, so a temporary that cannot
        // be removed simply stays.
        if (isTemporaryOf(entry->d_name, fileName)) ::unlinkat(::dirfd(folder.get()), entry->d_name, 0);
    }
}

}  // namespace orvane::prefs
