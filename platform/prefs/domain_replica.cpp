// One domain's in-process copy: answers from memory, cheap change checks, and
// persists that merge under the file lock without holding up readers and writers.
#include "platform/prefs/domain_replica.h"

#include <algorithm>
#include <cerrno>
#include <variant>

#include <fcntl.h>

#include "base/atomic_file.h"
#include "base/file_lock.h"
#include "base/log_category.h"
#include "base/private_folders.h"
#include "platform/prefs/domain_file.h"

namespace orvane::prefs {
namespace {

constexpr base::LogCategory kLog("prefs");
constexpr mode_t privateFileMode = 0600;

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
            if (!identical(old->second, now->second)) keys.push_back(old->first);
            ++old;
            ++now;
        }
    }
    return keys;
}

template <typename Changes>
void applyChanges(Dictionary& values, const Changes& changes) {
    for (const auto& [key, change] : changes) {
        if (change.value) {
            values.insert_or_assign(key, *change.value);
        } else {
            values.erase(key);
        }
    }
}

// Whether writing `changes` over `values` would change anything.
template <typename Changes>
bool changesAnything(const Dictionary& values, const Changes& changes) {
    return std::any_of(changes.begin(), changes.end(), [&](const auto& entry) {
        const auto found = values.find(entry.first);
        if (!entry.second.value) return found != values.end();
        return found == values.end() || !identical(found->second, *entry.second.value);
    });
}

}  // namespace

std::string keyNames(const std::vector<std::string>& keys) {
    constexpr std::size_t shown = 8;
    std::string text;
    for (std::size_t i = 0; i < keys.size() && i < shown; ++i) {
        if (i > 0) text += ", ";
        text += keys[i];
    }
    if (keys.size() > shown) text += " and " + std::to_string(keys.size() - shown) + " more";
    return text;
}

// What the file-locked part of a persist found and did, handed back to be
// adopted under mutex_. The file lock is held until the round is destroyed.
struct DomainReplica::FileRound {
    std::optional<std::string> problem;
    std::optional<base::FileLock> lock;
    std::shared_ptr<const Dictionary> disk;  // the file's content after the round
    bool reread = false;                     // the file had changed since this replica read it
    std::optional<FileIdentity> identity;    // of that file; empty when it could not be examined
    base::FileDescriptor fd;
};

DomainReplica::DomainReplica(std::filesystem::path folder, std::string domain)
    : folder_(std::move(folder)),
      domain_(std::move(domain)),
      file_(folder_ / (domain_ + ".json")),
      lockFile_(folder_ / (domain_ + ".json.lock")),
      disk_(std::make_shared<const Dictionary>()) {}

DomainReplica::WithChanges<std::optional<Value>> DomainReplica::read(std::string_view key) {
    std::lock_guard lock(mutex_);
    std::vector<std::string> changes = takeUnreportedLocked(refreshForReadLocked());
    const auto found = view_.find(key);
    if (found == view_.end()) return {std::nullopt, std::move(changes)};
    return {found->second, std::move(changes)};
}

DomainReplica::WithChanges<Dictionary> DomainReplica::readAll() {
    std::lock_guard lock(mutex_);
    std::vector<std::string> changes = takeUnreportedLocked(refreshForReadLocked());
    return {view_, std::move(changes)};
}

DomainReplica::Written DomainReplica::write(std::string_view key, std::optional<Value> value) {
    std::lock_guard lock(mutex_);
    // Compared with the file as it is now, so an equal value skipped here is
    // not one another process has just replaced.
    std::vector<std::string> changes = refreshForReadLocked();
    Written written{failure_ ? WriteResult::notPersisted(failure_->reason) : WriteResult::done(), {}, false};
    const auto found = view_.find(key);
    const bool unchanged = value ? found != view_.end() && identical(found->second, *value) : found == view_.end();
    if (!unchanged) {
        std::shared_ptr<const Value> stored;
        if (value) {
            view_.insert_or_assign(std::string(key), *value);
            stored = std::make_shared<const Value>(std::move(*value));
        } else {
            view_.erase(found);
        }
        pending_.insert_or_assign(std::string(key), PendingChange{std::move(stored), ++lastChangeNumber_});
        changes.emplace_back(key);
        written.awaitsPersist = true;
    }
    written.changedKeys = takeUnreportedLocked(std::move(changes));
    return written;
}

WriteResult DomainReplica::persist() {
    std::lock_guard persisting(persistMutex_);
    Changes batch;
    std::shared_ptr<const Dictionary> known;
    std::optional<FileIdentity> knownIdentity;
    {
        std::lock_guard lock(mutex_);
        if (pending_.empty()) {
            const bool recovered = failure_.has_value();
            failure_.reset();
            return logged({WriteResult::done(), std::nullopt, recovered});
        }
        batch = pending_;
        known = disk_;
        knownIdentity = identity_;
    }
    FileRound round = writeFile(batch, known, knownIdentity);
    std::unique_lock lock(mutex_);
    Persisted persisted = finishPersistLocked(batch, known, std::move(round));
    lock.unlock();
    return logged(std::move(persisted));
}

std::vector<std::string> DomainReplica::checkForChanges() {
    std::lock_guard lock(mutex_);
    return takeUnreportedLocked(refreshForReadLocked());
}

bool DomainReplica::hasPendingChanges() const {
    std::lock_guard lock(mutex_);
    return !pending_.empty();
}

std::optional<PersistenceFailure> DomainReplica::failure() const {
    std::lock_guard lock(mutex_);
    return failure_;
}

DomainReplica::Statistics DomainReplica::statistics() const {
    return Statistics{fileChecks_.load(), parses_.load(), writes_.load()};
}

FileIdentity DomainReplica::statFile() {
    ++fileChecks_;
    return identityAt(file_);
}

std::vector<std::string> DomainReplica::refreshForReadLocked() {
    const FileIdentity seen = statFile();
    if (identity_ && *identity_ == seen) return {};
    Dictionary before = std::move(view_);
    loadLocked(seen);
    rebuildViewLocked();
    return changedKeys(before, view_);
}

void DomainReplica::loadLocked(const FileIdentity& seen) {
    DomainFileRead read = readDomainFileAt(file_, seen);
    if (read.parsed) ++parses_;
    switch (read.outcome) {
        case DomainFileRead::Outcome::Current:
            adoptLocked(std::make_shared<const Dictionary>(std::move(read.values)), read.identity, std::move(read.fd));
            return;
        case DomainFileRead::Outcome::Unavailable:
            return;  // disk_ kept; the next look tries again
        case DomainFileRead::Outcome::Unreadable: {
            // This process reads the domain as empty. Moving the file aside
            // needs the writers' lock: a reader only tries it (its own writer
            // may hold it while waiting for mutex_), and the next persist does it.
            auto lock = base::FileLock::acquire(lockFile_, base::FileLock::Wait::NotAtAll);
            if (std::holds_alternative<base::FileLock>(lock) && moveUnreadableAside(file_, read.identity)) {
                adoptLocked(std::make_shared<const Dictionary>(), FileIdentity{}, base::FileDescriptor());
                return;
            }
            // Remember the bad file, so it is not read again until it changes.
            adoptLocked(std::make_shared<const Dictionary>(), read.identity, std::move(read.fd));
            return;
        }
    }
}

void DomainReplica::adoptLocked(std::shared_ptr<const Dictionary> values, const FileIdentity& identity, base::FileDescriptor fd) {
    disk_ = std::move(values);
    identity_ = identity;
    pinned_ = std::move(fd);
}

void DomainReplica::rebuildViewLocked() {
    view_ = *disk_;
    applyChanges(view_, pending_);
}

std::vector<std::string> DomainReplica::takeUnreportedLocked(std::vector<std::string> changes) {
    changes.insert(changes.end(), unreported_.begin(), unreported_.end());
    unreported_.clear();
    std::sort(changes.begin(), changes.end());
    changes.erase(std::unique(changes.begin(), changes.end()), changes.end());
    return changes;
}

// Under persistMutex_ (not mutex_), so a persist that follows finds the line written.
WriteResult DomainReplica::logged(Persisted persisted) const {
    if (persisted.newFailure) {
        kLog.warning() << "cannot save the preference domain " << domain_ << " (keys "
                       << keyNames(persisted.newFailure->keys) << "): " << persisted.newFailure->reason
                       << "; the changes are kept in memory and retried with the next change";
    } else if (persisted.recovered) {
        kLog.info() << "saved the preference domain " << domain_ << " again";
    }
    return std::move(persisted.result);
}

// The part of a persist that touches files, without mutex_: `known` and
// `knownIdentity` are what the replica held when the batch was taken.
DomainReplica::FileRound DomainReplica::writeFile(const Changes& batch, std::shared_ptr<const Dictionary> known,
                                                  const std::optional<FileIdentity>& knownIdentity) {
    FileRound round;
    if (auto problem = base::createPrivateFolders(folder_)) {
        round.problem = std::move(problem);
        return round;
    }
    auto acquired = base::FileLock::acquire(lockFile_, base::FileLock::Wait::UntilFree);
    if (auto* refusal = std::get_if<base::FileLock::Refusal>(&acquired)) {
        round.problem = std::move(refusal->message);
        return round;
    }
    round.lock.emplace(std::move(std::get<base::FileLock>(acquired)));
    // The first holder of the lock in this process clears what killed writers left.
    if (!temporariesChecked_) {
        temporariesChecked_ = true;
        removeStaleTemporaries(file_);
    }

    round.disk = std::move(known);
    const FileIdentity seen = statFile();
    if (!knownIdentity || *knownIdentity != seen) {
        DomainFileRead read = readDomainFileAt(file_, seen);
        if (read.parsed) ++parses_;
        switch (read.outcome) {
            case DomainFileRead::Outcome::Current:
                round.disk = std::make_shared<const Dictionary>(std::move(read.values));
                break;
            case DomainFileRead::Outcome::Unavailable:
                round.problem = std::move(read.problem);
                return round;
            case DomainFileRead::Outcome::Unreadable:
                if (!moveUnreadableAside(file_, read.identity)) {
                    round.problem = "cannot move the unreadable " + file_.string() + " aside";
                    return round;
                }
                round.disk = std::make_shared<const Dictionary>();
                break;
        }
        round.reread = true;
    }

    if (changesAnything(*round.disk, batch)) {
        Dictionary merged = *round.disk;
        applyChanges(merged, batch);
        if (auto error = base::writeFileAtomically(file_, encodeDomainFile(merged),
                                                   base::AtomicWriteOptions{privateFileMode})) {
            round.problem = std::move(error->message);
            return round;
        }
        ++writes_;
        round.disk = std::make_shared<const Dictionary>(std::move(merged));
    }

    // Still under the lock, so the file at the path is the one just written or read.
    round.fd = base::FileDescriptor(::open(file_.c_str(), O_RDONLY | O_CLOEXEC));
    if (round.fd.valid()) {
        round.identity = identityOfOpenFile(round.fd.get());
    } else if (errno == ENOENT) {
        round.identity = FileIdentity{};
    }
    // Otherwise not pinned: the next read re-reads the file, which is merely slower.
    return round;
}

DomainReplica::Persisted DomainReplica::finishPersistLocked(const Changes& batch,
                                                            const std::shared_ptr<const Dictionary>& known,
                                                            FileRound round) {
    if (round.problem) {
        std::vector<std::string> keys;
        for (const auto& [key, change] : pending_) keys.push_back(key);
        const bool newCause = !failure_ || failure_->reason != *round.problem;
        failure_ = PersistenceFailure{*round.problem, std::move(keys)};
        return {WriteResult::notPersisted(*round.problem), newCause ? failure_ : std::nullopt, false};
    }
    for (const auto& [key, change] : batch) {
        const auto found = pending_.find(key);
        if (found != pending_.end() && found->second.number == change.number) pending_.erase(found);
    }
    // The view is the old file plus pending_; with the batch moved from one to
    // the other it only changes when the file held other processes' changes.
    const bool viewUnchanged = !round.reread && disk_ == known;
    disk_ = std::move(round.disk);
    identity_ = round.identity;
    pinned_ = std::move(round.fd);
    if (!viewUnchanged) {
        Dictionary before = std::move(view_);
        rebuildViewLocked();
        for (std::string& key : changedKeys(before, view_)) unreported_.insert(std::move(key));
    }
    const bool recovered = failure_.has_value();
    failure_.reset();
    return {WriteResult::done(), std::nullopt, recovered};
}

}  // namespace orvane::prefs
