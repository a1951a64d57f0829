// File-backed preference store: routes each domain to its replica and reports changes.
#include "platform/prefs/file_preference_store.h"

#include "platform/prefs/domain_file.h"
#include "platform/prefs/domain_name.h"

namespace orvane::prefs {

FilePreferenceStore::FilePreferenceStore(std::filesystem::path root) : root_(std::move(root)) {}

FilePreferenceStore::~FilePreferenceStore() = default;

std::optional<Value> FilePreferenceStore::value(std::string_view domain, std::string_view key) {
    DomainReplica* target = replica(domain);
    if (target == nullptr) return std::nullopt;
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
    if (auto problem = domainNameProblem(domain)) return WriteResult::failed(*problem);
    if (auto problem = encodingProblem(key, value)) return WriteResult::failed(*problem);
    auto answer = replica(domain)->write(key, std::move(value));
    report(domain, std::move(answer.changedKeys));
    return std::move(answer.result);
}

WriteResult FilePreferenceStore::removeValue(std::string_view domain, std::string_view key) {
    if (auto problem = domainNameProblem(domain)) return WriteResult::failed(*problem);
    auto answer = replica(domain)->write(key, std::nullopt);
    report(domain, std::move(answer.changedKeys));
    return std::move(answer.result);
}

WriteResult FilePreferenceStore::synchronize(std::string_view domain) {
    if (auto problem = domainNameProblem(domain)) return WriteResult::failed(*problem);
    auto answer = replica(domain)->synchronize();
    report(domain, std::move(answer.changedKeys));
    return std::move(answer.result);
}

Subscription FilePreferenceStore::observe(std::string_view domain, Callback callback) {
    return observers_.add(domain, std::move(callback));
}

void FilePreferenceStore::checkForChanges(std::string_view domain) {
    if (DomainReplica* target = replica(domain)) report(domain, target->checkForChanges());
}

DomainReplica::Statistics FilePreferenceStore::statistics(std::string_view domain) const {
    std::lock_guard lock(replicasMutex_);
    const auto found = replicas_.find(domain);
    return found == replicas_.end() ? DomainReplica::Statistics{} : found->second->statistics();
}

DomainReplica* FilePreferenceStore::replica(std::string_view domain) {
    if (domainNameProblem(domain)) return nullptr;
    std::lock_guard lock(replicasMutex_);
    auto found = replicas_.find(domain);
    if (found == replicas_.end()) {
        found = replicas_.emplace(std::string(domain), std::make_unique<DomainReplica>(root_, std::string(domain)))
                    .first;
    }
    return found->second.get();
}

void FilePreferenceStore::report(std::string_view domain, std::vector<std::string> changedKeys) const {
    if (changedKeys.empty()) return;
    observers_.notify(DomainChange{std::string(domain), std::move(changedKeys)});
}

}  // namespace orvane::prefs
