// One domain's in-process copy: cheap change checks, locked merging writes,
// and corrupt files kept aside instead of overwritten.
#include "platform/prefs/domain_replica.h"

#include <cerrno>
#include <cstring>
#include <system_error>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/atomic_file.h"
#include "platform/prefs/domain_file.h"
#include "platform/prefs/file_lock.h"

namespace orvane::prefs {
namespace {

constexpr mode_t privateFileMode = 0600;
constexpr mode_t privateFolderMode = 0700;
constexpr int maximumAsideCopies = 100;

std::int64_t nanoseconds(const timespec& time) {
    return static_cast<std::int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

FileIdentity identityOf(const struct stat& status) {
    return FileIdentity{true,
                        status.st_dev,
                        status.st_ino,
                        status.st_size,
                        nanoseconds(status.st_mtim),
                        nanoseconds(status.st_ctim)};
}

std::string describeErrno(std::string_view what, const std::filesystem::path& path) {
    return std::string(what) + " " + path.string() + ": " + std::strerror(errno);
}

// Errors that say the file itself cannot be read, as opposed to a passing shortage.
bool fileIsUnreadable(int error) {
    return error == EACCES || error == EPERM || error == EISDIR || error == ELOOP || error == ENXIO;
}

std::optional<std::string> readWholeDescriptor(int fd) {
    std::string contents;
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count == 0) return contents;
        if (count < 0) {
            if (errno == EINTR) continue;
            return std::nullopt;
        }
        contents.append(buffer, static_cast<std::size_t>(count));
    }
}

// Creates the folder and any missing parent with mode 0700 (an existing folder keeps its mode).
std::optional<std::string> ensureFolder(const std::filesystem::path& folder) {
    std::filesystem::path partial;
    for (const auto& component : folder) {
        partial /= component;
        if (::mkdir(partial.c_str(), privateFolderMode) != 0 && errno != EEXIST) {
            return describeErrno("cannot create the preference folder", partial);
        }
    }
    struct stat status {};
    if (::stat(folder.c_str(), &status) != 0) return describeErrno("cannot reach the preference folder", folder);
    if (!S_ISDIR(status.st_mode)) return "the preference folder " + folder.string() + " is not a folder";
    return std::nullopt;
}

std::vector<std::string> changedKeys(const Dictionary& before, const Dictionary& after) {
    std::vector<std::string> keys;
    auto old = before.begin();
    auto now = after.begin();
    while (old != before.end() || now != after.end()) {
        if (now == after.end() || (old != before.end() && old->first < now->first)) {
            keys.push_back(old++->first);
        } else if (old == before.end() || now->first < old->first) {
            keys.push_back(now++->first);
        } else {
            if (!(old->second == now->second)) keys.push_back(old->first);
            ++old;
            ++now;
        }
    }
    return keys;
}

void applyChanges(Dictionary& values, const std::map<std::string, std::optional<Value>, std::less<>>& changes) {
    for (const auto& [key, value] : changes) {
        if (value) {
            values.insert_or_assign(key, *value);
        } else {
            values.erase(key);
        }
    }
}

// A name of the form mkstemp gives "<file>.XXXXXX".
bool isTemporaryOf(std::string_view name, std::string_view fileName) {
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

DomainReplica::DomainReplica(std::filesystem::path folder, std::string domain)
    : folder_(std::move(folder)),
      domain_(std::move(domain)),
      file_(folder_ / (domain_ + ".json")),
      lockFile_(folder_ / (domain_ + ".json.lock")) {}

DomainReplica::WithChanges<std::optional<Value>> DomainReplica::read(std::string_view key) {
    std::lock_guard lock(mutex_);
    std::vector<std::string> changes = refreshForReadLocked();
    const auto found = view_.find(key);
    if (found == view_.end()) return {std::nullopt, std::move(changes)};
    return {found->second, std::move(changes)};
}

DomainReplica::WithChanges<Dictionary> DomainReplica::readAll() {
    std::lock_guard lock(mutex_);
    std::vector<std::string> changes = refreshForReadLocked();
    return {view_, std::move(changes)};
}

DomainReplica::WithChanges<WriteResult> DomainReplica::write(std::string_view key, std::optional<Value> value) {
    std::lock_guard lock(mutex_);
    const Dictionary before = view_;
    pending_.insert_or_assign(std::string(key), std::move(value));
    rebuildViewLocked();
    WriteResult result = persistLocked();
    return {std::move(result), changedKeys(before, view_)};
}

DomainReplica::WithChanges<WriteResult> DomainReplica::synchronize() {
    std::lock_guard lock(mutex_);
    if (pending_.empty()) return {WriteResult::persisted(), refreshForReadLocked()};
    const Dictionary before = view_;
    WriteResult result = persistLocked();
    return {std::move(result), changedKeys(before, view_)};
}

std::vector<std::string> DomainReplica::checkForChanges() {
    std::lock_guard lock(mutex_);
    return refreshForReadLocked();
}

DomainReplica::Statistics DomainReplica::statistics() const {
    std::lock_guard lock(mutex_);
    return statistics_;
}

FileIdentity DomainReplica::statFileLocked() {
    ++statistics_.fileChecks;
    struct stat status {};
    // Any failure (missing file, unreachable folder) reads as "no file".
    if (::stat(file_.c_str(), &status) != 0) return FileIdentity{};
    return identityOf(status);
}

std::vector<std::string> DomainReplica::refreshForReadLocked() {
    const FileIdentity seen = statFileLocked();
    if (identity_ && *identity_ == seen) return {};
    const Dictionary before = view_;
    loadLocked(seen, Locking::TryLock);
    return changedKeys(before, view_);
}

DomainReplica::LoadOutcome DomainReplica::loadLocked(const FileIdentity& seen, Locking locking) {
    if (!seen.exists) {
        adoptLocked({}, FileIdentity{}, base::FileDescriptor());
        return LoadOutcome::Current;
    }
    // O_NONBLOCK: a FIFO planted at the path must not hang the reader.
    base::FileDescriptor fd(::open(file_.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!fd.valid()) {
        if (errno == ENOENT) {  // replaced or removed since the stat()
            adoptLocked({}, FileIdentity{}, base::FileDescriptor());
            return LoadOutcome::Current;
        }
        if (fileIsUnreadable(errno)) return keepAsideLocked(base::FileDescriptor(), seen, locking);
        return LoadOutcome::Unavailable;
    }
    struct stat status {};
    if (::fstat(fd.get(), &status) != 0) return LoadOutcome::Unavailable;
    const FileIdentity identity = identityOf(status);
    if (!S_ISREG(status.st_mode)) return keepAsideLocked(std::move(fd), identity, locking);
    std::optional<std::string> contents = readWholeDescriptor(fd.get());
    if (!contents) return fileIsUnreadable(errno) ? keepAsideLocked(std::move(fd), identity, locking)
                                                  : LoadOutcome::Unavailable;
    ++statistics_.parses;
    DecodedDomainFile decoded = decodeDomainFile(*contents);
    if (!decoded.values) return keepAsideLocked(std::move(fd), identity, locking);
    adoptLocked(std::move(*decoded.values), identity, std::move(fd));
    return LoadOutcome::Current;
}

// The file cannot be used: this process reads the domain as empty, and the
// file is renamed "<domain>.json.corrupt" (or ".corrupt.N") so that the next
// write does not destroy what may still be recovered by hand. Renaming needs
// the writers' lock; a reader only tries it, and when it cannot the next
// writer does it.
DomainReplica::LoadOutcome DomainReplica::keepAsideLocked(base::FileDescriptor fd, const FileIdentity& identity,
                                                          Locking locking) {
    std::optional<std::variant<FileLock, std::string>> lock;
    if (locking == Locking::TryLock) lock.emplace(FileLock::acquire(lockFile_, FileLock::Wait::NotAtAll));
    const bool mayRename = locking == Locking::WriterHoldsLock || std::holds_alternative<FileLock>(*lock);

    if (mayRename) {
        // Only the very file found unreadable: a writer may have replaced it meanwhile.
        const FileIdentity current = statFileLocked();
        const bool sameFile = current.exists && current.device == identity.device && current.inode == identity.inode;
        if (sameFile) {
            for (int copy = 0; copy < maximumAsideCopies; ++copy) {
                std::filesystem::path aside = file_;
                aside += copy == 0 ? std::string(".corrupt") : ".corrupt." + std::to_string(copy);
                struct stat existing {};
                if (::lstat(aside.c_str(), &existing) == 0) continue;
                if (::rename(file_.c_str(), aside.c_str()) == 0) {
                    adoptLocked({}, FileIdentity{}, base::FileDescriptor());
                    return LoadOutcome::Current;
                }
                break;
            }
        }
    }
    // Remember the bad file, so it is not read again until it changes.
    adoptLocked({}, identity, std::move(fd));
    return LoadOutcome::CorruptInPlace;
}

void DomainReplica::adoptLocked(Dictionary values, const FileIdentity& identity, base::FileDescriptor fd) {
    disk_ = std::move(values);
    identity_ = identity;
    pinned_ = std::move(fd);
    rebuildViewLocked();
}

void DomainReplica::rebuildViewLocked() {
    view_ = disk_;
    applyChanges(view_, pending_);
}

WriteResult DomainReplica::persistLocked() {
    if (auto problem = ensureFolder(folder_)) return WriteResult::failed(*problem);
    auto acquired = FileLock::acquire(lockFile_, FileLock::Wait::UntilFree);
    if (auto* problem = std::get_if<std::string>(&acquired)) return WriteResult::failed(*problem);
    removeStaleTemporariesLocked();

    const FileIdentity seen = statFileLocked();
    if (!identity_ || *identity_ != seen) {
        switch (loadLocked(seen, Locking::WriterHoldsLock)) {
            case LoadOutcome::Current: break;
            case LoadOutcome::Unavailable:
                return WriteResult::failed(describeErrno("cannot read", file_));
            case LoadOutcome::CorruptInPlace:
                return WriteResult::failed("cannot move the unreadable " + file_.string() + " aside");
        }
    }

    Dictionary merged = disk_;
    applyChanges(merged, pending_);
    if (auto error = base::writeFileAtomically(file_, encodeDomainFile(merged),
                                               base::AtomicWriteOptions{privateFileMode})) {
        return WriteResult::failed(error->message);
    }
    ++statistics_.writes;
    pending_.clear();

    // Still under the lock, so the file at the path is the one just written.
    base::FileDescriptor written(::open(file_.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat status {};
    if (written.valid() && ::fstat(written.get(), &status) == 0) {
        adoptLocked(std::move(merged), identityOf(status), std::move(written));
    } else {
        // Not pinned: the next read re-reads the file, which is merely slower.
        disk_ = std::move(merged);
        identity_.reset();
        pinned_.reset();
        rebuildViewLocked();
    }
    return WriteResult::persisted();
}

// A writer killed between creating its temporary file and renaming it leaves
// the temporary behind. Whoever holds the lock knows no write is under way,
// so the first write of this process clears them.
void DomainReplica::removeStaleTemporariesLocked() {
    if (temporariesChecked_) return;
    temporariesChecked_ = true;
    std::unique_ptr<DIR, int (*)(DIR*)> folder(::opendir(folder_.c_str()), &::closedir);
    if (!folder) return;
    const std::string fileName = file_.filename().string();
    while (const dirent* entry = ::readdir(folder.get())) {
        if (isTemporaryOf(entry->d_name, fileName)) ::unlinkat(::dirfd(folder.get()), entry->d_name, 0);
    }
}

}  // namespace orvane::prefs
