// File-backed preference store: routes each domain to its replica, hands
// changes to the writer thread and reports changes to observers.
#include "platform/prefs/file_preference_store.h"

#include "base/log_category.h"
#include "platform/prefs/domain_file.h"
#include "platform/prefs/domain_name.h"

namespace orvane::prefs {
namespace {

// Each call by domain name finds that domain's replica, lets it answer or change its view, and
// then passes the changed keys it returned to the observers. Changed values reach the disk through
// the writer thread, or on the calling thread in synchronize() and the destructor. The map of
// replicas has its own lock, held just for the lookup or insertion and released before a replica
// does any work.
constexpr base::LogCategory kStoreLog("prefs");

}  // namespace

FilePreferenceStore::FilePreferenceStore(std::filesystem::path root)
    : FilePreferenceStore(std::move(root), Options{defaultWriteDelay}) {}

FilePreferenceStore::FilePreferenceStore(std::filesystem::path root, Options options)
    : root_(std::move(root)), writer_(std::make_unique<DomainWriter>(options.writeDelay)) {}

FilePreferenceStore::~FilePreferenceStore() {
    // Ending the thread before the loop means that hasPendingChanges() already reflects the
    // writer's last round, so only what that round left unsaved is tried again.
    writer_.reset();  // writes what it had scheduled, then its thread ends
    // One more try for what failed before; what still fails is lost with this store.
    for (DomainReplica* replica : allReplicas()) {
        if (!replica->hasPendingChanges()) continue;
        const WriteResult result = replica->persist();
        if (result.ok()) continue;
        const std::optional<PersistenceFailure> failure = replica->failure();
        kStoreLog.error() << "the preference domain " << replica->domain() << " closes with unsaved changes (keys "
                     << keyNames(failure ? failure->keys : std::vector<std::string>()) << "): " << result.reason();
    }
}

std::optional<Value> FilePreferenceStore::value(std::string_view domain, std::string_view key) {
    DomainReplica* target = replica(domain);
    if (target == nullptr) return std::nullopt;
    // The answer is in hand before observers run, so a callback that changes this key does not
    // alter what this call returns.
    auto answer = target->read(key);
    report(domain, std::move(answer.changedKeys));
    return std::move(answer.result);
}

Dictionary FilePreferenceStore::values(std::string_view domain) {
    DomainReplica* target = replica(domain);
    if (target == nullptr) return {};
    auto answer = target->readAll();
    report(domain, std::move(answer.changedKeys));
    return std::move(answer.result);
}

WriteResult FilePreferenceStore::setValue(std::string_view domain, std::string_view key, Value value) {
    // Checked before the replica is touched, so a refused value never enters the view or the
    // pending changes. It also comes before the domain name check: with both wrong, the caller
    // gets this reason.
    if (auto problem = encodingProblem(key, value)) return WriteResult::refused(*problem);
    return changeValue(domain, key, std::move(value));
}

WriteResult FilePreferenceStore::removeValue(std::string_view domain, std::string_view key) {
    return changeValue(domain, key, std::nullopt);
}

WriteResult FilePreferenceStore::changeValue(std::string_view domain, std::string_view key,
                                             std::optional<Value> value) {
    DomainReplica* target = replica(domain);
    // replica() answers null without a reason, so the name is checked again to obtain one.
    if (target == nullptr) return WriteResult::refused(domainNameProblem(domain).value_or("refused"));
    DomainReplica::Written written = target->write(key, std::move(value));
    // Scheduled before observers run, so a slow callback does not hold back the write.
    if (written.awaitsPersist) writer_->schedule(*target);
    report(domain, std::move(written.changedKeys));
    return std::move(written.result);
}

WriteResult FilePreferenceStore::synchronize(std::string_view domain) {
    DomainReplica* target = replica(domain);
    if (target == nullptr) return WriteResult::refused(domainNameProblem(domain).value_or("refused"));
    // Persisting first lets the check below also collect keys that the persist found changed by
    // another process, so observers hear of them in this call.
    WriteResult result = target->persist();
    report(domain, target->checkForChanges());
    return result;
}

WriteResult FilePreferenceStore::synchronizeAll() {
    WriteResult first = WriteResult::done();
    // A failure does not stop the loop: if the second and third of three domains fail, all three
    // are still tried and the second's result is returned. The list is a snapshot, so a domain
    // first used during the loop is not included.
    for (DomainReplica* target : allReplicas()) {
        WriteResult result = synchronize(target->domain());
        if (first.ok() && !result.ok()) first = std::move(result);
    }
    return first;
}

std::optional<PersistenceFailure> FilePreferenceStore::persistenceFailure(std::string_view domain) const {
    // Asking for a failure creates no replica; an unused domain simply has none.
    const DomainReplica* target = existingReplica(domain);
    return target == nullptr ? std::nullopt : target->failure();
}

Subscription FilePreferenceStore::observe(std::string_view domain, Callback callback) {
    return observers_.add(domain, std::move(callback));
}

void FilePreferenceStore::checkForChanges(std::string_view domain) {
    if (DomainReplica* target = replica(domain)) report(domain, target->checkForChanges());
}

DomainReplica::Statistics FilePreferenceStore::statistics(std::string_view domain) const {
    const DomainReplica* target = existingReplica(domain);
    return target == nullptr ? DomainReplica::Statistics{} : target->statistics();
}

DomainReplica* FilePreferenceStore::replica(std::string_view domain) {
    if (domainNameProblem(domain)) return nullptr;
    // Held across both the search and the insertion, so two threads asking for a new domain at
    // once get the same replica.
    std::lock_guard lock(replicasMutex_);
    auto found = replicas_.find(domain);
    if (found == replicas_.end()) {
        found = replicas_.emplace(std::string(domain), std::make_unique<DomainReplica>(root_, std::string(domain)))
                    .first;
    }
    return found->second.get();
}

const DomainReplica* FilePreferenceStore::existingReplica(std::string_view domain) const {
    std::lock_guard lock(replicasMutex_);
    const auto found = replicas_.find(domain);
    return found == replicas_.end() ? nullptr : found->second.get();
}

std::vector<DomainReplica*> FilePreferenceStore::allReplicas() const {
    // Copies the pointers out so that callers can persist, which may wait for a file lock, without
    // blocking lookups of other domains.
    std::lock_guard lock(replicasMutex_);
    std::vector<DomainReplica*> all;
    for (const auto& [name, replica] : replicas_) all.push_back(replica.get());
    return all;
}

void FilePreferenceStore::report(std::string_view domain, std::vector<std::string> changedKeys) const {
    if (changedKeys.empty()) return;
    observers_.notify(DomainChange{std::string(domain), std::move(changedKeys)});
}

}  // namespace orvane::prefs
